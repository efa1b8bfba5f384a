// What the drop-down selectors share: a text control that shows the chosen entry and, when clicked or when Return
// is pressed, opens its entries as a list over everything else (a full-canvas background pushed at layer 99 with a
// scroll control and a text list on it). Entries carry an id, an optional colour scheme and an optional colour
// box. The plain and the category pop-up both derive from this class; it is not registered itself, so neither of
// them is the other's parent for scripts.
#pragma once

#include "dgl/gTexManager.h"
#include "gui/controls/guiTextCtrl.h"

#include <string>
#include <vector>

class GuiScrollCtrl;
class GuiPopUpTextListBase;
class GuiPopUpBackgroundBase;

class GuiPopUpMenuBase : public GuiTextCtrl
{
  typedef GuiTextCtrl Parent;

public:
  struct PopUpEntry
  {
    std::string text;
    S32 id = 0;
    U16 hotKey = 0;  ///< the character after the first '~' of the text (stored only)
    U16 scheme = 0;  ///< scheme id, 0 for none
    bool usesColorBox = false;
    ColorI colorBox;
  };
  struct PopUpScheme
  {
    U32 id = 0;
    ColorI fontColor, fontColorHL, fontColorSEL;
  };
  /// Where an opening list goes (canvas coordinates).
  struct Placement
  {
    bool above = false;
    bool scrollToSel = false;
    S32 top = 0;
    S32 height = 0;
  };

  GuiPopUpMenuBase();
  ~GuiPopUpMenuBase() override;
  static void initPersistFields();

  // ---- GuiControl ----
  bool onAdd() override;
  void onRemove() override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  /// The bound variable holds the chosen entry's id, not the shown text: it is not copied into the text.
  void onPreRender() override;
  /// A value that is an entry's id (what the bound variable holds) shows that entry; any other value is shown as
  /// it is.
  void setScriptValue(const char* value) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;
  bool onKeyDown(const GuiEvent& event) override;
  /// Opens the list.
  void onAction() override;

  // ---- own virtual operations ----
  /// Makes the list, its scroll control and the background (the category pop-up makes its own kinds).
  virtual void buildListControls() = 0;
  /// Called after an entry is added while the list is open.
  virtual void onEntryAdded() {}
  virtual void closePopUp();
  /// The colour of an entry's text in the open list; false when no entry has the id.
  virtual bool getFontColor(ColorI& color, S32 id, bool selected, bool highlighted) const;

  // ---- entries ----
  void addEntry(const char* text, S32 id, U32 scheme = 0);
  void addScheme(U32 id, const ColorI& fontColor, const ColorI& fontColorHL, const ColorI& fontColorSEL);
  void setSelected(S32 id, bool callbacks = true);
  void setFirstSelected();
  void setNoneSelected();
  void clear();
  void sort();
  void sortID();
  /// The id of the first entry whose text is exactly the text; -1 when none.
  S32 findText(const char* text) const;
  /// The text of the first entry with the id; null when none.
  const char* getTextById(S32 id) const;
  /// Appends the rows of an enumerated field of a class; warns when the class or field is not found.
  void setEnumContent(const char* className, const char* fieldName);
  void setBitmap(const char* name);
  void replaceText(bool replace) { mReplaceText = replace; }

  /// The colour box of the first entry with the id, when it has one.
  bool getColoredBox(ColorI& color, S32 id) const;
  S32 getSelected() const;
  S32 getSelIndex() const { return mSelIndex; }
  bool isOpen() const { return mIsOpen; }
  U32 getEntryCount() const { return U32(mEntries.size()); }
  const PopUpEntry& getEntry(U32 index) const { return mEntries[index]; }
  GuiPopUpTextListBase* getTextList() const;
  GuiScrollCtrl* getScrollCtrl() const;
  GuiPopUpBackgroundBase* getBackground() const;
  S32 getRevOffset() const { return mRevOffset; }
  void setBackgroundClicked() { mBackgroundClicked = true; }
  bool wasBackgroundClicked() const { return mBackgroundClicked; }

  /// Where a list of rowsHeight pixels goes for a control at controlTop (canvas y) controlHeight pixels high on a
  /// canvas canvasHeight pixels high, with margin pixels of scroll border and child margins.
  static Placement placeList(S32 canvasHeight, S32 controlTop, S32 controlHeight, S32 rowsHeight, S32 margin);
  /// The entry index a list row stands for: rows of a list last opened reversed count back from revOffset.
  static S32 rowToIndex(S32 row, S32 revOffset) { return (revOffset >= row && row != -1) ? revOffset - row : row; }
  /// Reads an "R G B" colour (missing parts 0, alpha 255).
  static ColorI parseColor(const char* text);
  /// The number of tab-separated fields (an empty text has none) and one field.
  static U32 fieldCount(const char* text);
  static std::string field(const char* text, U32 index);

protected:
  /// Fills the list in reverse order and selects the current entry's mirrored row.
  void reverseList(GuiPopUpTextListBase* list);
  /// Pops the background and deletes the three list controls once the event in progress is over.
  void dismissList();
  /// Builds the list controls of the given classes; false when that failed.
  bool buildList(GuiPopUpTextListBase* list, GuiPopUpBackgroundBase* background);
  void showText(const char* text);
  /// The script callback when the object has it.
  void callIfMethod(const char* name, const char* a = nullptr, const char* b = nullptr);
  /// A colour box 15 x 10 filled with the colour and outlined in black.
  static void drawColorBox(const Point2I& at, const ColorI& color);

  bool mBackgroundClicked = false;
  SimObjectPtr<GuiPopUpTextListBase> mTextList;
  SimObjectPtr<GuiScrollCtrl> mScrollCtrl;
  SimObjectPtr<GuiPopUpBackgroundBase> mBackground;
  std::vector<PopUpEntry> mEntries;
  std::vector<PopUpScheme> mSchemes;
  S32 mSelIndex = -1;
  S32 mMaxPopupHeight = 200;
  S32 mRevOffset = 0;
  bool mIsOpen = false;
  bool mReplaceText = false;
  bool mMouseOver = false;
  bool mRenderScrollInNA = false;
  bool mReverseTextList = false;
  StringTableEntry mBitmapName;
  Point2I mBitmapBounds{16, 16};
  TextureHandle mTextureNormal;
  TextureHandle mTextureDown;
};
