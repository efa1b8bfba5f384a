// Scene files: the graph's stream "2DSG" written to a file of its own, and the text form of a scene.
//
// Version 3 of the stream, after the header: F32 container bin size, U32 bin count, bool use layer sorting, bool
// last in front sorting, S32 layer-order serial, F32 scene time, bool paused, F32 x 2 constant force, bool
// gravitic, U32 object count N, then N times the object's class name (a string) and its stream. Version 2 has
// three retired values after the gravitic flag (F32 0, F32 0, U32 1). Child objects are not listed: their owners
// write them. The listed objects are numbered 1, 2, 3 ... in file order; a mounted object names its parent by
// that number, so parents come before their children.
//
// Scene files come from zips, mods and downloads: a file may only create scene objects, and a file that fails
// to load leaves the scene empty.
#include "VSX/scene/vsxSceneFile.h"

#include "VSX/object/vsxSceneDatablocks.h"
#include "VSX/scene/vsxSceneGraph.h"
#include "VSX/object/vsxSceneObject.h"
#include "VSX/object/vsxSceneObjectStream.h"
#include "VSX/common/vsxStreamScheme.h"
#include "console/consoleObject.h"
#include "core/resManager.h"
#include "platform/platformStrings.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr U32 kSignature = vsxStreamSignature('2', 'D', 'S', 'G');
constexpr S32 kCurrentVersion = 3;
/// The least an object takes in a scene file: its class name's length byte, serial index, signature, version.
constexpr U64 kSmallestObject = 1 + 4 + 4 + 4;

const char* const kMountIdField = "mountID";
const char* const kMountToIdField = "mountToID";

struct Context
{
  vsxLoadedObjects* loadedObjects;
  U32 key;
  U32 firstSerialIndex;
};

/// Whether a class of that name exists and is a scene object: nothing else may come out of a scene file.
bool isSceneObjectClass(const char* className)
{
  static AbstractClassRep* const sceneObjectClass = AbstractClassRep::findClassRep("vsxSceneObject");
  for (AbstractClassRep* rep = AbstractClassRep::findClassRep(className); rep; rep = rep->getParentClass())
    if (rep == sceneObjectClass)
      return true;
  return false;
}

