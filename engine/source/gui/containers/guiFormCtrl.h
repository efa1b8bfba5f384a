// A captioned panel holding exactly one content control below its caption bar, with an optional small menu bar in
// the caption's top left corner. The caption bar can drag the form within its parent; a caption too long for the
// bar is shortened with "..."; while the form has no content it shows "[none]". Its Content and ContentLibrary
// fields only name the content for scripts: the form loads nothing itself.
#pragma once

#include "core/resManager.h"
#include "dgl/gFont.h"
#include "gui/core/guiControl.h"

#include <string>

class GuiMenuBar;

class GuiFormCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  GuiFormCtrl();
  ~GuiFormCtrl() override;
  DECLARE_CONOBJECT(GuiFormCtrl);
  static void initPersistFields();

  bool onAdd() override;
  /// Takes the content (and the menu bar); a further control goes to the form's parent with a warning.
  void addObject(SimObject* object) override;
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onWake() override;
  void onSleep() override;
  void onMouseUp(const GuiEvent& event) override;
  void onMouseDown(const GuiEvent& event) override;
  void onMouseMove(const GuiEvent& event) override;
  void onMouseDragged(const GuiEvent& event) override;
  void onMouseEnter(const GuiEvent& event) override;
  void onMouseLeave(const GuiEvent& event) override;

  /// The menu bar made for "HasMenu", null without one.
  GuiMenuBar* getMenuBar() const;
  void setCaption(const char* caption);
  const char* getCaption() const { return mCaption; }
  bool isCaptionShortened() const { return mCaptionShortened; }
  /// The caption as drawn when it is shortened: the longest whole-character prefix that fits, with "...".
  const std::string& getShortCaption() const { return mShortCaption; }
  const Point2I& getThumbSize() const { return mThumbSize; }
  bool isMovingWindow() const { return mMouseMovingWin; }

private:
  /// Works out the shortened caption for the room the caption bar leaves.
  void fitCaption();

  StringTableEntry mCaption;
  StringTableEntry mContentLibrary;
  StringTableEntry mContent;
  bool mMovable = false;
  bool mHasMenu = false;

  bool mCaptionShortened = false;
  std::string mShortCaption;
  Point2I mThumbSize{20, 20};
  SimObjectPtr<GuiMenuBar> mMenuBar;
  bool mMouseMovingWin = false;
  bool mMouseOver = false;
  Point2I mMouseDownPosition{0, 0};
  RectI mOrigBounds;
  Resource<GFont> mFont;
};
