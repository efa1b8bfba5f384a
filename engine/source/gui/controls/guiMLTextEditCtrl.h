// The editable form of the markup text control: the same layout and drawing, plus a caret while it has the
// keyboard focus, typing, deletion, cut, copy and paste, and caret movement by line that keeps its column. The
// markup is edited as it stands: typed characters, tabs and newlines go into the text and the layout follows.
// Links do not react here.
#pragma once

#include "gui/controls/guiMLTextCtrl.h"

class GuiMLTextEditCtrl : public GuiMLTextCtrl
{
  typedef GuiMLTextCtrl Parent;

public:
  GuiMLTextEditCtrl();
  ~GuiMLTextEditCtrl() override;

  DECLARE_CONOBJECT(GuiMLTextEditCtrl);
  static void initPersistFields();

  /// The height is at least the parent's.
  void resize(const Point2I& newPosition, const Point2I& newExtent) override;
  void onRender(Point2I offset, const RectI& updateRect) override;
  bool onKeyDown(const GuiEvent& event) override;

private:
  /// Deletes the selected characters (both ends included) and puts the cursor where they began.
  void replaceSelection();
  void handleDeleteKeys(const GuiEvent& event);
  void handleMoveKeys(const GuiEvent& event);

  StringTableEntry mEscapeCommand;
};
