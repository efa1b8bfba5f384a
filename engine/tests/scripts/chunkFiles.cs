// Chunk files as scripts see them: a tree saved and loaded back, the bytes of a one-chunk file, the cached file
// and its reloading, and the refused calls.
exec("harness/check.cs");

// ---- a tree round trip ---------------------------------------------------------------------------------------

%root = new SimChunk();
%first = new TextChunk() { textData = "First Text"; };
%inner = new SimChunk();
%second = new TextChunk() { textData = "second, with \"quotes\""; };
%root.add(%first);
%root.add(%inner);
%inner.add(%second);
check("save a tree", saveChunkFile(%root, "chunks/tree.chunk"), 1);

%loaded = loadChunkFile("chunks/tree.chunk");
check("load it back", %loaded > 0 && %loaded != %root, 1);
check("root class", %loaded.getClassName(), "SimChunk");
check("the root joins ChunkFileGroup", %loaded.getGroup().getName(), "ChunkFileGroup");
check("children", %loaded.getCount(), 2);
check("first child", %loaded.getObject(0).getClassName() SPC %loaded.getObject(0).textData, "TextChunk First Text");
check("nested", %loaded.getObject(1).getCount(), 1);
check("nested text", %loaded.getObject(1).getObject(0).textData, "second, with \"quotes\"");
check("loaded twice: the same tree", loadChunkFile("chunks/tree.chunk"), %loaded);

// Saved again with other contents, the file reads anew.
%first.textData = "Changed";
saveChunkFile(%root, "chunks/tree.chunk");
%reloaded = loadChunkFile("chunks/tree.chunk");
check("a changed file is read again", %reloaded.getObject(0).textData, "Changed");
// Once its tree is deleted, the file is read again too.
%reloaded.delete();
%again = loadChunkFile("chunks/tree.chunk");
check("a deleted tree is read again", isObject(%again) && %again != %reloaded, 1);

// ---- the bytes of one text chunk -----------------------------------------------------------------------------

// "VCHK", version 2, the header (version 2, 11 data bytes, code TEXT, no children, checksum) and the data
// (length 3, length 3, "abc"): 31 bytes whose CRC-32 (zlib's crc32) is ed585b53. A zip entry of the file shows
// both.
%text = new TextChunk() { textData = "abc"; };
check("save one text chunk", saveChunkFile(%text, "chunks/abc.chunk"), 1);
%zip = new ZipObject();
%zip.openArchive("chunks/abc.zip", "write");
%zip.addFile("chunks/abc.chunk", "abc.chunk");
%entry = %zip.getFileEntry(0);
check("file size", getField(%entry, 1), 31);
check("file CRC-32", getField(%entry, 4), "ed585b53");
%zip.delete();
%abc = loadChunkFile("chunks/abc.chunk");
check("read back", %abc.getClassName() SPC %abc.textData, "TextChunk abc");

// ---- refusals ------------------------------------------------------------------------------------------------

%plain = new ScriptObject(NotAChunk);
check("not a chunk", saveChunkFile(NotAChunk, "chunks/plain.chunk"), 0);
// console: writeChunkFile - Unable to locate root chunk 'NotAChunk'
check("nothing written", isFile("chunks/plain.chunk"), 0);
check("no such object", saveChunkFile("noSuchChunk", "chunks/none.chunk"), 0);
// console: writeChunkFile - Unable to locate root chunk 'noSuchChunk'
check("missing file", loadChunkFile("chunks/missing.chunk"), 0);
// console: loadChunkFile - failed to open 'chunks/missing.chunk'
check("relative names stay in the user folder", saveChunkFile(%root, "../outside.chunk"), 0);
// console: getPrefsPath - Filename (../outside.chunk) cannot be relative.
check("a file that is no chunk file", loadChunkFile("chunks/abc.zip"), 0);
// console: loadChunkFile - failed to open 'chunks/abc.zip'

finishChecks();
