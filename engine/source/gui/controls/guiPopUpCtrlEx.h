// The drop-down selector with headings: entries with the id -1 are categories that cannot be chosen and under
// which the other rows are indented, and "onHotTrackItem" reports the entry under the mouse while the list is open.
#pragma once

#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
  typedef GuiPopUpMenuBase Parent;

public:
  DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);
  static void initPersistFields();

  void buildListControls() override;
  /// A heading without a scheme is drawn in the profile's highlight font colour.
  bool getFontColor(ColorI& color, S32 id, bool selected, bool highlighted) const override;

private:
  [[maybe_unused]] bool mHotTrackItems = false; ///< the "hotTrackCallback" field, kept for scripts
};
