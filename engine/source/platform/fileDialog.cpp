// The file dialog objects: fields, the default-path rules, and Execute turning the dialog's answer into
// FileName or the files/fileCount fields.
#include "platform/fileDialog.h"

#include "console/console.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/stringTable.h"
#include "platform/platformFiles.h"
#include "platform/platformState.h"

#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(FileDialog);
IMPLEMENT_CONOBJECT(OpenFileDialog);
IMPLEMENT_CONOBJECT(SaveFileDialog);
IMPLEMENT_CONOBJECT(OpenFolderDialog);

namespace {

/// path made full against the current directory, without a trailing slash (except the root itself).
std::string fullPath(const char* path)
{
  char buffer[1024];
  Platform::makeFullPathName(path, buffer, sizeof(buffer));
  std::string full = buffer;
  while (full.size() > 1 && full.back() == '/')
    full.pop_back();
  return full;
}

/// Whether path is the directory base or lies below it.
bool isWithin(const std::string& path, const std::string& base)
{
  if (base.empty() || path.compare(0, base.size(), base) != 0)
    return false;
  return path.size() == base.size() || path[base.size()] == '/' || base == "/";
}

} // namespace

FileDialog::FileDialog()
  : mFlags(OpenDialog | MustExist), mFilters(StringTable::insert("")), mFileName(StringTable::insert("")),
    mDefaultFile(StringTable::insert("")), mTitle(StringTable::insert(""))
{
  const char* last = Con::getVariable("Tools::FileDialogs::LastFilePath");
  if (last && *last && Platform::isDirectory(last))
    mDefaultPath = StringTable::insert(last);
  else
    mDefaultPath = StringTable::insert(Platform::getCurrentDirectory());
}

void FileDialog::initPersistFields()
{
  Parent::initPersistFields();
  addField("Filters", TypeString, Offset(mFilters, FileDialog), "Pairs of description and pattern separated by |");
  addProtectedField("FileName", TypeString, Offset(mFileName, FileDialog), &setFileName, &defaultProtectedGetFn);
  addProtectedField("DefaultPath", TypeString, Offset(mDefaultPath, FileDialog), &setDefaultPath,
                    &defaultProtectedGetFn);
  addProtectedField("DefaultFile", TypeString, Offset(mDefaultFile, FileDialog), &setDefaultFile,
                    &defaultProtectedGetFn);
  // Written in lower case: field names are interned without regard to case, first spelling kept, and "title" is
  // a common dynamic field of scripts whose saved spelling must not change.
  addField("title", TypeString, Offset(mTitle, FileDialog), "The dialog's title");
  addProtectedField("ChangePath", TypeBool, Offset(mChangePathField, FileDialog), &setChangePath, &getChangePath);
}

bool FileDialog::setFileName(void*, const char*)
{
  // The result of the dialog; scripts read it only.
  return false;
}

bool FileDialog::setDefaultPath(void* object, const char* data)
{
  FileDialog* dialog = static_cast<FileDialog*>(object);
  if (!data || !*data)
    return false;
  const std::string path = fullPath(data);
  if (path.empty() || path.back() == ':')
  {
    Con::errorf("FileDialog - Invalid Default Path Specified!");
    return false;
  }
  // The resource manager learns of folders inside the game's own tree only: a default path such as "/" or a
  // home folder would have it catalogue everything below.
  if (ResourceManager && Platform::isDirectory(path.c_str()) &&
      isWithin(path, fullPath(Platform::getCurrentDirectory())) && path != fullPath(Platform::getCurrentDirectory()))
    ResourceManager->addPath(path.c_str());
  if (Platform::isDirectory(path.c_str()))
    dialog->mDefaultPath = StringTable::insert(path.c_str());
  return false;
}

bool FileDialog::setDefaultFile(void* object, const char* data)
{
  if (!data || !*data)
    return false;
  const std::string path = fullPath(data);
  if (!path.empty())
    static_cast<FileDialog*>(object)->mDefaultFile = StringTable::insert(path.c_str());
  return false;
}

bool FileDialog::setFlagField(void* object, const char* data, U8 flag)
{
  static_cast<FileDialog*>(object)->setFlag(flag, Con::parseBool(data));
  return false;
}

const char* FileDialog::getFlagField(void* object, U8 flag)
{
  return (static_cast<FileDialog*>(object)->mFlags & flag) ? "true" : "false";
}

