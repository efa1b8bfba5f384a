// The scroll container as the controls inside it see it: a control that lists cells or lines asks its parent, when
// that is a scroll container, to bring a rectangle of the scrolled content into view.
//
// Only this interface exists yet: the container with its bars, arrows and thumbs is built on this class, and it
// is not a script class until then, so no script makes one and a control's parent is never one.
#pragma once

#include "gui/core/guiControl.h"

class GuiScrollCtrl : public GuiControl
{
  typedef GuiControl Parent;

public:
  /// Scrolls so that the rectangle (in the scrolled content's coordinates) becomes visible.
  virtual void scrollRectVisible(RectI rect) { (void)rect; }
};
