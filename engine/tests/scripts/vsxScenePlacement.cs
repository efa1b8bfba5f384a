// Scene-object script methods for membership and placement: vectors given as "x y" or as x, y, the warnings of
// wrong argument forms, areas, sizes, rotation, flips, sort points, layers and point conversion.
exec("harness/check.cs");
$timeAdvance = 32;

new vsxSceneGraph(Scene);
// A bare scene: the lists below leave out the tile map every scene makes for itself.
Scene.getGlobalTileMap().delete();
%o = new vsxSceneObject();

// ---- membership -------------------------------------------------------------------------------------------------
check("in no scene at first", %o.getSceneGraph(), 0);
// console: vsxSceneObject::addToScene() - Couldn't find/Invalid object 'NoSuchScene'.
%o.addToScene(NoSuchScene);
// console: vsxSceneObject::setMouseLocked - Object is not in a scenegraph!
%o.setMouseLocked(true);
check("mouse lock needs a scene", %o.getMouseLocked(), 0);
%o.addToScene(Scene);
check("addToScene", %o.getSceneGraph(), Scene.getId());
check("the scenegraph field", %o.scenegraph, "Scene");
%o.setMouseLocked(true);
check("mouse lock", %o.getMouseLocked(), 1);
%o.setVisible(false);
check("visible", %o.getVisible(), 0);
%o.setVisible(true);
%o.setPaused(true);
check("paused", %o.getPaused(), 1);
%o.setPaused(false);
check("not a child", %o.getIsChild(), 0);
check("scene object list", Scene.getSceneObjectList(), %o.getId() @ " ");
check("scene object by index", Scene.getSceneObject(0), %o.getId());
// console: vsxSceneGraph::getSceneObject() - Cannot retrieve specified object index (1)!
check("scene object index past the end", Scene.getSceneObject(1), 0);

// ---- position ---------------------------------------------------------------------------------------------------
%o.setPosition("10 20");
check("setPosition with one argument", %o.getPosition(), "10.000000 20.000000");
%o.setPosition(-3, 4.5);
check("setPosition with two arguments", %o.getPosition(), "-3.000000 4.500000");
check("getPositionX", %o.getPositionX(), -3);
check("getPositionY", %o.getPositionY(), 4.5);
// console: vsxSceneObject::setPosition() - Invalid number of parameters!
%o.setPosition("10 20", 5);
// console: vsxSceneObject::setPosition() - Invalid number of parameters!
%o.setPosition("1 2 3");
// console: vsxSceneObject::setPosition() - Invalid number of parameters!
%o.setPosition(7);
check("refused positions change nothing", %o.getPosition(), "-3.000000 4.500000");
%o.setPositionX(8);
%o.setPositionY(9);
check("setPositionX and setPositionY", %o.getPosition(), "8.000000 9.000000");
%o.Position = "1 2";
check("the Position field", %o.getPosition(), "1.000000 2.000000");
check("reading the Position field", %o.Position, "1.000 2.000");
// console: vsxSceneObject::setPosition() - Invalid position (nan,0)!
%o.setPosition("nan 0");
check("a position that is no number is refused", %o.getPosition(), "1.000000 2.000000");
// Big coordinates are written in full.
%o.setPosition(1e30, -1e7);
check("big coordinates", %o.getPosition(), "1000000015047466219876688855040.000000 -10000000.000000");
%o.setPosition(1, 2);

// ---- size and area ----------------------------------------------------------------------------------------------
%o.setSize(4);
check("setSize with one number", %o.getSize(), "4.000000 4.000000");
%o.setSize("4 2");
check("setSize with one pair", %o.getSize(), "4.000000 2.000000");
%o.setSize(6, 3);
check("setSize with two numbers", %o.getSize(), "6.000000 3.000000");
// console: vsxSceneObject::setSize() - Invalid number of parameters!
%o.setSize("4 2", 1);
// console: vsxSceneObject::setSize() - Invalid number of parameters!
%o.setSize("");
check("refused sizes change nothing", %o.getSize(), "6.000000 3.000000");
check("getWidth and getSizeX", %o.getWidth() SPC %o.getSizeX(), "6 6");
check("getHeight and getSizeY", %o.getHeight() SPC %o.getSizeY(), "3 3");

