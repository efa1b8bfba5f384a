/*
 * Lists the regular files of one folder under the game folder, filtered by wildcard masks. setPath
 * checks and stores the folder, setFilter stores the masks, and both end in update, which rebuilds
 * the rows from mPath and mFilter. Folders inside the listed one are not shown or entered. The
 * console methods at the end hand paths and masks in and selected names out.
 */
#include "gui/controls/guiDirectoryFileListCtrl.h"

#include "console/console.h"
#include "core/findMatch.h"
#include "platform/platformFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

IMPLEMENT_CONOBJECT(GuiDirectoryFileListCtrl);

GuiDirectoryFileListCtrl::GuiDirectoryFileListCtrl()
{
  mFilter = "*.*";
}

// Tries the masks, separated by spaces or tabs, from left to right and accepts the name at the
// first match. A filter that is empty or all blanks holds no mask, so it matches nothing.
bool GuiDirectoryFileListCtrl::matchesFilter(const char* filter, const char* name)
{
  if (!filter || !name)
    return false;
  const bool hidden = name[0] == '.';
  const char* p = filter;
  while (*p)
  {
    while (*p == ' ' || *p == '\t')
      ++p;
    if (!*p)
      break;
    const char* start = p;
    while (*p && *p != ' ' && *p != '\t')
      ++p;
    const std::string expression(start, size_t(p - start));
    // A name starting with a dot is tested only against masks that also start with one: with "*.cs
    // .*", the name ".prefs" skips the first mask and is tried against the second.
    if (hidden && expression[0] != '.')
      continue;
    if (FindMatch::isMatch(expression.c_str(), name, false))
      return true;
  }
  return false;
}

bool GuiDirectoryFileListCtrl::setPath(const char* path, const char* filter)
{
  if (!path)
    return false;
  char expanded[512];
  if (!Con::expandFilename(expanded, sizeof expanded, path))
    return false;
  // Folders are named from the game folder, with or without a leading slash.
  const std::string base = Platform::getCurrentDirectory();
  // Built by appending: GCC 12 misreads std::string's operator+ on a literal as overlapping copies (-Wrestrict).
  std::string full = base;
  if (expanded[0] != '/')
    full += '/';
  full += expanded;
  // Trailing slashes go, but a lone "/" is kept, so the path never becomes empty.
  while (full.size() > 1 && full.back() == '/')
    full.pop_back();

  // The list stays inside the game folder.
  std::error_code error;
  // Both paths are made canonical first, so ".." parts and symbolic links are resolved before the
  // comparison.
  const std::filesystem::path root = std::filesystem::weakly_canonical(base, error);
  const std::filesystem::path target = std::filesystem::weakly_canonical(full, error);
  if (error)
    return false;
  auto rootPart = root.begin();
  auto targetPart = target.begin();
  // Compares whole path components, not characters: with root /game, /game/data passes, while
  // /gamedata fails although its text begins with /game.
  for (; rootPart != root.end(); ++rootPart, ++targetPart)
    if (targetPart == target.end() || *rootPart != *targetPart)
      return false;
  if (!Platform::isDirectory(full.c_str()) && !Platform::hasSubDirectory(full.c_str()))
    return false;

  // Members change only after the checks have passed, so a refused path leaves the old folder,
  // filter and rows in place.
  mPath = full;
  // An empty filter here keeps the current masks, unlike setFilter, where it empties the list.
  if (filter && *filter)
    mFilter = filter;
  update();
  return true;
}

void GuiDirectoryFileListCtrl::setFilter(const char* filter)
{
  mFilter = filter ? filter : "";
  // Before a folder has been set this only clears the rows; the stored masks take effect at the
  // next setPath that brings none of its own.
  update();
}

void GuiDirectoryFileListCtrl::update()
{
  clearItems();
  if (mPath.empty())
    return;
  // The folder's own names, letter case kept.
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads keep the walk from throwing on file system errors; a failure ends the
  // loop and the names gathered so far are still listed.
  for (std::filesystem::directory_iterator it(mPath, error), end; !error && it != end; it.increment(error))
  {
    // A separate code per entry, so one whose type can't be read is skipped without ending the
    // walk.
    std::error_code typeError;
    if (it->is_regular_file(typeError))
      names.push_back(it->path().filename().string());
  }
  // Directory iteration has no defined order. The sort compares bytes, so "Zed.cs" comes before
  // "alpha.cs".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    if (matchesFilter(mFilter.c_str(), name.c_str()))
      insertItem(getItemCount(), name.c_str());
}

bool GuiDirectoryFileListCtrl::onWake()
{
  const WakeCheck wake(this);
  if (!Parent::onWake())
    return false;
  if (!wake.held())
    return true;
  // Each wake goes back to the game folder and "*.*", replacing a folder or filter set earlier.
  setPath("/", "*.*");
  return true;
}

void GuiDirectoryFileListCtrl::onMouseDown(const GuiEvent& event)
{
  SimObjectPtr<GuiDirectoryFileListCtrl> self(this);
  Parent::onMouseDown(event);
  // The base handles the click first, so the selection is up to date when the script's
  // onDoubleClick runs; self is null if that handling deleted the control.
  if (self && event.mouseClickCount == 2 && isMethod("onDoubleClick"))
    Con::executef(this, 1, "onDoubleClick");
}

//---------------------------------------------------------------------------------------------------------------
// Console methods

ConsoleMethod(GuiDirectoryFileListCtrl, setFilter, void, 3, 3,
              "([mask]) Set the current GuiDirectoryFileListCtrl filter.\n@param mask The filter to set (space "
              "separted values)\n@return No return value\n@note %obj.setFilter([mask space delimited])")
{
  object->setFilter(argv[2]);
}

ConsoleMethod(GuiDirectoryFileListCtrl, setPath, bool, 3, 4,
              "(path, [filter]) Directory to enumerate files from (without trailing slash)\n@param path The path of "
              "the directory.\n@param filter Optional filter\n@return Returns true on success, false otherwise.")
{
  return object->setPath(argv[2], argc > 3 ? argv[3] : "");
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFiles, const char*, 2, 2,
              "()\n @return Returns a word separated list of selected file(s)")
{
  std::string text;
  for (S32 index : object->getSelectedIndices()) {
    if (!text.empty())
      text += ' ';
    text += object->getItemText(index);
  }
  // The local string dies on return, so the text is copied with its terminator into a buffer from
  // the console.
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

ConsoleMethod(GuiDirectoryFileListCtrl, getSelectedFile, const char*, 2, 2,
              "()\n @return Returns the currently selected file name")
{
  const S32 index = object->getSelectedItem();
  if (index < 0)
    return "";
  const std::string text = object->getItemText(index);
  char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}
