// Shape vectors from scripts: regular and custom polygons with their refusals, polygon scales, the two colours
// (and the name that sets the outline), fill mode, fields, copies, and scene files and copy files that keep them.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
vsxBeginScene(Scene);
%s = new vsxShapeVector();
%s.setSize(10, 10);

// ---- regular polygons -------------------------------------------------------------------------------------------
check("no polygon at first", %s.getPoly(), "");
%s.setPolyPrimitive(3);
// The first point lies at 180 degrees, then 300 and 60 (y grows downward).
checkNear("a triangle", %s.getPoly(), "-1 0 0.5 -0.86603 0.5 0.86603", 0.00001);
%p = %s.getPoly();
check("five decimals and a blank after each point", getSubStr(%p, 0, 9) @ "|" @ getSubStr(%p, strlen(%p) - 9, 9),
      "-1.00000 | 0.86603 ");
%s.setPolyPrimitive(4);
check("four points are the corner square", %s.getPoly(),
      "-1.00000 -1.00000 1.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ");
%s.setPolyPrimitive(1);
check("one point is the centre", %s.getPoly(), "0.00000 0.00000 ");
%s.setPolyPrimitive(6);
check("six points", getWordCount(%s.getPoly()), 12);
checkNear("the first of six at 90 degrees", getWords(%s.getPoly(), 0, 1), "0 1", 0.00001);
// console: vsxShapeVector::setPolyPrimitive() - Vertex count must be greater than zero!
%s.setPolyPrimitive(0);
// console: vsxShapeVector::setPolyPrimitive() - Vertex count must not be greater than 1024! (1025)
%s.setPolyPrimitive(1025);
// A negative count is a huge unsigned one.
// console: vsxShapeVector::setPolyPrimitive() - Vertex count must not be greater than 1024! (4294967295)
%s.setPolyPrimitive(-1);
check("refused counts keep the polygon", getWordCount(%s.getPoly()), 12);
%s.setPolyPrimitive(1024);
check("the largest polygon", getWordCount(%s.getPoly()), 2048);

// ---- custom polygons ----------------------------------------------------------------------------------------------
%s.setPolyCustom(3, "-1 -1 1 -1 0 1");
check("a custom triangle", %s.getPoly(), "-1.00000 -1.00000 1.00000 -1.00000 0.00000 1.00000 ");
// console: vsxShapeVector::setPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! '(0.000000,2.000000)'
%s.setPolyCustom(3, "-0.5 -0.5 0.5 -0.5 0 2");
// console: vsxShapeVector::setPolyCustom() - Invalid Custom Polygon Items '5'; expected '6'!
%s.setPolyCustom(3, "-1 -1 1 -1 0");
// console: vsxShapeVector::setPolyCustom() - Vertex count must be greater than zero!
%s.setPolyCustom(0, "");
// console: vsxShapeVector::setPolyCustom() - Vertex count must not be greater than 1024! (4294967295)
%s.setPolyCustom(-1, "0 0");
check("refused polygons keep the old one", %s.getPoly(), "-1.00000 -1.00000 1.00000 -1.00000 0.00000 1.00000 ");
%s.setPolyCustom(2, "0.25\t-1\n1 0.125");
check("tabs and newlines separate too", %s.getPoly(), "0.25000 -1.00000 1.00000 0.12500 ");

// ---- the PolyList field --------------------------------------------------------------------------------------------
%s.PolyList = "0 -1 1 1 -1 1";
check("the field sets the polygon", %s.getPoly(), "0.00000 -1.00000 1.00000 1.00000 -1.00000 1.00000 ");
check("and reads it back", %s.PolyList, "0.000 -1.000 1.000 1.000 -1.000 1.000");
// console: vsxShapeVector::setPolyCustom() - Invalid Custom Polygon Items '3'; expected '2'!
%s.PolyList = "0 1 1";
check("an odd field is refused", getWordCount(%s.getPoly()), 6);

// ---- scales -----------------------------------------------------------------------------------------------------------
// Scales show in what is drawn (see the drawing tests); here only their refusals.
%s.setPolyScale(0.5);
// console: vsxShapeVector::setPolyScale() - Polygon Scales cannot be greater than one! '1.500000,1.500000'.
%s.setPolyScale(1.5);
// console: vsxShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '0.500000,0.000000'.
%s.setPolyScale("0.5 0");
// console: vsxShapeVector::setPolyScale() - Polygon Scales must be greater than zero! '-1.000000,2.000000'.
%s.setPolyScale("-1 2");
// console: vsxShapeVector::setPolyScale() - Invalid number of parameters!
%s.setPolyScale("");
%s.setPolyScale("0.25 1");

