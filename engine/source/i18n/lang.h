// Language tables: the translations of the program's texts. A LangTable holds several languages, each a numbered
// list of strings loaded from a language file, with a current language and a default one to fall back on.
// Languages are loaded lazily: adding one only records its file; making it current or default loads it, and
// replacing it frees its strings again.
//
// A language file is a plain sequence of strings, each a length byte and that many bytes, up to the end of the
// file; the first string has id 0.
#pragma once

#include "console/simBase.h"

class Stream;

class LangFile
{
public:
  explicit LangFile(const char* languageName = nullptr);
  ~LangFile();
  LangFile(const LangFile&) = delete;
  LangFile& operator=(const LangFile&) = delete;

  /// Replaces the strings with those of the stream, read up to its end (a string cut short by the end is
  /// dropped). True.
  bool load(Stream* stream);
  /// Loads the named file through the resource manager; false when it cannot be opened.
  bool load(const char* fileName);
  /// Makes the strings available: true when they are there or could be loaded from the file.
  bool activate();
  /// Frees the strings of a language that can load them again from its file.
  void deactivate();

  /// Appends a copy of the text; its id.
  U32 addString(const char* text);
  /// The string of an id, or null for an id outside the list.
  const char* getString(S32 id) const;
  U32 getStringCount() const { return mStrings.size(); }
  bool isLoaded() const { return !mStrings.empty(); }

  void setLangName(const char* name);
  void setLangFile(const char* fileName);
  const char* getLangName() const { return mLangName; }
  const char* getLangFile() const { return mLangFile; }

private:
  void freeStrings();

  Vector<char*> mStrings;
  char* mLangName = nullptr;
  char* mLangFile = nullptr;
};

class LangTable : public SimObject
{
  typedef SimObject Parent;

public:
  LangTable();
  ~LangTable() override;
  DECLARE_CONOBJECT(LangTable);

  /// Appends a language (the table owns it from here); the first one becomes default and current. Its id.
  S32 addLanguage(LangFile* language, const char* languageName = nullptr);
  /// Appends the language of a file the resource manager knows; -1 when it does not.
  S32 addLanguage(const char* fileName, const char* languageName = nullptr);
  void setDefaultLanguage(S32 id);
  void setCurrentLanguage(S32 id);
  S32 getDefaultLanguage() const { return mDefaultLang; }
  S32 getCurrentLanguage() const { return mCurrentLang; }
  U32 getNumLang() const { return mLangTable.size(); }

  /// The current language's string of an id, else the default language's; null when neither has one.
  const char* getString(S32 id) const;
  /// The name of a language, or null.
  const char* getLangName(S32 id) const;

  /// The table named by the variable "I18N::<name>" (the name with every run of characters other than letters
  /// and digits made one "_"), or null.
  static LangTable* findByName(const char* name);
  /// The variable name findByName reads; false when the buffer cannot hold one.
  static bool makeVariableName(const char* name, char* buffer, U32 size);

  static LangTable* getCoreTable();
  static void setCoreTable(LangTable* table);

private:
  bool isValid(S32 id) const { return id >= 0 && U32(id) < mLangTable.size(); }

  Vector<LangFile*> mLangTable;
  S32 mDefaultLang = -1;
  S32 mCurrentLang = -1;
};
