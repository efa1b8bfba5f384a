#include "sim/netStringTable.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Table
{
  struct Entry
  {
    std::string text;
    U32 refCount;
  };
  std::vector<Entry> entries; // id - 1 indexes this
  std::unordered_map<std::string, U32> ids;
};

Table* gTable = nullptr;

} // namespace

void NetStringTable::create()
{
  if (!gTable)
    gTable = new Table;
}

void NetStringTable::destroy()
{
  delete gTable;
  gTable = nullptr;
}

U32 NetStringTable::addGlobalString(const char* text)
{
  create();
  std::string key(text ? text : "");
  auto it = gTable->ids.find(key);
  if (it != gTable->ids.end()) {
    gTable->entries[it->second - 1].refCount++;
    return it->second;
  }
  gTable->entries.push_back({key, 1});
  const U32 id = U32(gTable->entries.size());
  gTable->ids.emplace(std::move(key), id);
  return id;
}

const char* NetStringTable::lookupString(U32 id)
{
  if (!gTable || id == 0 || id > gTable->entries.size())
    return nullptr;
  return gTable->entries[id - 1].text.c_str();
}

U32 NetStringTable::getRefCount(U32 id)
{
  if (!gTable || id == 0 || id > gTable->entries.size())
    return 0;
  return gTable->entries[id - 1].refCount;
}
