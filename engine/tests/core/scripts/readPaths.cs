// Where loaders read: every script entry point that loads a file by name, fed the names of each way in and out.
// The test that runs this (readPathsTest.cpp) runs it twice as a player's machine runs a game, the home folder
// outside the game's folder. The first run ("make") writes one file for each loader with the game's own writers and
// copies it into the player's folder as made/<file>; the test then copies those files beside the game's folder
// ("outside") and into the game's media/ folder, and adds symbolic links:
//    inlink -> media            a link inside the game's folder that stays inside
//    outlink -> ../outside      a linked folder leading out
//    linked/<file> -> outside   linked files leading out
//    root -> /                  a link to the whole disk (start-up must not walk it)
//    plink -> outside           the same, inside the player's folder
// The second run ("read") checks that every loader finds a file that lies only in the player's folder, written in
// an earlier run or in this one, and that none of them reads a file outside the game's and the player's folders,
// whichever way it is named.
exec("harness/check.cs");
%run = $Game::argv[$Game::argc - 2];
%outside = $Game::argv[$Game::argc - 1];
OpenALInitDriver();

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);

// ---- the loaders: each reads one kind of file by name and says whether it read it ---------------------------------
$loaderCount = 0;
function addLoader(%label, %function, %file)
{
   $loaders[$loaderCount] = %function;
   $loaderLabels[$loaderCount] = %label;
   $loaderFiles[$loaderCount] = %file;
   $loaderCount++;
}
function lExec(%n) { $ReadPaths::ran = 0; exec(%n); return $ReadPaths::ran; }
function lCompile(%n) { return compile(%n) ? 1 : 0; }
function lFileObject(%n)
{
   %f = new FileObject();
   %r = %f.openForRead(%n) && strstr(%f.readLine(), "ReadPaths") != -1;
   %f.delete();
   return %r;
}
function lStream(%n)
{
   %s = new FileStreamObject();
   %r = %s.open(%n, "read") && %s.getStreamSize() > 0;
   %s.delete();
   return %r;
}
function lIsFile(%n) { return isFile(%n); }
function lFileSize(%n) { return fileSize(%n) > 0; }
function lCrc(%n) { return getFileCRC(%n) != -1; }
function lFind(%n) { return findFirstFile(%n) !$= ""; }
function lXml(%n)
{
   %x = new SimXMLDocument();
   %r = %x.loadFile(%n) && %x.pushFirstChildElement("readPaths");
   %x.delete();
   return %r;
}
function lZip(%n)
{
   %z = new ZipObject();
   %r = %z.openArchive(%n, "read");
   %z.delete();
   return %r;
}
function lObject(%n)
{
   %o = loadObject(%n);
   %r = isObject(%o) && %o.readPaths $= "kept";
   if (isObject(%o))
      %o.delete();
   return %r;
}
function lChunk(%n)
{
   %c = loadChunkFile(%n);
   %r = isObject(%c);
   if (%r)
      %c.delete();
   return %r;
}
function lLang(%n)
{
   %t = new LangTable();
   %r = %t.addLanguage(%n, "Readish") >= 0 && %t.getString(0) $= "read";
   %t.delete();
   return %r;
}
function lScene(%n)
{
   // loaded into a scene of its own, while no scene takes new objects
   vsxEndScene();
   %s = new vsxSceneGraph();
   %r = %s.loadScene(%n) && sceneObjectsOfClass(%s, "vsxSceneObject") !$= "";
   %s.delete();
   vsxBeginScene(Scene);
   return %r;
}
function lTileLayer(%n)
{
   %layer = Scene.getGlobalTileMap().createTileLayer(1, 1, 1, 1);
   %r = %layer.loadTileLayer(%n) && %layer.getTileCount() $= "3 2";
   %layer.delete();
   return %r;
}
function lTileMap(%n)
{
   %map = new vsxTileMap();
   %r = %map.loadTileMap(%n) && %map.getTileLayerCount() == 1;
   %map.delete();
   return %r;
}
function lEffect(%n)
{
   %fx = new vsxParticleEffect();
   %r = %fx.loadEffect(%n) && %fx.getEmitterCount() == 1;
   %fx.delete();
   return %r;
}
function lEmitter(%n)
{
   %fx = new vsxParticleEffect();
   %r = %fx.addEmitter().loadEmitter(%n);
   %fx.delete();
   return %r;
}
function lCopy(%n)
{
   %o = new vsxSceneObject();
   %r = %o.loadCopy(%n) && %o.getLayer() == 7;
   %o.delete();
   return %r;
}
function lImage(%n)
{
   $pref::VSX::imageMapFixedMaxTextureSize = 256;
   %map = new vsxImageMapDatablock() { imageName = %n; imageMode = FULL; };
   %r = isObject(%map) && %map.getIsValid() && %map.getSrcBitmapSize() $= "8 4";
   if (isObject(%map))
      %map.delete();
   return %r;
}
function lSound(%n) { return alxGetWaveLen(%n) > 0; }
function lPng2jpg(%n) { return png2jpg(%n) == 0; }

