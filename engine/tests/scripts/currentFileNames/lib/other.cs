// Functions of a second file: each reports the running file's name and root as it sees them.
function otherNames() { return $Con::File SPC $Con::Root; }

function otherChangesNames(%file)
{
   $Con::File = %file;
   return $Con::File;
}

function otherCallsMain() { return mainNames() SPC "|" SPC $Con::File; }

function OtherObject::names(%this) { return $Con::File SPC $Con::Root; }
function OtherObject::record(%this, %label) { $seen[%label] = $Con::File SPC $Con::Root; }
