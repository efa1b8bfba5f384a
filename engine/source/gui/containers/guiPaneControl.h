// A panel with a caption bar over one content child: a click on the bar collapses the pane to the bar (the content
// hidden) or expands it to the extent it had, at once. The caption can come from the language table.
#pragma once

#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

class GuiPaneControl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiPaneControl();
  ~GuiPaneControl() override;

  DECLARE_CONOBJECT(GuiPaneControl);
  static void initPersistFields();

  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;

  /// The caption from the language table: the id is the integer value of the named variable (-1: nothing).
  virtual void setCaptionID(const char* variableName);
  virtual void setCaptionID(S32 id);

  /// Collapses to the caption bar or expands to the remembered extent; nothing without a child, when the pane
  /// is not collapsable, or when it already is in that state.
  void setCollapsed(bool collapsed);
  bool isCollapsed() const { return mCollapsed; }
  bool isDepressed() const { return mDepressed; }
  const Point2I& getThumbSize() const { return mThumbSize; }
  StringTableEntry getCaption() const { return mCaption; }

protected:
  bool inCaptionBar(const GuiEvent& event);

  StringTableEntry mCaption;
  StringTableEntry mCaptionID;
  bool mCollapsable = true;
  bool mBarBehindText = true;

  bool mCollapsed = false;
  Point2I mExpandedExtent;
  Point2I mThumbSize;
  bool mMouseOver = false;
  bool mDepressed = false;
  Resource<GFont> mFont;
};
