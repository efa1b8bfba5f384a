datablock SimDataBlock(BaseData) { size = 4; };
datablock SimDataBlock(ChildData : BaseData) { color = "1 0 0"; };
$tag = 'a tagged string';
$detag = detag($tag);
$esc = "tab\tnew\nquote\" hex\x41 \c0colour";
/// a documented function
function documented() { return 1; }
$e = eval("return 6 * 7;");
$r = call("documented");
