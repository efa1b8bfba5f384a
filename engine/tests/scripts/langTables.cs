// Language tables: language files written here, strings by id, the current and default languages with the
// fall-back between them, ids out of range, and finding a table through its variable.
exec("harness/check.cs");

// Writes a language file (length-prefixed strings) into the user folder; returns its path as the resource
// manager knows it.
function writeLanguage(%name, %strings)
{
   %f = new FileObject();
   %f.openForWrite("lang/" @ %name);
   %f.close();
   %f.delete();
   %path = findFirstFile("*/lang/" @ %name);
   %s = new FileStreamObject();
   %s.open(%path, "Write");
   %n = getFieldCount(%strings);
   for (%i = 0; %i < %n; %i++)
      %s.writeString(getField(%strings, %i));
   %s.delete();
   return %path;
}

%english = writeLanguage("english.lng", "Yes" TAB "No" TAB "Only in English");
%german = writeLanguage("german.lng", "Ja" TAB "Nein");
check("files written", %english !$= "" && %german !$= "", 1);

%t = new LangTable();
check("empty table", %t.getNumLang() @ "|" @ %t.getCurrentLanguage() @ "|" @ %t.getString(0), "0|-1|");

check("first language", %t.addLanguage(%english, "English"), 0);
// console: Language English [.userdata/Corvanta/Vorantforge/lang/english.lng] activated.
check("first is current", %t.getCurrentLanguage(), 0);
check("strings by id", %t.getString(0) @ "," @ %t.getString(1) @ "," @ %t.getString(2), "Yes,No,Only in English");
check("ids outside", %t.getString(3) @ %t.getString(-1) @ %t.getString(-100), "");

check("second language", %t.addLanguage(%german, "Deutsch"), 1);
check("count", %t.getNumLang(), 2);
check("names", %t.getLangName(0) @ "," @ %t.getLangName(1) @ "," @ %t.getLangName(2) @ "," @ %t.getLangName(-1),
      "English,Deutsch,,");
check("adding does not switch", %t.getString(0), "Yes");

%t.setCurrentLanguage(1);
// console: Language Deutsch [.userdata/Corvanta/Vorantforge/lang/german.lng] activated.
check("current switched", %t.getCurrentLanguage() @ ":" @ %t.getString(0) @ "," @ %t.getString(1), "1:Ja,Nein");
check("falls back to the default language", %t.getString(2), "Only in English");

// making the current language current again keeps its strings
%t.setCurrentLanguage(1);
check("current again", %t.getString(1), "Nein");

// bad ids are ignored
%t.setCurrentLanguage(5);
%t.setCurrentLanguage(-1);
%t.setDefaultLanguage(7);
%t.setDefaultLanguage(-3);
check("bad ids ignored", %t.getCurrentLanguage() @ ":" @ %t.getString(2), "1:Only in English");

// the default becomes the German language while it is current: the English strings go (only the current and
// the default are kept loaded) and there is no fall-back beyond German any more
%t.setDefaultLanguage(1);
check("no fall-back past the default", %t.getString(2), "");
// back to English as current: German stays loaded as the default
%t.setCurrentLanguage(0);
// console: Language English [.userdata/Corvanta/Vorantforge/lang/english.lng] activated.
check("English reloaded", %t.getString(2), "Only in English");
%t.setDefaultLanguage(0);
check("default set again to itself keeps its strings", %t.getString(0) @ %t.getString(2), "YesOnly in English");

// a current language that is not the default is unloaded when another becomes current
%french = writeLanguage("french.lng", "Oui");
check("third language", %t.addLanguage(%french, "Francais"), 2);
%t.setCurrentLanguage(1);
%t.setCurrentLanguage(2);
// console: Language Francais [.userdata/Corvanta/Vorantforge/lang/french.lng] activated.
// console: Language Deutsch [.userdata/Corvanta/Vorantforge/lang/german.lng] deactivated.
check("French with English beneath", %t.getString(0) @ "," @ %t.getString(1), "Oui,No");
%t.setCurrentLanguage(1);
check("German loaded again on demand", %t.getString(0) @ "," @ %t.getString(2), "Ja,Only in English");
check("count", %t.getNumLang(), 3);

// a missing file
check("missing file", %t.addLanguage("lang/none.lng", "Nothing"), -1);
check("count unchanged", %t.getNumLang(), 3);

// an empty file
%empty = writeLanguage("empty.lng", "");
%e = new LangTable();
check("empty file", %e.addLanguage(%empty, "Empty") @ "|" @ %e.getString(0), "0|");
%e.delete();

// ---- the core table and finding a table by name ------------------------------------------------------------------

check("no core table", getCoreLangTable(), 0);
setCoreLangTable(%t);
check("core table", getCoreLangTable(), %t.getId());
setCoreLangTable("noSuchTable");
// console: setCoreLangTable - Unable to find LanTable 'noSuchTable'
check("core table kept", getCoreLangTable(), %t.getId());

%t.delete();
check("deleted core table", getCoreLangTable(), 0);

finishChecks();