bool loadObjects(vsxSceneGraph& graph, Stream& stream, Context& context)
{
  U32 count = 0;
  if (!stream.read(count))
    return false;
  if (!vsxStreamHasBytes(stream, U64(count) * kSmallestObject))
    return false;

  vsxSceneGraph::DeleteGuard graphGuard(&graph);
  // The graph's global tile map outlives the clearing that a load starts with, emptied. A saved scene holds it
  // as its first tile map (the graph made it before anything else), so the file's first tile map loads into it:
  // the map keeps its id, and saving and loading again give back the same objects.
  SimObjectPtr<vsxSceneObject> globalTileMap = dynamic_cast<vsxSceneObject*>(graph.getGlobalTileMap());
  if (!globalTileMap.isNull() && globalTileMap->getSceneGraph() != &graph)
    globalTileMap = nullptr;
  char className[256];
  for (U32 i = 0; i < count; i++) {
    if (!vsxReadStreamString(stream, className))
      return false;
    if (!globalTileMap.isNull() &&
        Platform::compareStringsNoCase(className, globalTileMap->getClassName()) == 0) {
      vsxSceneObject* map = globalTileMap;
      globalTileMap = nullptr;
      context.loadedObjects->add(map);
      if (!map->loadStream(stream, &graph, *context.loadedObjects, false)) {
        Con::warnf("vsxSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
        return false;
      }
      if (graphGuard.isNull())
        return false;
      continue;
    }
    vsxSceneObject* object = nullptr;
    if (isSceneObjectClass(className))
      object = dynamic_cast<vsxSceneObject*>(ConsoleObject::create(className));
    if (!object) {
      Con::warnf("vsxSceneGraph::loadScene() - Could not create Classname '%s' for Scene-Load.", className);
      return false;
    }
    SimObjectPtr<vsxSceneObject> objectGuard(object);
    if (!object->registerObject()) {
      Con::warnf("vsxSceneGraph::loadScene() - Could not register object-class '%s' for Scene Load.", className);
      if (!objectGuard.isNull())
        delete object;
      return false;
    }
    if (graphGuard.isNull() || objectGuard.isNull())
      return false;
    // A new object may have joined the default scene already; it comes here unless that is this scene.
    if (object->getSceneGraph() != &graph) {
      graph.addToScene(object, true);
      if (graphGuard.isNull() || objectGuard.isNull())
        return false;
    }
    context.loadedObjects->add(object);
    if (!object->loadStream(stream, &graph, *context.loadedObjects, false)) {
      Con::warnf("vsxSceneGraph::loadScene() - Could not read object-class '%s' for Scene-Load.", className);
      if (!objectGuard.isNull())
        object->deleteObject();
      return false;
    }
    if (graphGuard.isNull())
      return false;
  }
  return true;
}

bool loadVersion(vsxSceneGraph& graph, Stream& stream, Context& context, S32 version)
{
  F32 binSize = 0.0f, sceneTime = 0.0f;
  U32 binCount = 0;
  S32 layerOrderSerial = 0;
  bool useLayerSorting = false, lastInFrontSorting = false, paused = false, gravitic = false;
  vsxVector force(0.0f, 0.0f);
  bool ok = stream.read(binSize) && stream.read(binCount) && stream.read(useLayerSorting) &&
            stream.read(lastInFrontSorting) && stream.read(layerOrderSerial) && stream.read(sceneTime) &&
            stream.read(paused) && stream.read(force.x) && stream.read(force.y) && stream.read(gravitic);
  if (ok && version == 2) {
    F32 retiredA = 0.0f, retiredB = 0.0f;
    U32 retiredC = 0;
    ok = stream.read(retiredA) && stream.read(retiredB) && stream.read(retiredC);
  }
  if (!ok)
    return false;

  vsxSceneGraph::DeleteGuard graphGuard(&graph);
  // Setting the graph up again empties it first, deleting its objects.
  graph.initialise(binSize, binCount, useLayerSorting, lastInFrontSorting);
  if (graphGuard.isNull())
    return false;
  graph.setLayerOrderSerial(U32(layerOrderSerial));
  graph.setSceneTime(sceneTime);
  graph.setScenePause(paused);
  graph.setConstantForce(force, gravitic);

  if (!loadObjects(graph, stream, context)) {
    if (!graphGuard.isNull())
      graph.clearScene(true);
    return false;
  }
  return true;
}

bool load2(vsxSceneGraph& g, Stream& s, Context& c) { return loadVersion(g, s, c, 2); }
bool load3(vsxSceneGraph& g, Stream& s, Context& c) { return loadVersion(g, s, c, 3); }

bool saveVersion(vsxSceneGraph& graph, Stream& stream, Context& context, S32 version)
{
  vsxSceneContainer& container = graph.getContainer();
  bool ok = stream.write(container.getBinSize()) && stream.write(container.getBinCount()) &&
            stream.write(graph.getUseLayerSorting()) && stream.write(graph.getLastInFrontSorting()) &&
            stream.write(S32(graph.getLayerOrderSerial())) && stream.write(graph.getSceneTime()) &&
            stream.write(graph.getScenePause()) && stream.write(graph.getConstantForce().x) &&
            stream.write(graph.getConstantForce().y) && stream.write(graph.getConstantForceGravitic());
  if (ok && version == 2)
    ok = stream.write(0.0f) && stream.write(0.0f) && stream.write(U32(1));
  if (!ok)
    return false;

  U32 count = 0;
  for (vsxSceneObject* object = graph.getFirstObject(); object; object = graph.getNextObject(object))
    if (!object->getIsChild())
      count++;
  if (!stream.write(count))
    return false;

  U32 serial = context.firstSerialIndex;
  for (vsxSceneObject* object = graph.getFirstObject(); object; object = graph.getNextObject(object)) {
    if (object->getIsChild())
      continue;
    if (!vsxWriteStreamString(stream, object->getClassName()) ||
        !object->saveStream(stream, context.key, serial)) {
      Con::warnf("vsxSceneGraph::saveScene() - Could not Write Object Class '%s'(%d) to File for Scene-Save.",
                 object->getClassName(), S32(object->getId()));
      return false;
    }
    serial++;
  }
  return true;
}

bool save3(vsxSceneGraph& g, Stream& s, Context& c) { return saveVersion(g, s, c, 3); }

const vsxStreamVersion<vsxSceneGraph, Context> kVersions[] = {
    {2, false, &load2, nullptr},
    {3, false, &load3, &save3},
};

/// The objects of the graph running performPostInit, by their "mountID".
struct PostInitIndex
{
  const vsxSceneGraph* graph = nullptr;
  std::unordered_map<S32, std::vector<SimObjectPtr<vsxSceneObject>>> byMountId;
};
PostInitIndex* sPostInitIndex = nullptr;

void clearMountFields(vsxSceneObject* object)
{
  object->setDataField(StringTable::insert(kMountIdField), nullptr, "");
  object->setDataField(StringTable::insert(kMountToIdField), nullptr, "");
}

/// Clears the graph's loading flag when the load ends, however it ends (unless the graph went during it).
class LoadingScope
{
public:
  explicit LoadingScope(vsxSceneGraph* graph) : mGraph(graph), mGuard(graph) { graph->setIsLoadingScene(true); }
  ~LoadingScope()
  {
    if (!mGuard.isNull())
      mGraph->setIsLoadingScene(false);
  }
  LoadingScope(const LoadingScope&) = delete;
  LoadingScope& operator=(const LoadingScope&) = delete;

private:
  vsxSceneGraph* mGraph;
  vsxSceneGraph::DeleteGuard mGuard;
};

} // namespace

