// Tile files: the bytes are read as a tile-layer file into a layer of a tile map, and as a tile-map file into a
// map of its own, as loadTileLayer and loadTileMap read them (with an image map and an animation there for static
// and animated cells to name). What loads is ticked and written again. One scene graph serves every input; the
// map made for an input is deleted after it.
#include "fuzzSceneGraph.h"
#include "fuzzSupport.h"

#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "VSX/tiles/vsxTileLayer.h"
#include "VSX/tiles/vsxTileMap.h"

#include "core/fileStream.h"
#include "dgl/gBitmap.h"

#include <cstdint>
#include <cstring>

namespace {

/// An image map "Grid" (eight 16 x 16 frames) and an animation "Spin" of four of them, so that static and
/// animated cells of an input find what they name (the seeds name these).
void defineTileArt()
{
  static bool defined = false;
  if (defined)
    return;
  defined = true;
  GBitmap bitmap(64, 32, false, GBitmap::RGB);
  std::memset(bitmap.getWritableBits(), 0x80, bitmap.getByteSize());
  const std::string path = Fuzz::projectFolder() + "/grid.png";
  FileStream file;
  if (!file.open(path.c_str(), FileStream::Write))
    return;
  bitmap.writePNG(file);
  file.close();
  if (ResManager* rm = ResManager::get())
    rm->addPath(Fuzz::projectFolder().c_str());
  Con::setIntVariable("$pref::VSX::imageMapFixedMaxTextureSize", 256);
  Con::evaluate("new vsxImageMapDatablock(Grid) { imageName = \"grid.png\"; imageMode = CELL; cellWidth = 16; "
                "cellHeight = 16; };"
                "new vsxAnimationDatablock(Spin) { imageMap = Grid; animationFrames = \"4 5 6 7\"; "
                "animationTime = 0.4; };");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 0xFFFFFFu)
    return 0;
  defineTileArt();
  Fuzz::ScriptBudget budget;
  vsxSceneGraph* graph = Fuzz::sharedSceneGraph();
  if (!graph)
    return 0;
  SimObjectPtr<vsxSceneGraph> guard(graph);

  vsxTileMap* map = new vsxTileMap;
  if (!map->registerObject()) {
    delete map;
    return 0;
  }
  SimObjectPtr<vsxTileMap> mapGuard(map);
  graph->addToScene(map, false);
  if (mapGuard.isNull() || guard.isNull())
    return 0;

  // As a tile-layer file.
  const S32 layerId = map->createTileLayer(1, 1, 1, 1);
  vsxTileLayer* layer = nullptr;
  if (layerId && Sim::findObject(SimObjectId(layerId), layer)) {
    vsxMemoryStream stream(data, U32(size));
    vsxLoadedObjects loaded;
    if (layer->loadStream(stream, graph, loaded, false) && !guard.isNull()) {
      graph->processTick();
      if (Sim::findObject(SimObjectId(layerId), layer)) {
        vsxMemoryStream again;
        layer->saveStream(again, vsxNextSerialiseKey(), 1);
      }
    }
  }
  if (mapGuard.isNull() || guard.isNull())
    return 0;
  map->deleteAllLayers();

  // As a tile-map file.
  {
    vsxMemoryStream stream(data, U32(size));
    vsxLoadedObjects loaded;
    if (map->loadStream(stream, graph, loaded, false) && !guard.isNull() && !mapGuard.isNull()) {
      graph->processTick();
      if (!mapGuard.isNull()) {
        vsxMemoryStream again;
        map->saveStream(again, vsxNextSerialiseKey(), 1);
      }
    }
  }
  if (!mapGuard.isNull())
    map->deleteObject();
  return 0;
}