// ---- colours -------------------------------------------------------------------------------------------------------------
check("outline white at first", %s.getLineColor(), "1.00000 1.00000 1.00000 1.00000");
check("interior grey at first", %s.getFillColor(), "0.50000 0.50000 0.50000 1.00000");
%s.setLineColor("1 0 0");
check("three elements: opaque", %s.getLineColor(), "1.00000 0.00000 0.00000 1.00000");
%s.setLineColour("0 1 0 0.5");
check("four elements", %s.getLineColor(), "0.00000 1.00000 0.00000 0.50000");
%s.setFillColour("0 0 1");
check("setFillColour sets the outline", %s.getLineColor() SPC "/" SPC %s.getFillColor(),
      "0.00000 0.00000 1.00000 1.00000 / 0.50000 0.50000 0.50000 1.00000");
%s.setFillColor("0.25 0.5 0.75 0.125");
check("setFillColor sets the interior", %s.getFillColor(), "0.25000 0.50000 0.75000 0.12500");
// console: vsxShapeVector::setLineColourString() - Invalid Number of Elements! (1 0)
%s.setLineColor("1 0");
// console: vsxShapeVector::setFillColourString() - Invalid Number of Elements! ()
%s.setFillColor("");
check("refused colours change nothing", %s.getLineColor() SPC "/" SPC %s.getFillColor(),
      "0.00000 0.00000 1.00000 1.00000 / 0.25000 0.50000 0.75000 0.12500");
%s.setLineAlpha(0.75);
%s.setFillAlpha(0.5);
check("alphas", getWord(%s.getLineColor(), 3) SPC getWord(%s.getFillColor(), 3), "0.75000 0.50000");
%s.LineColor = "1 1 0";
%s.FillColor = "0 1 1 1";
check("colour fields", %s.getLineColor() SPC "/" SPC %s.getFillColor(),
      "1.00000 1.00000 0.00000 1.00000 / 0.00000 1.00000 1.00000 1.00000");

// ---- fill mode ------------------------------------------------------------------------------------------------------------
check("no fill at first", %s.getFillMode(), 0);
%s.setFillMode(true);
check("setFillMode", %s.getFillMode() SPC %s.FillMode, "1 1");
%s.FillMode = "TRUE";
check("the field takes any case", %s.getFillMode(), 1);
%s.FillMode = 0;
check("and numbers", %s.getFillMode(), 0);

// ---- copies -------------------------------------------------------------------------------------------------------------
%s.setFillMode(true);
%s.setPolyCustom(3, "-0.123456 -1 1 -1 0 1");
%c = %s.clone();
check("a clone keeps the polygon to five decimals", %c.getPoly(), "-0.12346 -1.00000 1.00000 -1.00000 0.00000 1.00000 ");
check("and the colours and fill mode", %c.getLineColor() SPC %c.getFillColor() SPC %c.getFillMode(),
      %s.getLineColor() SPC %s.getFillColor() SPC 1);
%w = %s.cloneWithBehaviors();
check("a copy through the fields", %w.getPoly() SPC %w.getFillMode(), %s.getPoly() SPC 1);

// ---- files -----------------------------------------------------------------------------------------------------------------
%s.setPolyPrimitive(5);
%s.setPolyScale("0.5 0.75");
check("saveCopy", %s.saveCopy("files/shape.copy"), 1);
%l = new vsxShapeVector();
check("loadCopy", %l.loadCopy("files/shape.copy"), 1);
check("the copy file keeps the polygon", %l.getPoly(), %s.getPoly());
check("and the colours", %l.getLineColor() SPC %l.getFillColor() SPC %l.getFillMode(),
      %s.getLineColor() SPC %s.getFillColor() SPC 1);

new vsxSceneGraph(Shapes);
vsxBeginScene(Shapes);
%t = new vsxShapeVector();
%t.setPolyCustom(4, "-1 0 0 -1 1 0 0 1");
%t.setFillColor("1 0 0 1");
check("saveScene", Shapes.saveScene("files/shapes.scene"), 1);
new vsxSceneGraph(Loaded);
check("loadScene", Loaded.loadScene("files/shapes.scene"), 1);
%u = getWord(sceneObjectsOfClass(Loaded, "vsxShapeVector"), 0);
check("the scene file holds a shape vector", %u.getClassName(), "vsxShapeVector");
check("with its polygon and colour", %u.getPoly() SPC %u.getFillColor(), %t.getPoly() SPC %t.getFillColor());

finishChecks();