const std::vector<SimObjectPtr<vsxSceneObject>>* vsxFindPostInitMountTargets(const vsxSceneGraph* graph, S32 id)
{
  if (!sPostInitIndex || sPostInitIndex->graph != graph)
    return nullptr;
  static const std::vector<SimObjectPtr<vsxSceneObject>> none;
  const auto found = sPostInitIndex->byMountId.find(id);
  return found == sPostInitIndex->byMountId.end() ? &none : &found->second;
}

U32 vsxSceneGraph::getNextSerialiseKey() { return vsxNextSerialiseKey(); }

// ---- the stream ------------------------------------------------------------------------------------------------

bool vsxSceneGraph::saveStream(Stream& stream, U32 serialiseKey, U32 firstSerialIndex)
{
  if (serialiseKey == mLastSaveKey)
    return true;
  mLastSaveKey = serialiseKey;
  Context context{nullptr, serialiseKey, firstSerialIndex};
  return vsxSaveVersionedStream(*this, stream, "vsxSceneGraph", kSignature, kCurrentVersion, kVersions, context);
}

bool vsxSceneGraph::loadStream(Stream& stream, vsxSceneGraph*, vsxLoadedObjects& loadedObjects, bool)
{
  Context context{&loadedObjects, 0, 0};
  return vsxLoadVersionedStream(*this, stream, "vsxSceneGraph", kSignature, kVersions, context);
}

// ---- scene files -----------------------------------------------------------------------------------------------

bool vsxSceneGraph::saveScene(const char* path)
{
  const std::string file = vsxExpandStreamPath(path);
  if (!vsxCanWriteStreamFile(file.c_str())) {
    Con::warnf("vsxSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", file.c_str());
    return false;
  }
  // Objects waiting for deletion go first, so that they are not written.
  DeleteGuard self(this);
  onSafeDelete(true);
  if (self.isNull())
    return false;

  // The scene is written to memory first: the file is only replaced once the whole scene is there.
  vsxMemoryStream stream;
  if (!saveStream(stream, vsxNextSerialiseKey(), 1)) {
    Con::warnf("vsxSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.",
               file.c_str());
    return false;
  }
  bool opened = false;
  if (!vsxWriteStreamFile(file.c_str(), stream.getBytes(), opened)) {
    if (opened)
      Con::warnf("vsxSceneGraph::saveScene() - Could not write SceneGraph contents to file '%s' for Scene-Save.",
                 file.c_str());
    else
      Con::warnf("vsxSceneGraph::saveScene() - Could not open File '%s' for Scene-Save.", file.c_str());
    return false;
  }
  return true;
}

bool vsxSceneGraph::loadScene(const char* path)
{
  DeleteGuard self(this);
  LoadingScope loading(this);
  const std::string file = vsxExpandStreamPath(path);
  ResManager* resources = ResManager::get();
  Stream* stream = resources ? resources->openStream(file.c_str()) : nullptr;
  if (!stream) {
    Con::warnf("vsxSceneGraph::loadScene() - Could not Open File '%s' for Scene-Load.", file.c_str());
    return false;
  }
  vsxLoadedObjects loaded;
  const bool ok = loadStream(*stream, this, loaded, false);
  resources->closeStream(stream);
  if (self.isNull())
    return false;
  if (!ok) {
    Con::warnf("vsxSceneGraph::loadScene() - Could not read SceneGraph contents from file '%s' for Scene-Load.",
               file.c_str());
    clearScene(true);
    return false;
  }
  return true;
}

// ---- the text form ---------------------------------------------------------------------------------------------

