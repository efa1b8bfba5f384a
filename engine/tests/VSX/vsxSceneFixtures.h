// Hand-built fixtures of the scene-object stream "2DSO" (with the body stream "2DPM" it embeds) and of scene
// files "2DSG": every byte laid out from the stored formats, nothing written by the engine's own writers.
#pragma once

#include "VSX/common/vsxVector.h"
#include "VSX/vsxStreamBytes.h"

#include <string>
#include <utility>
#include <vector>

namespace vsxFixtures {

typedef std::vector<U8> Bytes;

/// The body every object fixture embeds: a version 5 "2DPM" stream of values the setters keep as they are.
inline Bytes bodyStream(F32 rotation = 30)
{
  StreamBytes s;
  s.tag("2DPM").u32(5).u32(4).f32x2(1, 1).f32(1);
  s.f32x2(0, 0).f32(1).b(false).b(false).f32x2(3, 4).f32x2(10, 20).f32(rotation).f32(0);
  s.b(false).f32x2(0, 0).b(true).b(false).b(true).f32(0.1f).b(false).f32(0).b(true).b(false).b(true).f32(0.1f);
  s.b(false).b(false).f32(1).f32(2).f32(0.01f).f32(0.3f).f32(1).f32x2(0, 0).f32(0);
  s.f32(0).f32(0).f32(10000).f32(10000).u32(3).u32(3).u32(2).b(true);
  s.f32x2(-1, -1).f32x2(1, -1).f32x2(1, 1).f32x2(-1, 1).str("");
  return s.get();
}

/// The fields of one object fixture.
struct Fields
{
  U32 serial = 1;
  bool firstUpdate = true, enabled = true, paused = true, visible = false;
  F32 mountRotation = 20;
  bool flipX = true, flipY = false;
  vsxVector sortPoint{0.25f, -0.5f};
  U32 layer = 7, group = 3;
  F32 lifetime = 2.5f;
  U32 limitMode = 4;
  vsxVector limitMin{-50, -40}, limitMax{50, 40};
  bool limitCallback = true;
  F32 autoMountRotation = 10;
  bool activeSend = true, activeReceive = false, physicsSend = false, physicsReceive = true;
  U32 collisionLayers = 0x0000FF00u, collisionGroups = 0x12345678u;
  bool collisionCallback = true, collisionSuppress = false, blending = true;
  U32 srcFactor = 0x0302, dstFactor = 1;
  U8 colour[4] = {128, 64, 255, 200};
  U32 layerOrder = 42;
  bool useMouseEvents = true;
  F32 bodyRotation = 30;
  bool mounted = false;
  U32 parentSerial = 1;
  vsxVector mountOffset{0.5f, 0.5f};
  F32 mountForce = 0;
  bool trackRotation = true;
  F32 rotationAtMount = 10;
  bool owned = false, inherit = true;
};

inline Bytes objectStream(const Fields& f, U32 version = 11, const char* tag = "2DSO")
{
  StreamBytes s;
  s.u32(f.serial).tag(tag).u32(version);
  s.b(f.firstUpdate).b(f.enabled);
  if (version >= 10)
    s.b(f.paused);
  s.b(f.visible).f32(f.mountRotation).b(f.flipX).b(f.flipY);
  if (version >= 11)
    s.f32x2(f.sortPoint.x, f.sortPoint.y);
  s.u32(f.layer).u32(f.group).f32(f.lifetime).u32(f.limitMode).f32x2(f.limitMin.x, f.limitMin.y)
      .f32x2(f.limitMax.x, f.limitMax.y).b(f.limitCallback).f32(f.autoMountRotation);
  s.b(f.activeSend).b(f.activeReceive).b(f.physicsSend).b(f.physicsReceive).u32(f.collisionLayers)
      .u32(f.collisionGroups).b(f.collisionCallback).b(f.collisionSuppress);
  s.b(f.blending).u32(f.srcFactor).u32(f.dstFactor);
  for (U8 c : f.colour)
    s.u8(c);
  s.u32(f.layerOrder);
  if (version >= 9)
    s.b(f.useMouseEvents);
  s.bytes(bodyStream(f.bodyRotation));
  s.b(f.mounted);
  if (f.mounted) {
    s.u32(f.parentSerial).f32x2(f.mountOffset.x, f.mountOffset.y).f32(f.mountForce).b(f.trackRotation);
    if (version >= 9)
      s.f32(f.rotationAtMount);
    s.b(f.owned).b(f.inherit);
  }
  return s.get();
}

/// The settings of a scene-file fixture.
struct SceneSettings
{
  F32 binSize = 15;
  U32 binCount = 128;
  bool useLayerSorting = false, lastInFrontSorting = true;
  S32 layerOrderSerial = 77;
  F32 sceneTime = 12.5f;
  bool paused = true;
  F32 forceX = 0, forceY = -9.5f;
  bool gravitic = true;
};

/// A scene file: the "2DSG" header and settings of that version, then each (class name, object stream).
inline Bytes sceneFile(const SceneSettings& s, const std::vector<std::pair<std::string, Bytes>>& objects,
                       U32 version = 3, const char* tag = "2DSG")
{
  StreamBytes b;
  b.tag(tag).u32(version).f32(s.binSize).u32(s.binCount).b(s.useLayerSorting).b(s.lastInFrontSorting);
  b.s32(s.layerOrderSerial).f32(s.sceneTime).b(s.paused).f32x2(s.forceX, s.forceY).b(s.gravitic);
  if (version == 2)
    b.f32(0).f32(0).u32(1);
  b.u32(U32(objects.size()));
  for (const auto& object : objects)
    b.str(object.first).bytes(object.second);
  return b.get();
}

} // namespace vsxFixtures
