/*
 * Keeps per-material properties (detail map, environment map with its coefficient, two puff
 * colours, sound number) in a list searched by name without regard to case. The console function
 * addMaterialMapping finds the global map object by its name and passes its arguments to
 * addMapping. That finds or appends the entry, then parses each remaining argument by its prefix.
 * The map object must therefore be registered before scripts add mappings.
 */
#include "dgl/materialPropertyMap.h"

#include "console/console.h"
#include "core/stringTable.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

namespace {

const char* skipBlanks(const char* text)
{
  while (*text == ' ' || *text == '\t')
    text++;
  return text;
}

/// The text after a prefix matched without regard to case, or null when the parameter starts otherwise.
const char* afterPrefix(const char* parameter, const char* prefix)
{
  const size_t length = std::strlen(prefix);
  return strncasecmp(parameter, prefix, length) == 0 ? parameter + length : nullptr;
}

} // namespace

const MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name) const
{
  if (!name)
    return nullptr;
  for (const MapEntry& entry : mEntries)
    if (strcasecmp(entry.name, name) == 0)
      return &entry;
  return nullptr;
}

MaterialPropertyMap::MapEntry* MaterialPropertyMap::getMapEntry(const char* name)
{
  // The cast to const picks the const overload, which does the search; without it this method
  // would call itself forever.
  return const_cast<MapEntry*>(static_cast<const MaterialPropertyMap*>(this)->getMapEntry(name));
}

bool MaterialPropertyMap::addMapping(S32 argc, const char** argv)
{
  if (argc < 1 || !argv[0])
    return false;
  const char* materialName = StringTable::insert(argv[0]);

  MapEntry* entry = getMapEntry(materialName);
  if (entry)
  {
    Con::warnf("Warning, overwriting material properties for: %s", materialName);
    entry->detailMapName = nullptr;
    entry->environMapName = nullptr;
  }
  else
  {
    mEntries.emplace_back();
    entry = &mEntries.back();
    entry->name = materialName;
  }

  for (S32 i = 1; i < argc; i++)
  {
    // A null argument becomes an empty string, which matches no prefix and is skipped without a
    // warning.
    const char* parameter = argv[i] ? argv[i] : "";
    if (const char* rest = afterPrefix(parameter, "detail:"))
      entry->detailMapName = StringTable::insert(skipBlanks(rest));
    else if (const char* rest = afterPrefix(parameter, "environment:"))
    {
      rest = skipBlanks(rest);
      // The first space ends the map name and the rest is the coefficient: "environment: chrome
      // 0.5" gives "chrome" and 0.5. Without a space the coefficient is 0.
      const char* space = std::strchr(rest, ' ');
      const size_t length = space ? size_t(space - rest) : std::strlen(rest);
      char word[1024];
      // Names longer than 1023 characters are cut to leave room for the terminating zero.
      const size_t kept = length < sizeof word - 1 ? length : sizeof word - 1;
      std::memcpy(word, rest, kept);
      word[kept] = 0;
      entry->environMapName = StringTable::insert(word);
      entry->environmentCoefficient = space ? F32(std::atof(space + 1)) : 0.0f;
    }
    else if (const char* rest = afterPrefix(parameter, "color:"))
    {
      // Numbers that are absent stay 0. "color: 0.5 0.4 0.3 0.8 0.2" gives both colours the same
      // 0.5 0.4 0.3, with alpha 0.8 in the first and 0.2 in the second.
      F32 values[5] = {0, 0, 0, 0, 0};
      const char* cursor = rest;
      for (F32& value : values)
      {
        char* end = nullptr;
        const F32 number = std::strtof(cursor, &end);
        // No number could be read here, so the values parsed so far are kept.
        if (end == cursor)
          break;
        value = number;
        cursor = end;
      }
      for (int k = 0; k < 3; k++)
        entry->puffColor[0][k] = entry->puffColor[1][k] = values[k];
      entry->puffColor[0][3] = values[3];
      entry->puffColor[1][3] = values[4];
    }
    else if (const char* rest = afterPrefix(parameter, "sound:"))
      entry->sound = std::atoi(skipBlanks(rest));
    else if (*parameter)
      Con::warnf("Warning, misunderstood material parameter: %s in materialEntry %s", parameter, materialName);
  }
  return true;
}

ConsoleFunction(addMaterialMapping, bool, 2, 99,
                "(string materialName, ...) Sets the properties of a material in the global material map: "
                "\"detail: name\", \"environment: name coefficient\", \"color: r g b a1 a2\", \"sound: type\".")
{
  MaterialPropertyMap* map = nullptr;
  if (!Sim::findObject("MaterialPropertyMap", map))
  {
    Con::errorf("Error, cannot find the global material map object");
    return false;
  }
  // Skips the function's own name, so that addMapping finds the material name at index 0.
  return map->addMapping(argc - 1, argv + 1);
}