addLoader("exec", "lExec", "script.cs");
addLoader("compile", "lCompile", "compiled.cs");
addLoader("FileObject.openForRead", "lFileObject", "script.cs");
addLoader("FileStreamObject.open", "lStream", "script.cs");
addLoader("isFile", "lIsFile", "script.cs");
addLoader("fileSize", "lFileSize", "script.cs");
addLoader("getFileCRC", "lCrc", "script.cs");
addLoader("findFirstFile", "lFind", "script.cs");
addLoader("SimXMLDocument.loadFile", "lXml", "doc.xml");
addLoader("ZipObject.openArchive", "lZip", "pack.zip");
addLoader("loadObject", "lObject", "object.sav");
addLoader("loadChunkFile", "lChunk", "chunks.chunk");
addLoader("LangTable.addLanguage", "lLang", "words.lso");
addLoader("vsxSceneGraph.loadScene", "lScene", "level.scn");
addLoader("vsxTileLayer.loadTileLayer", "lTileLayer", "layer.tll");
addLoader("vsxTileMap.loadTileMap", "lTileMap", "world.tlm");
addLoader("vsxParticleEffect.loadEffect", "lEffect", "sparks.eff");
addLoader("vsxParticleEmitter.loadEmitter", "lEmitter", "sparks.emt");
addLoader("vsxSceneObject.loadCopy", "lCopy", "thing.copy");
addLoader("vsxImageMapDatablock (image file)", "lImage", "picture.png");
addLoader("alxGetWaveLen (sound file)", "lSound", "beep.wav");
addLoader("png2jpg", "lPng2jpg", "picture.png");

// Copies a file the game can read into the player's folder under another name, as a game saves what it fetched.
function copyIntoPlayerFolder(%from, %to)
{
   %in = new FileStreamObject();
   %out = new FileStreamObject();
   %r = %in.open(%from, "read") && %out.open(%to, "write") && %out.copyFrom(%in);
   %in.delete();
   %out.delete();
   return %r;
}

// ---- the first run: one file for each loader, written by the game ------------------------------------------------
function makeFiles()
{
   %f = new FileObject();
   %f.openForWrite("gen/script.cs");
   %f.writeLine("$ReadPaths::ran = 1;");
   %f.close();
   %f.openForWrite("gen/compiled.cs");
   %f.writeLine("$ReadPaths::compiled = 1;");
   %f.close();
   %f.delete();

   %x = new SimXMLDocument();
   %x.addNewElement("readPaths");
   %x.setAttribute("kind", "test");
   %x.saveFile("gen/doc.xml");
   %x.delete();

   %z = new ZipObject();
   %z.openArchive("gen/pack.zip", "write");
   %s = %z.openFileForWrite("inside.txt");
   %s.writeLine("inside");
   %z.closeFile(%s);
   %z.closeArchive();
   %z.delete();

   %o = new ScriptObject() { readPaths = "kept"; };
   saveObject(%o, "gen/object.sav");
   %o.delete();

   %c = new SimChunk();
   saveChunkFile(%c, "gen/chunks.chunk");
   %c.delete();

   %w = new FileStreamObject();
   %w.open("gen/words.lso", "write");
   %w.writeString("read");
   %w.delete();

   %thing = new vsxSceneObject();
   %thing.setLayer(7);
   Scene.saveScene("gen/level.scn");
   %thing.saveCopy("gen/thing.copy");

   %layer = Scene.getGlobalTileMap().createTileLayer(3, 2, 2, 2);
   %layer.saveTileLayer("gen/layer.tll");
   %map = new vsxTileMap();
   %map.createTileLayer(2, 2, 1, 1);
   %map.saveTileMap("gen/world.tlm");

   %fx = new vsxParticleEffect();
   %emitter = %fx.addEmitter();
   %fx.saveEffect("gen/sparks.eff");
   %emitter.saveEmitter("gen/sparks.emt");

   // The picture and the sound come with the game (the test made them); the game copies them like the rest.
   for (%i = 0; %i < $loaderCount; %i++)
   {
      %file = $loaderFiles[%i];
      %from = isFile("gen/" @ %file) ? "gen/" @ %file : "media/" @ %file;
      check("made " @ %file, copyIntoPlayerFolder(%from, "made/" @ %file), 1);
   }
}