Platform::FileDialogRequest FileDialog::makeRequest() const
{
  Platform::FileDialogRequest request;
  request.save = !(mFlags & OpenDialog) && (mFlags & SaveDialog);
  request.overwritePrompt = request.save && (mFlags & OverwritePrompt);
  request.multiple = (mFlags & OpenDialog) && (mFlags & MultipleFiles) && !(mFlags & FolderPicker);
  request.folder = (mFlags & FolderPicker) != 0;
  request.title = mTitle ? mTitle : "";
  request.defaultPath = mDefaultPath ? mDefaultPath : "";
  request.defaultFile = mDefaultFile ? mDefaultFile : "";

  // "Images|*.png;*.jpg|All files|*.*": description and pattern list in turns. A description without its
  // patterns is dropped.
  const std::string filters = mFilters ? mFilters : "";
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= filters.size() && !filters.empty())
  {
    const size_t bar = filters.find('|', start);
    parts.push_back(filters.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos)
      break;
    start = bar + 1;
  }
  for (size_t i = 0; i + 1 < parts.size(); i += 2)
    if (!parts[i + 1].empty())
      request.filters.emplace_back(parts[i], parts[i + 1]);
  return request;
}

bool FileDialog::Execute()
{
  const Platform::FileDialogRequest request = makeRequest();
  std::vector<std::string> paths;
  PlatformState& state = PlatformState::get();
  state.menuActive = true;
  const S32 result = Platform::runFileDialog(request, paths);
  state.menuActive = false;
  if (result != Platform::FileDialogChosen || paths.empty())
    return false;

  if (request.folder)
  {
    if (!acceptFolder(paths[0]))
      return false;
    mFileName = StringTable::insert(paths[0].c_str());
  }
  else if (request.multiple)
  {
    const StringTableEntry files = StringTable::insert("files");
    char index[16];
    for (size_t i = 0; i < paths.size(); ++i)
    {
      std::snprintf(index, sizeof(index), "%u", unsigned(i));
      setDataField(files, index, paths[i].c_str());
    }
    std::snprintf(index, sizeof(index), "%u", unsigned(paths.size()));
    setDataField(StringTable::insert("fileCount"), nullptr, index);
  }
  else
    mFileName = StringTable::insert(paths[0].c_str());

  if (mFlags & ChangePath)
  {
    // The working directory follows the choice: the folder itself, or the folder of the (first) file.
    std::string folder = paths[0];
    if (!request.folder)
    {
      const size_t slash = folder.rfind('/');
      folder = slash == 0 ? "/" : folder.substr(0, slash);
    }
    Platform::setCurrentDirectory(folder.c_str());
  }
  return true;
}

OpenFileDialog::OpenFileDialog()
{
  mFlags = OpenDialog | MustExist;
}

void OpenFileDialog::initPersistFields()
{
  Parent::initPersistFields();
  addProtectedField("MustExist", TypeBool, Offset(mMustExistField, OpenFileDialog), &setMustExist, &getMustExist);
  addProtectedField("MultipleFiles", TypeBool, Offset(mMultipleFilesField, OpenFileDialog), &setMultipleFiles,
                    &getMultipleFiles);
}

SaveFileDialog::SaveFileDialog()
{
  mFlags = SaveDialog | OverwritePrompt;
}

void SaveFileDialog::initPersistFields()
{
  Parent::initPersistFields();
  addProtectedField("OverwritePrompt", TypeBool, Offset(mOverwritePromptField, SaveFileDialog), &setOverwritePrompt,
                    &getOverwritePrompt);
}

OpenFolderDialog::OpenFolderDialog() : mMustExistInDir(StringTable::insert(""))
{
  mFlags = OpenDialog | OverwritePrompt | FolderPicker;
}

void OpenFolderDialog::initPersistFields()
{
  Parent::initPersistFields();
  addField("fileMustExist", TypeString, Offset(mMustExistInDir, OpenFolderDialog),
           "A file that must be in the chosen folder");
}

bool OpenFolderDialog::acceptFolder(const std::string& folder) const
{
  if (!mMustExistInDir || !*mMustExistInDir)
    return true;
  // The system's folder picker cannot grey out its OK button, so a folder without the file is refused after.
  const std::string required = folder + "/" + mMustExistInDir;
  if (Platform::isFile(required.c_str()))
    return true;
  Con::warnf("OpenFolderDialog - the chosen folder %s does not hold %s.", folder.c_str(), mMustExistInDir);
  return false;
}

ConsoleMethod(FileDialog, Execute, bool, 2, 2, "()")
{
  return object->Execute();
}
