// Per-material properties entered by script with addMaterialMapping: detail and environment textures, two colours
// and a sound type. The program finds the map as the object named "MaterialPropertyMap".
#pragma once

#include "console/simBase.h"

#include <vector>

class MaterialPropertyMap : public SimObject
{
  typedef SimObject Parent;

public:
  struct MapEntry
  {
    StringTableEntry name = nullptr;
    StringTableEntry detailMapName = nullptr;
    StringTableEntry environMapName = nullptr;
    F32 environmentCoefficient = 0.0f;
    S32 sound = -1;
    F32 puffColor[2][4] = {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}};
  };

  DECLARE_CONOBJECT(MaterialPropertyMap);

  /// The entry of a material (names compare without regard to case), or null.
  const MapEntry* getMapEntry(const char* name) const;
  MapEntry* getMapEntry(const char* name);
  /// Enters or updates the properties of a material from "detail:", "environment:", "color:" and "sound:"
  /// parameters. Always true; parameters it does not know are reported.
  bool addMapping(S32 argc, const char** argv);

  size_t getEntryCount() const { return mEntries.size(); }

private:
  std::vector<MapEntry> mEntries;
};
