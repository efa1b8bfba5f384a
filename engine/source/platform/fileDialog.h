// File dialogs for scripts: FileDialog and its open, save and folder variants. Their fields configure the
// system's dialog; Execute shows it modally and stores the chosen path (or paths) back into the object.
#pragma once

#include "console/simBase.h"
#include "platform/platformDialogs.h"

class FileDialog : public SimObject
{
  typedef SimObject Parent;

public:
  enum Flags : U8
  {
    OpenDialog = 1,
    SaveDialog = 2,
    OverwritePrompt = 4,
    MustExist = 8,
    MultipleFiles = 16,
    ChangePath = 32,
    FolderPicker = 64,
  };

  FileDialog();
  DECLARE_CONOBJECT(FileDialog);
  static void initPersistFields();

  /// Shows the dialog; true when the user chose something (the result fields are then set).
  virtual bool Execute();

  /// The dialog request the fields describe.
  Platform::FileDialogRequest makeRequest() const;

  U8 getFlags() const { return mFlags; }
  void setFlag(U8 flag, bool on) { mFlags = U8(on ? (mFlags | flag) : (mFlags & ~flag)); }

protected:
  static bool setDefaultPath(void* object, const char* data);
  static bool setDefaultFile(void* object, const char* data);
  static bool setFileName(void* object, const char* data);
  static bool setFlagField(void* object, const char* data, U8 flag);
  static const char* getFlagField(void* object, U8 flag);
  static bool setChangePath(void* object, const char* data) { return setFlagField(object, data, ChangePath); }
  static const char* getChangePath(void* object, const char*) { return getFlagField(object, ChangePath); }

  /// Whether a chosen folder may be taken (the folder picker's required file).
  virtual bool acceptFolder(const std::string&) const { return true; }

  U8 mFlags;
  const char* mFilters;
  StringTableEntry mFileName;
  StringTableEntry mDefaultPath;
  StringTableEntry mDefaultFile;
  const char* mTitle;
  bool mChangePathField = false; // storage the bool field names; the flag holds the value
};

class OpenFileDialog : public FileDialog
{
  typedef FileDialog Parent;

public:
  OpenFileDialog();
  DECLARE_CONOBJECT(OpenFileDialog);
  static void initPersistFields();

protected:
  static bool setMustExist(void* object, const char* data) { return setFlagField(object, data, MustExist); }
  static const char* getMustExist(void* object, const char*) { return getFlagField(object, MustExist); }
  static bool setMultipleFiles(void* object, const char* data) { return setFlagField(object, data, MultipleFiles); }
  static const char* getMultipleFiles(void* object, const char*) { return getFlagField(object, MultipleFiles); }
  bool mMustExistField = false;
  bool mMultipleFilesField = false;
};

class SaveFileDialog : public FileDialog
{
  typedef FileDialog Parent;

public:
  SaveFileDialog();
  DECLARE_CONOBJECT(SaveFileDialog);
  static void initPersistFields();

protected:
  static bool setOverwritePrompt(void* object, const char* data)
  {
    return setFlagField(object, data, OverwritePrompt);
  }
  static const char* getOverwritePrompt(void* object, const char*) { return getFlagField(object, OverwritePrompt); }
  bool mOverwritePromptField = false;
};

class OpenFolderDialog : public OpenFileDialog
{
  typedef OpenFileDialog Parent;

public:
  OpenFolderDialog();
  DECLARE_CONOBJECT(OpenFolderDialog);
  static void initPersistFields();

protected:
  bool acceptFolder(const std::string& folder) const override;
  const char* mMustExistInDir;
};
