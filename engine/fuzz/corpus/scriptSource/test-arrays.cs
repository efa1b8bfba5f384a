// Array variables: the indices are joined to the name with "_" between them, so $a[1,2] is the variable $a1_2;
// any expression may be an index, and fields take indices the same way.
exec("harness/check.cs");

$grid[1, 2] = "a";
check("two indices", $grid1_2, "a");
$grid["x", "y", 3] = "b";
check("text indices", $grid["x", "y", 3] SPC $gridx_y_3, "b b");
%i = 2;
$grid[%i * 2] = "c";
check("computed index", $grid4, "c");
$grid0 = "k";
$grid[$grid[0]] = "nested";
check("array element as an index", $gridk, "nested");
$GRID[5] = "d";
check("names ignore case", $grid5, "d");
$grid[-1] = "e";
check("negative index", getVariable("$grid-1") SPC $grid[-1], "e e");
$grid[1.5] = "f";
check("fraction index", getVariable("$grid1.5"), "f");
$grid["01"] = "g";
check("a text index is kept as written", $grid01 SPC $grid1, "g ");
$grid[" spaced"] = "h";
check("an index with a blank", getVariable("$grid spaced"), "h");
$grid[""] = "i";
check("an empty index is the bare name", $grid, "i");
check("arrays from evaluated text", eval("return $grid[1, 2];"), "a");

function localArray()
{
   %row = 3;
   %cell[%row, "b"] = "local";
   return %cell3_b;
}
check("local arrays", localArray(), "local");

%o = new ScriptObject() { list[1, 2] = "x"; };
check("field index", %o.list1_2, "x");
%o.list[3] = "y";
check("field index written later", %o.list3 SPC %o.list[3], "y y");
%k = "1,2";
check("a comma in a text index is no separator", %o.list[%k], "");

finishChecks();
