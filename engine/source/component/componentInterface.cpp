/*
 * Implements the link from an interface to its provider and the lookup table of published
 * interfaces. Both adding and searching go through enumerate, which filters by provider, type and
 * name and passes over entries whose provider is gone.
 */
#include "component/componentInterface.h"

#include "component/simComponent.h"
#include "core/findMatch.h"

ComponentInterface::~ComponentInterface()
{
  mInterfaceOwner = nullptr;
}

SimComponent* ComponentInterface::getOwner() const
{
  return static_cast<SimComponent*>(mInterfaceOwner.getObject());
}

void ComponentInterface::setOwner(SimComponent* owner)
{
  mInterfaceOwner = owner;
}

//---------------------------------------------------------------------------------------------------------------

namespace
{
bool patternMatches(const char* pattern, StringTableEntry text)
{
  if (!pattern)
    return true;
  // An entry without a type or name matches only a null pattern, not even "*".
  return text && FindMatch::isMatch(pattern, text, false);
}
} // namespace

ComponentInterfaceCache::~ComponentInterfaceCache()
{
  clear();
}

bool ComponentInterfaceCache::add(const char* type, const char* name, const SimComponent* owner,
                                  ComponentInterface* iface)
{
  // Null acts as a wildcard here too: with a null type, one existing "aU32" entry of this provider
  // is enough to refuse another.
  if (!mEntries.empty() && enumerate(nullptr, type, name, owner, false) > 0)
    return false;
  Entry* entry = new Entry;
  entry->iface = iface;
  entry->type = type ? StringTable::insert(type) : nullptr;
  entry->name = name ? StringTable::insert(name) : nullptr;
  entry->owner = const_cast<SimComponent*>(owner);
  mEntries.push_back(entry);
  return true;
}

void ComponentInterfaceCache::clear()
{
  // Only the entries are deleted; the interfaces belong to their providers.
  for (Entry* entry : mEntries)
    delete entry;
  mEntries.clear();
}

U32 ComponentInterfaceCache::enumerate(InterfaceList* list, const char* type, const char* name,
                                       const SimComponent* owner, bool notOwner) const
{
  U32 count = 0;
  for (const Entry* entry : mEntries) {
    const SimObject* provider = entry->owner.getObject();
    if (!provider)
      continue;
    // With a null owner this test is skipped, so notOwner has no effect.
    if (owner && (notOwner ? provider == owner : provider != owner))
      continue;
    if (!patternMatches(type, entry->type) || !patternMatches(name, entry->name))
      continue;
    count++;
    if (list)
      list->push_back(entry->iface);
  }
  return count;
}