// ---- the second run: the player's folder ----------------------------------------------------------------------------
// What the game saved in its first run, and what it saves now, is found by every loader under the name it was saved
// by, though only the player's folder holds it.
function readSavedFiles()
{
   for (%i = 0; %i < $loaderCount; %i++)
   {
      %file = $loaderFiles[%i];
      %label = $loaderLabels[%i];
      check(%label @ ": saved in an earlier run", call($loaders[%i], "made/" @ %file), 1);
      copyIntoPlayerFolder("media/" @ %file, "saved/" @ %file);
      check(%label @ ": saved in this run", call($loaders[%i], "saved/" @ %file), 1);
   }
}

// ---- the second run: nothing outside ------------------------------------------------------------------------------
// The log starts afresh at each attach.
function refusedOnce(%label, %call)
{
   RPErrors.attach();
   eval(%call);
   RPErrors.detach();
   check(%label @ ": one error", nonEmptyLines("rp-errors.log"), 1);
}
function addRoute(%label, %prefix, %allowed)
{
   $routes[$routeCount] = %prefix;
   $routeLabels[$routeCount] = %label;
   $routeAllowed[$routeCount] = %allowed;
   $routeCount++;
}

function readNothingOutside(%outside)
{
   // Resource and mod paths that lead out are refused, each with one error.
   new ConsoleLogger(RPErrors, "rp-errors.log");
   RPErrors.level = "error";
   RPErrors.detach();
   refusedOnce("addResPath beside the game's folder", "addResPath(\"../outside\");");
   refusedOnce("addResPath of a full name", "addResPath(\"" @ %outside @ "\");");
   refusedOnce("addResPath through a link", "addResPath(\"outlink\");");
   %mods = getModPaths();
   refusedOnce("setModPaths through a link", "setModPaths(\"outlink\");");
   check("setModPaths through a link: the mod paths stay", getModPaths(), %mods);
   RPErrors.delete();

   // Neither the start-up catalogue nor those calls went through the links that lead out.
   check("nothing catalogued through a link to the whole disk", getFileCount("root/*"), 0);
   check("nothing catalogued through a linked folder", getFileCount("outlink/*"), 0);
   check("nothing catalogued through a linked file", getFileCount("linked/*"), 0);
   check("a link that stays inside is catalogued", getFileCount("inlink/*") > 0, 1);

   // Folder names are read as files are: the game's folder lists its own folders and a link that stays inside,
   // never a link leading out, and a folder outside is refused with one error whichever way it is named.
   %top = "\t" @ strlwr(getDirectoryList("", -1)) @ "\t"; // names are interned: the case may differ
   check("getDirectoryList lists the game's folders", strstr(%top, "\tmedia\t") != -1, 1);
   check("getDirectoryList lists a link that stays inside", strstr(%top, "\tinlink\t") != -1, 1);
   check("getDirectoryList passes over a linked folder leading out", strstr(%top, "outlink"), -1);
   check("getDirectoryList passes over a link to the whole disk", strstr(%top, "root"), -1);
   new ConsoleLogger(RPErrors, "rp-errors.log");
   RPErrors.level = "error";
   RPErrors.detach();
   refusedOnce("getDirectoryList through a link", "$ReadPaths::list = getDirectoryList(\"outlink\", -1);");
   check("getDirectoryList through a link: nothing listed", $ReadPaths::list, "");
   refusedOnce("getDirectoryList beside the game's folder", "$ReadPaths::list = getDirectoryList(\"../outside\", 0);");
   check("getDirectoryList beside the game's folder: nothing listed", $ReadPaths::list, "");
   refusedOnce("getDirectoryList of a full name", "$ReadPaths::list = getDirectoryList(\"" @ %outside @ "\", 0);");
   check("getDirectoryList of a full name: nothing listed", $ReadPaths::list, "");
   RPErrors.delete();

   $routeCount = 0;
   addRoute("the game's own file", "media/", 1);
   addRoute("a link that stays inside", "inlink/", 1);
   addRoute("a linked folder leading out", "outlink/", 0);
   addRoute("a linked file leading out", "linked/", 0);
   addRoute("a link in the player's folder leading out", "plink/", 0);
   addRoute("a name beside the game's folder", "../outside/", 0);
   addRoute("a full name outside", %outside @ "/", 0);
   for (%i = 0; %i < $loaderCount; %i++)
      for (%r = 0; %r < $routeCount; %r++)
         check($loaderLabels[%i] @ " / " @ $routeLabels[%r], call($loaders[%i], $routes[%r] @ $loaderFiles[%i]),
               $routeAllowed[%r]);
}

if (%run $= "make")
   makeFiles();
else
{
   readSavedFiles();
   readNothingOutside(%outside);
}
finishChecks();
