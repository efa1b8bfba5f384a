// A list box of the file names directly inside one folder of the game that match a filter of wildcard
// expressions ("*.png *.jpg"; spaces or tabs between them, letter case aside). Names are shown as the folder
// holds them; names starting with a dot are hidden unless an expression starting with a dot matches them.
#pragma once

#include "gui/controls/guiListBoxCtrl.h"

class GuiDirectoryFileListCtrl : public GuiListBoxCtrl
{
  typedef GuiListBoxCtrl Parent;

public:
  GuiDirectoryFileListCtrl();
  DECLARE_CONOBJECT(GuiDirectoryFileListCtrl);

  bool onWake() override;
  void onMouseDown(const GuiEvent& event) override;

  /// The folder (relative to the game folder) and, when not empty, a new filter; false when it names no folder.
  bool setPath(const char* path, const char* filter);
  void setFilter(const char* filter);
  /// Lists the folder again.
  void update();
  /// Whether a file name passes the filter.
  static bool matchesFilter(const char* filter, const char* name);

  const std::string& getPath() const { return mPath; }
  const std::string& getFilter() const { return mFilter; }

private:
  std::string mPath;
  std::string mFilter;
};
