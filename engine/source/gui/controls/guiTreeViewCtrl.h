// A tree of items shown one row per visible item. Items are either script items (text, value and two image
// indices, added by script) or inspector items that stand for the objects of an inspected set hierarchy, built as
// the user expands sets. The control draws tree lines and expander glyphs from its profile's bitmap array, icons
// from its own icon table and the item texts; it selects single items or many, navigates by keys, and on an
// editable tree moves items (and their objects between sets) by Alt and the arrows or by dragging.
#pragma once

#include "console/simBase.h"
#include "dgl/gTexManager.h"
#include "gui/controls/guiArrayCtrl.h"

#include <string>
#include <vector>

class GuiTreeViewCtrl : public GuiArrayCtrl
{
  typedef GuiArrayCtrl Parent;

public:
  /// One node of the tree. Items are pooled: a destroyed item keeps its id and is handed out again for it.
  struct Item
  {
    enum State : U32
    {
      Selected = 1,
      Expanded = 2, ///< script items only: inspector items keep theirs on their object
      MouseOverBmp = 8,
      MouseOverText = 16,
      InspectorData = 32,
      VirtualParent = 64,
    };

    U32 mState = 0;
    S32 mId = 0;       ///< 1-based position in the item table
    S32 mTabLevel = 0; ///< depth in the visible tree, set by the build
    Item* mParent = nullptr;
    Item* mChild = nullptr;
    Item* mNext = nullptr;
    Item* mPrevious = nullptr;
    S32 mIcon = 0;
    S32 mTextWidth = 0;
    S32 mNormalImage = 0;
    S32 mExpandedImage = 0;
    std::string mText;
    std::string mValue;
    SimObjectPtr<SimObject> mObject;

    bool isInspectorData() const { return (mState & InspectorData) != 0; }
    bool isVirtualParent() const { return (mState & VirtualParent) != 0; }
    bool isSelected() const { return (mState & Selected) != 0; }
    SimObject* getObject() const { return mObject; }
  };

  enum TreeState : U32
  {
    RebuildVisible = 1,
    IsEditable = 4,
    ShowTreeLines = 8,
    BuildingVisTree = 16,
  };
  enum DropPosition : S32
  {
    DropOnto = 0,
    DropAbove = 1,
    DropBelow = 2,
  };
  enum
  {
    IconCount = 32,
    DefaultIcon = 29,
    MaxImageIndex = 255,
  };
  /// Icon-table indices with a fixed meaning.
  enum Icon : S32
  {
    IconOpenGroup = 1,
    IconClosedGroup = 2,
    IconOpenInstantGroup = 3,
    IconClosedInstantGroup = 4,
    IconHidden = 11,
    IconLocked = 14,
  };
  /// The icon of a class name (compared with letter case): the icon of insertItem's icon name and of the objects
  /// of inspector items; 29 for any name the table does not hold.
  static S32 classIcon(const char* className);
  /// The icons loaded when a script names none.
  static const char* const DefaultIconList;

  GuiTreeViewCtrl();
  ~GuiTreeViewCtrl() override;
  DECLARE_CONOBJECT(GuiTreeViewCtrl);
  static void initPersistFields();

  // ---- own virtual operations ----
  /// Builds the children of a virtual parent; false when the item was removed instead.
  virtual bool onVirtualParentBuild(Item* item, bool forceFull = false);
  virtual bool onVirtualParentExpand(Item* item);
  virtual bool onVirtualParentCollapse(Item* item);
  /// Raises "onSelect" and, for items that are no parents, "onInspect".
  virtual void onItemSelected(Item* item);