void vsxSceneGraph::write(Stream& stream, U32 tabStop, U32 flags)
{
  // The global tile map belongs to the graph and is made with it; it is not written.
  SimObjectPtr<SimObject> tileMap = mGlobalTileMap.getObject();
  const bool tileMapMember = !tileMap.isNull() && isMember(tileMap);
  if (tileMapMember)
    removeObject(tileMap);

  std::vector<SimObjectPtr<vsxSceneObject>> objects;
  objects.reserve(mObjectCount);
  char id[16];
  U32 position = 1;
  const StringTableEntry mountId = StringTable::insert(kMountIdField);
  for (vsxSceneObject* object = getFirstObject(); object; object = getNextObject(object), position++) {
    Platform::formatString(id, sizeof(id), "%d", S32(position));
    object->setDataField(mountId, nullptr, id);
    objects.emplace_back(object);
  }

  Parent::write(stream, tabStop, flags);

  for (SimObjectPtr<vsxSceneObject>& object : objects)
    if (!object.isNull())
      clearMountFields(object);
  if (tileMapMember && !tileMap.isNull())
    addObject(tileMap);
}

bool vsxSceneObject::writeField(StringTableEntry fieldName, const char* value)
{
  if (!Parent::writeField(fieldName, value))
    return false;
  auto is = [fieldName](const char* name) { return Platform::compareStringsNoCase(fieldName, name) == 0; };
  if (is("scenegraph"))
    return false;
  if (!mMountedTo && (is("mountOffset") || is("mountForce") || is("mountTrackRotation") || is("mountOwned") ||
                      is("mountInheritAttributes")))
    return false;
  if (mPhysics.getAutoMassInertia() && (is("mass") || is("inertia")))
    return false;
  // A value the configuration (or, without one, the default configuration) gives the object anyway.
  vsxSceneObjectDatablock* config = mConfigDatablock;
  if (!config)
    config = vsxSceneObjectDatablock::getDefault();
  if (config) {
    const std::string configured = config->getDataField(fieldName, nullptr);
    if (Platform::compareStringsNoCase(configured.c_str(), value ? value : "") == 0)
      return false;
  }
  return true;
}

void vsxSceneObject::writeFields(Stream& stream, U32 tabStop)
{
  vsxSceneObject* parent = mMountedTo;
  if (!parent) {
    Parent::writeFields(stream, tabStop);
    return;
  }
  // A mounted object that turns with its parent is written with its rotation relative to the mount, which is
  // what remounting it turns it by; the object itself keeps its rotation. The rotation target stays out of it.
  const F32 rotation = mPhysics.getRotation();
  const bool rotationTarget = mPhysics.mRotationTargetActive;
  mPhysics.mRotationTargetActive = false;
  if (mMountTrackRotation)
    mPhysics.setRotation(rotation - parent->getMountRotation() - parent->getRotation());
  const std::string parentId = parent->getDataField(StringTable::insert(kMountIdField), nullptr);
  setDataField(StringTable::insert(kMountToIdField), nullptr, parentId.c_str());
  Parent::writeFields(stream, tabStop);
  if (mMountTrackRotation)
    mPhysics.setRotation(rotation);
  mPhysics.mRotationTargetActive = rotationTarget;
}

void vsxSceneGraph::performPostInit()
{
  std::vector<SimObjectPtr<vsxSceneObject>> objects;
  objects.reserve(mObjectCount);
  PostInitIndex index;
  index.graph = this;
  const StringTableEntry mountId = StringTable::insert(kMountIdField);
  for (vsxSceneObject* object = getFirstObject(); object; object = getNextObject(object)) {
    objects.emplace_back(object);
    if (!object->getFieldDictionary())
      continue;
    const S32 id = Platform::parseInt(object->getDataField(mountId, nullptr));
    if (id != 0)
      index.byMountId[id].emplace_back(object);
  }

  DeleteGuard self(this);
  PostInitIndex* outer = sPostInitIndex;
  sPostInitIndex = &index;
  for (SimObjectPtr<vsxSceneObject>& object : objects) {
    if (!object.isNull())
      object->postInit();
    if (self.isNull())
      break;
  }
  sPostInitIndex = outer;

  for (SimObjectPtr<vsxSceneObject>& object : objects)
    if (!object.isNull())
      clearMountFields(object);
  clearSceneGraphUnderConstruction();
}

// ---- script methods --------------------------------------------------------------------------------------------

ConsoleMethod(vsxSceneGraph, loadScene, bool, 3, 3, "(sceneFile) - Loads a scene file into the scene.")
{
  return object->loadScene(argv[2]);
}

ConsoleMethod(vsxSceneGraph, saveScene, bool, 3, 3, "(sceneFile) - Saves the scene to a file.")
{
  return object->saveScene(argv[2]);
}

ConsoleMethod(vsxSceneGraph, performPostInit, void, 2, 2,
              "() - Mounts the objects of a scene built from script as they were when it was saved.")
{
  object->performPostInit();
}
