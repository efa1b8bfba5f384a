// Random sequences of tree view operations: script items inserted, removed, expanded, selected and moved up and
// down; indents, outdents and drops above, below and onto; the selection deleted; an inspected group hierarchy
// opened, its objects deleted and new ones added. Every two bytes are one operation and its argument. After each
// one the item table and the links agree: every live item is in its table slot, siblings link both ways, children
// name their parent, the roots reach every live item exactly once, and the row and selection lists hold live
// items only.
#include "fuzzSupport.h"

#include "gui/controls/guiTreeViewCtrl.h"
#include "gui/core/guiControlProfile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

/// The tree with its moves and tables within reach of the checks.
class FuzzTreeView : public GuiTreeViewCtrl
{
public:
  void indentSelected()
  {
    if (mSelectedItems.size() == 1)
      indent(mSelectedItems.front());
  }
  void outdentSelected()
  {
    if (mSelectedItems.size() == 1)
      outdent(mSelectedItems.front());
  }
  void drop(S32 targetId, S32 position)
  {
    Item* target = getItem(targetId);
    if (!target || mSelectedItems.empty())
      return;
    mDropPosition = position;
    dropSelection(target);
    mDropPosition = DropOnto;
  }

  void check()
  {
    S32 live = 0;
    std::unordered_set<const Item*> inTable;
    for (size_t i = 0; i < mItems.size(); ++i)
    {
      const Item* item = mItems[i];
      if (!item)
        continue;
      ++live;
      inTable.insert(item);
      if (item->mId != S32(i + 1))
        std::abort();
    }
    if (live != mItemCount)
      std::abort();
    // Every live item once from the roots, with consistent links.
    S32 reached = 0;
    std::vector<const Item*> stack;
    const Item* previous = nullptr;
    for (const Item* root = mRoot; root; previous = root, root = root->mNext)
    {
      if (root->mParent || root->mPrevious != previous || ++reached > live)
        std::abort();
      stack.push_back(root);
    }
    while (!stack.empty())
    {
      const Item* item = stack.back();
      stack.pop_back();
      if (!inTable.count(item))
        std::abort();
      const Item* last = nullptr;
      for (const Item* child = item->mChild; child; last = child, child = child->mNext)
      {
        if (child->mParent != item || child->mPrevious != last || ++reached > live)
          std::abort();
        stack.push_back(child);
      }
    }
    if (reached != live)
      std::abort();
    for (const Item* item : mVisibleItems)
      if (!inTable.count(item))
        std::abort();
    for (const Item* item : mSelectedItems)
      if (!inTable.count(item) || !item->isSelected())
        std::abort();
  }
};

GuiControlProfile* sharedProfile()
{
  static SimObjectPtr<GuiControlProfile> profile;
  if (!profile)
  {
    Con::evaluate("new GuiControlProfile(FuzzTreeProfile) { fontType = \"Arial\"; fontSize = 12; };", false);
    GuiControlProfile* made = nullptr;
    Sim::findObject("FuzzTreeProfile", made);
    profile = made;
  }
  return profile;
}

/// A small hierarchy of groups, a set and plain objects; the objects are listed in creation order.
SimGroup* makeWorld(std::vector<SimObjectPtr<SimObject>>& objects)
{
  Con::evaluate("new SimGroup(FuzzTreeWorld) {"
                "  new SimGroup() { new ScriptObject(); new ScriptObject(); new SimGroup() { new ScriptObject(); }; };"
                "  new ScriptObject(); new SimGroup(); new ScriptObject(); };",
                false);
  SimGroup* world = nullptr;
  if (!Sim::findObject("FuzzTreeWorld", world))
    return nullptr;
  std::vector<SimSet*> sets{world};
  for (size_t i = 0; i < sets.size(); ++i)
    for (SimObject* member : *sets[i])
    {
      objects.emplace_back(member);
      if (SimSet* set = dynamic_cast<SimSet*>(member))
        sets.push_back(set);
    }
  SimSet* bag = new SimSet;
  if (bag->registerObject())
  {
    for (size_t i = 0; i < objects.size(); i += 2)
      bag->addObject(objects[i]);
    world->addObject(bag);
    objects.emplace_back(bag);
  }
  else
    delete bag;
  return world;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > 1024)
    return 0;
  Fuzz::ScriptBudget budget;
  GuiControlProfile* profile = sharedProfile();
  if (!profile)
    return 0;
  FuzzTreeView* made = new FuzzTreeView;
  if (!made->registerObject())
  {
    delete made;
    return 0;
  }
  SimObjectPtr<FuzzTreeView> tree(made);
  tree->setControlProfile(profile);
  std::vector<SimObjectPtr<SimObject>> objects;
  SimObjectPtr<SimGroup> world(makeWorld(objects));

  for (size_t i = 0; i + 2 <= size && tree; i += 2)
  {
    const uint8_t op = data[i] % 16;
    const uint8_t arg = data[i + 1];
    const S32 table = tree->getTableSize();
    const S32 id = table > 0 ? 1 + arg % table : 0;
    switch (op)
    {
    case 0:
    case 1: tree->insertItem(arg % (table + 1), "item", "value", "", arg % 40, arg % 3); break;
    case 2: tree->removeItem(id); break;
    case 3: tree->setItemExpanded(id, arg & 1); break;
    case 4: tree->moveItemUp(id); break;
    case 5: tree->moveItemDown(id); break;
    case 6: tree->setItemSelected(id, !(arg & 0x80)); break;
    case 7:
      if (arg & 1)
        tree->clearSelection();
      else
        tree->removeSelection(id);
      break;
    case 8:
      if (arg & 1)
        tree->indentSelected();
      else
        tree->outdentSelected();
      break;
    case 9: tree->drop(id, arg % 3); break;
    case 10:
      if (arg < 32)
        tree->deleteSelection();
      break;
    case 11: tree->buildVisibleTree(arg & 1); break;
    case 12:
      if (world)
        tree->inspectObject(world, !(arg & 1));
      break;
    case 13: // an object of the hierarchy goes away
      if (!objects.empty())
        if (SimObject* object = objects[arg % objects.size()])
          object->deleteObject();
      break;
    case 14: // a new object joins a set of the hierarchy
      if (!objects.empty() && world)
      {
        SimSet* set = dynamic_cast<SimSet*>(objects[arg % objects.size()].getObject());
        if (!set)
          set = world;
        SimObject* added = new SimObject;
        if (added->registerObject())
        {
          set->addObject(added);
          if (!added->getGroup())
            world->addObject(added);
          objects.emplace_back(added);
        }
        else
          delete added;
      }
      break;
    default:
      tree->addSelection(id);
      if (arg & 1)
        tree->scrollVisible(id);
      break;
    }
    if (tree)
      tree->check();
  }
  if (tree)
    tree->deleteObject();
  if (world)
    world->deleteObject();
  for (SimObjectPtr<SimObject>& object : objects)
    if (object)
      object->deleteObject();
  return 0;
}