  // ---- GuiControl / GuiArrayCtrl ----
  void onRemove() override;
  bool onWake() override;
  void onSleep() override;
  void onPreRender() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  void onRightMouseDown(const GuiEvent& event) override;
  void onMiddleMouseDown(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  void renderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

  // ---- item store ----
  /// The live item of an id, null for ids outside the table or freed.
  Item* getItem(S32 id) const;
  S32 getTableSize() const { return S32(mItems.size()); }
  S32 getItemCount() const { return mItemCount; }
  Item* getFirstRoot() const { return mRoot; }
  S32 insertItem(S32 parentId, const char* text, const char* value, const char* iconName = "", S32 normalImage = 0,
                 S32 expandedImage = 0);
  bool editItem(S32 id, const char* text, const char* value);
  bool removeItem(S32 id);
  void removeAllChildren(S32 id);
  bool setItemExpanded(S32 id, bool expand);
  bool isExpanded(const Item* item) const;
  bool isParent(const Item* item) const;
  S32 findItemByName(const char* name) const;
  S32 findItemByObjectId(S32 objectId) const;
  /// The texts from the outermost ancestor down, joined by the delimiter (at most 1023 bytes); empty on misuse.
  std::string getTextToRoot(S32 id, const char* delimiter) const;
  /// The text an item shows: its own for script items, id, class and name for inspector items.
  std::string getDisplayText(const Item* item) const;

  // ---- icons ----
  bool buildIconTable(const char* list);
  const TextureHandle& getIcon(S32 index) const { return mIconTable[index]; }

  // ---- visible list ----
  void buildVisibleTree(bool forceFull = false);
  const std::vector<Item*>& getVisibleItems() const { return mVisibleItems; }
  /// The visible row of an item, -1 when it shows in none.
  S32 getVisibleRow(const Item* item) const;
  bool scrollVisible(Item* item);
  bool scrollVisible(S32 id) { return scrollVisible(getItem(id)); }
  bool scrollVisibleByObjectId(S32 objectId);
  S32 getItemHeight() const { return mItemHeight < 1 ? 1 : mItemHeight; }

  // ---- selection ----
  bool setItemSelected(S32 id, bool select);
  void addSelection(S32 id);
  void removeSelection(S32 id);
  void clearSelection();
  const std::vector<Item*>& getSelectedItems() const { return mSelectedItems; }
  const std::vector<S32>& getSelectedIds() const { return mSelectedIds; }
  S32 getSelectedItemId() const { return mSelectedItem; }
  S32 getSelectedObjectId() const;
  /// The selected ids, newest first, each followed by a space, in at most 1023 bytes.
  std::string getSelectedItemList() const;

  // ---- inspected objects and restructuring ----
  void inspectObject(SimSet* set, bool okToEdit);
  void lockSelection(bool lock);
  void deleteSelection();
  void moveItemUp(S32 id);
  void moveItemDown(S32 id);
  bool isEditable() const { return (mTreeState & IsEditable) != 0; }
  S32 getDropPosition() const { return mDropPosition; }
  S32 getInstantGroupItemId() const { return mInstantGroup; }

protected:
  /// Which parts of a row a point falls on.
  enum HitFlags : U32
  {
    OnIndent = 1,
    OnImage = 2,
    OnText = 4,
    OnRow = 8,
  };

  Item* createItem(S32 icon);
  /// Unlinks and frees an item (its descendants are the caller's). The item's object is only released.
  void destroyItem(Item* item);
  void destroyChildren(Item* item);
  void destroyTree();
  void buildItem(Item* item, S32 level, bool forceFull);
  /// The widest row so far, counting this visible item at its level.
  void noteRowWidth(Item* item, S32 level);
  /// Shows an item just added after every visible row without rebuilding the others, when the rows are up to date
  /// and the item's place in the tree order is after all of them. False when a whole rebuild is needed.
  bool appendVisibleItem(Item* item);
  void syncSelection();
  bool hitTest(const Point2I& globalPoint, Item*& item, U32& flags);
  S32 textWidth(const Item* item) const;
  void refreshTextWidth(Item* item);
  void setExpandedState(Item* item, bool expand);
  void clearHover(Item* item);
  void repaintItem(const Item* item);
  /// Raises a script callback; items freed by what the script does stay allocated until the outermost one ends.
  const char* raise(const char* callback, S32 argc = 0, const char* a = nullptr, const char* b = nullptr,
                    const char* c = nullptr);
  void leaveCallback();
  void runAltCommand();

  // inspected objects (guiTreeViewInspect.cpp)
  void addInspectorItem(Item* parent, SimObject* object);
  /// The set of the nearest inspector item at or above the item, null when there is none.
  static SimSet* setOf(const Item* item);
  static void removeKeepingOrder(SimSet* set, SimObject* object);
  void moveDescendantObjects(Item* item, SimSet* from, SimSet* to);
  void unlink(Item* item);
  void linkAfter(Item* item, Item* after);
  void linkBefore(Item* item, Item* before);
  void linkAsFirstChild(Item* item, Item* parent);
  void linkAsLastChild(Item* item, Item* parent);
  void instantGroupSelect(Item* item);
  bool onAltArrow(U8 keyCode);
  void outdent(Item* item);
  void indent(Item* item);
  void dropSelection(Item* target);
  void renderDropMarker(Point2I offset);

  // item store
  std::vector<Item*> mItems;
  std::vector<Item*> mVisibleItems;
  std::vector<Item*> mSelectedItems; ///< newest first
  std::vector<S32> mSelectedIds;     ///< item ids or inspected object ids, newest first
  S32 mItemCount = 0;
  Item* mFreeList = nullptr;
  Item* mRoot = nullptr;
  /// Items destroyed while a script callback ran, freed when the outermost callback has returned.
  std::vector<Item*> mRetired;
  S32 mCallbackDepth = 0;
  S32 mMaxWidth = 0;
  S32 mSelectedItem = 0;
  S32 mInstantGroup = 0;
  U32 mTreeState = ShowTreeLines;
  TextureHandle mIconTable[IconCount];

  // fields
  S32 mTabSize = 16;
  S32 mTextOffset = 2;
  bool mFullRowSelect = false;
  S32 mItemHeight = 20;
  bool mDestroyOnSleep = true;
  bool mSupportMouseDragging = true;
  bool mMultipleSelections = true;
  bool mDeleteObjectAllowed = true;
  bool mDragToItemAllowed = true;

  // dragging
  S32 mCurrentDragCell = 0;
  S32 mPreviousDragCell = 0;
  S32 mLastDropCell = -1;
  S32 mDropPosition = DropOnto;
  bool mDragging = false;

  S32 mRenderFrame = 0;
};