%o.setRotation(30);
%o.setArea(10, 10, 0, 0);
check("setArea with corners in any order: position", %o.getPosition(), "5.000000 5.000000");
check("setArea: size", %o.getSize(), "10.000000 10.000000");
check("setArea: rotation", %o.getRotation(), 0);
check("getArea", %o.getArea(), "0.000000 0.000000 10.000000 10.000000");
check("getAreaMin", %o.getAreaMin(), "0.000000 0.000000");
check("getAreaMax", %o.getAreaMax(), "10.000000 10.000000");
%o.setArea("2 2 4 6");
check("setArea with one argument", %o.getArea(), "2.000000 2.000000 4.000000 6.000000");
%o.setArea("0 0", "8 8");
check("setArea with two corner arguments", %o.getArea(), "0.000000 0.000000 8.000000 8.000000");
// console: vsxSceneObject::setArea() - Invalid number of parameters!
%o.setArea(1, 2, 3);
check("a refused area changes nothing", %o.getArea(), "0.000000 0.000000 8.000000 8.000000");
%o.setRotation(45);
check("a rotated object's area is its bounding box", getWord(%o.getArea(), 2) - getWord(%o.getArea(), 0) > 8, 1);
%o.setRotation(370);
check("rotation keeps the remainder by 360", %o.getRotation(), 10);
%o.setRotation(0);

// setWidth refreshes the area at once; setSizeX only at the next tick.
%o.setArea(0, 0, 10, 10);
%o.setWidth(20);
check("setWidth refreshes the area", %o.getArea(), "-5.000000 0.000000 15.000000 10.000000");
%o.setSizeX(4);
check("setSizeX leaves the area until the next tick", %o.getArea(), "-5.000000 0.000000 15.000000 10.000000");
$o = %o;
schedule(64, 0, checkAfterTick);

// ---- rotation, flips, sort point, layers ------------------------------------------------------------------------
%o.setMountRotation(370);
check("mount rotation 370", %o.getMountRotation(), 10);
%o.setMountRotation(-30);
check("mount rotation keeps its sign", %o.getMountRotation(), -30);
%o.setFlip(true, false);
check("setFlip", %o.getFlip(), "1 0");
%o.setFlipY(true);
check("setFlipY keeps x", %o.getFlipX() SPC %o.getFlipY(), "1 1");
%o.setFlipX(false);
check("setFlipX keeps y", %o.getFlip(), "0 1");
%o.setFlip(false, false);
%o.setSortPoint("0.5 -1");
check("setSortPoint with one argument", %o.getSortPoint(), "0.500000 -1.000000");
%o.setSortPoint(1, 0);
check("setSortPoint with two arguments", %o.getSortPoint(), "1.000000 0.000000");
// console: vsxSceneObject::setSortPoint() - Invalid number of parameters!
%o.setSortPoint(1);
%o.setSortPointY(0.25);
check("setSortPointY keeps x", %o.getSortPointX() SPC %o.getSortPointY(), "1 0.25");
%o.setLayer(31);
check("layer 31", %o.getLayer(), 31);
// console: vsxSceneObject::setLayer() - Invalid Layer '32' (0-31).
%o.setLayer(32);
// console: vsxSceneObject::setLayer() - Invalid Layer '-1' (0-31).
%o.setLayer(-1);
check("refused layers keep the layer", %o.getLayer(), 31);
%o.setGraphGroup(7);
// console: vsxSceneObject::setGroup() - Invalid Group '33' (0-31).
%o.setGraphGroup(33);
check("graph group", %o.getGraphGroup(), 7);
// console: vsxSceneObject::setLayer() - Invalid Layer '40' (0-31).
%o.Layer = 40;
check("the Layer field refuses too", %o.Layer, 31);

function checkAfterTick()
{
   %o = $o;
   check("setSizeX shows after a tick", %o.getArea(), "3.000000 0.000000 7.000000 10.000000");

   // ---- point conversion -----------------------------------------------------------------------------------------
   %o.setArea(0, 0, 10, 20);
   check("getLocalPoint of the position", %o.getLocalPoint(%o.getPosition()), "0.000000 0.000000");
   check("getLocalPoint of a corner", %o.getLocalPoint(10, 20), "1.000000 1.000000");
   check("getWorldPoint of local (1, 1)", %o.getWorldPoint("1 1"), "10.000000 20.000000");
   check("getWorldPoint of local (-1, 0)", %o.getWorldPoint(-1, 0), "0.000000 10.000000");
   // console: vsxSceneObject::getLocalPoint() - Invalid number of parameters!
   check("getLocalPoint refuses a bad vector", %o.getLocalPoint("1 2 3"), "");
   // console: vsxSceneObject::getWorldPoint() - Invalid number of parameters!
   check("getWorldPoint refuses a bad vector", %o.getWorldPoint("1"), "");
   check("a point inside", %o.getIsPointInObject(5, 5), 1);
   check("a point outside", %o.getIsPointInObject("15 5"), 0);
   // console: vsxSceneObject::getIsPointInObject() - Invalid number of parameters!
   check("getIsPointInObject refuses a bad vector", %o.getIsPointInObject(""), 0);

   %o.removeFromScene();
   %o.removeFromScene();
   check("removed", %o.getSceneGraph(), 0);
   %o.removeFromScene();
   finishChecks();
}
