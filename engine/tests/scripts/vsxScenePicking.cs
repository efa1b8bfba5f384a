// Scene-graph picks and draw order from scripts: the argument forms of the picks, their filters and warnings,
// front-to-back results, and the draw-order commands.
exec("harness/check.cs");

new vsxSceneGraph(Scene);
function makeObject(%x, %y, %w, %h, %layer)
{
   %o = new vsxSceneObject() { scenegraph = Scene; };
   %o.setPosition(%x, %y);
   %o.setSize(%w, %h);
   %o.setLayer(%layer);
   return %o;
}
%back = makeObject(0, 0, 4, 4, 1);
%low = makeObject(0, 0, 4, 4, 0);
%top = makeObject(1, 0, 4, 4, 0);
%far = makeObject(20, 0, 2, 2, 0);
%ids = %top.getId() SPC %low.getId() SPC %back.getId() @ " ";

// ---- argument forms -------------------------------------------------------------------------------------------
check("pickPoint \"x y\"", Scene.pickPoint("0.5 0.5"), %ids);
check("pickPoint x, y", Scene.pickPoint(0.5, 0.5), %ids);
check("pickPoint with masks", Scene.pickPoint("0.5 0.5", -1, 1 << 1), %back.getId() @ " ");
check("pickPoint x, y with all four options", Scene.pickPoint(0.5, 0.5, -1, -1, false, %top), %low.getId() SPC %back.getId() @ " ");
// console: vsxSceneGraph::pickPoint() - Invalid number of parameters!
check("pickPoint \"x y\" with 8 arguments", Scene.pickPoint("0.5 0.5", -1, -1, false, %top, 1), "");
// console: vsxSceneGraph::pickPoint() - Invalid number of parameters!
check("pickPoint with one number", Scene.pickPoint(0.5), "");
// console: vsxSceneGraph::pickPoint() - Couldn't find/Invalid object 'NoSuchObject'.
check("excluded object that is none", Scene.pickPoint(0.5, 0.5, -1, -1, false, NoSuchObject), "");
// console: vsxSceneGraph::pickPoint() - Couldn't find/Invalid object 'Scene'.
check("excluded object that is no scene object", Scene.pickPoint(0.5, 0.5, -1, -1, false, Scene), "");
check("nothing at a point", Scene.pickPoint(10, 10), "");

%lineIds = %far.getId() SPC %top.getId();
check("pickLine \"x1 y1 x2 y2\"", getWords(Scene.pickLine("30 0.5 -1.5 0.5"), 0, 1), %lineIds);
check("pickLine \"x1 y1\", \"x2 y2\"", getWords(Scene.pickLine("30 0.5", "-1.5 0.5"), 0, 1), %lineIds);
check("pickLine x1, y1, x2, y2", getWords(Scene.pickLine(30, 0.5, -1.5, 0.5), 0, 1), %lineIds);
check("pickLine finds all four", getWordCount(Scene.pickLine(30, 0.5, -1.5, 0.5)), 4);
// console: vsxSceneGraph::pickLine() - Invalid number of parameters!
check("pickLine with three numbers", Scene.pickLine(1, 2, 3), "");

check("pickRect one way", Scene.pickRect("-1 -1 1 1"), %ids);
check("pickRect the other way", Scene.pickRect("1 1", "-1 -1"), %ids);
check("pickRect separate", Scene.pickRect(1, 1, -1, -1, -1, 1), %top.getId() SPC %low.getId() @ " ");
// console: vsxSceneGraph::pickRect() - Invalid number of parameters!
check("pickRect with a two-element and a one-element argument", Scene.pickRect("1 1", 2), "");

check("pickRadius \"x y\", r", Scene.pickRadius("20 3", 2.5), %far.getId() @ " ");
check("pickRadius x, y, r", Scene.pickRadius(20, 3, 2.5), %far.getId() @ " ");
// console: vsxSceneGraph::pickRadius() - Radius must be greater than zero! (0.000000)
check("pickRadius 0", Scene.pickRadius(20, 3, 0), "");
// console: vsxSceneGraph::pickRadius() - Invalid number of parameters!
check("pickRadius x, y without a radius", Scene.pickRadius(20, 3), "");

// A pick with more results than the text holds is cut with a warning.
for (%i = 0; %i < 1000; %i++)
   makeObject(100, 100, 2, 2, 5);
%many = Scene.pickPoint(100, 100);
// console: vsxSceneGraph::pickPoint() - Too many collisions to return to scripts!
check("the cut result fits the buffer", strlen(%many) < 4096 && getWordCount(%many) > 600 && getWordCount(%many) < 1000, 1);

// ---- draw order ---------------------------------------------------------------------------------------------------
check("top is drawn over low", Scene.pickPoint(2.5, 0.5, -1, 1), %top.getId() @ " ");
check("low to the front of its layer", Scene.setLayerDrawOrder(%low, "front"), 1);
check("now low is on top", getWord(Scene.pickPoint(0.5, 0.5), 0), %low.getId());
check("already in front", Scene.setLayerDrawOrder(%low, "FRONT"), 0);
check("scene back", Scene.setSceneDrawOrder(%low, "Back"), 1);
check("on the back layer", %low.getLayer(), 31);
// console: vsxSceneGraph::setLayerDrawOrder - Invalid Draw-Order Command! 'UP'.
check("unknown command", Scene.setLayerDrawOrder(%top, "UP"), 0);
// console: vsxSceneGraph::setSceneDrawOrder - Couldn't find/Invalid object 'Scene'.
check("not a scene object", Scene.setSceneDrawOrder(Scene, "FRONT"), 0);
%stranger = new vsxSceneObject();
check("not in this scene", Scene.setLayerDrawOrder(%stranger, "FRONT"), 0);

finishChecks();
