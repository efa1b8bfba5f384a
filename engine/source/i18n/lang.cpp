/*
 * Keeps translated strings in numbered lists and serves them to engine code and console script. A
 * LangTable owns its LangFile objects and uses their position in its vector as the language id.
 * Adding a language by file name stores the path; the strings are read by activate when the
 * language is made default or current, and a file-backed one that is neither is freed when
 * replaced. Lookup asks the current language first and then the default, so both must stay loaded.
 * Names, paths and strings are heap copies belonging to their LangFile.
 */
#include "i18n/lang.h"

#include "console/console.h"
#include "core/resManager.h"
#include "core/stream.h"

#include <cctype>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(LangTable);

namespace {

// Null stays null, so a missing name remains distinct from an empty one. The caller owns the
// result and must release it with delete[].
char* copyText(const char* text)
{
  if (!text)
    return nullptr;
  const size_t length = std::strlen(text);
  char* copy = new char[length + 1];
  std::memcpy(copy, text, length + 1);
  return copy;
}

/// The core table; clears itself when the table is deleted.
SimObjectPtr<LangTable>& coreTable()
{
  // A function-local static is built on the first call, so use during static initialisation does
  // not depend on file order.
  static SimObjectPtr<LangTable> table;
  return table;
}

// For the log lines below: a language may lack a name or a file, and a null must not reach a %s.
const char* orEmpty(const char* text)
{
  return text ? text : "";
}

} // namespace

//---------------------------------------------------------------------------------------------------------------
// LangFile

LangFile::LangFile(const char* languageName) : mLangName(copyText(languageName)) {}

LangFile::~LangFile()
{
  freeStrings();
  delete[] mLangName;
  delete[] mLangFile;
}

// Emptying the list also makes isLoaded false, which is what lets activate read the file again.
void LangFile::freeStrings()
{
  for (U32 i = 0; i < mStrings.size(); i++)
    delete[] mStrings[i];
  mStrings.clear();
}

// The old strings go first, so a null stream leaves an empty list and still returns true. The
// bytes 2 'H' 'i' 0 give id 0 "Hi" and id 1 "".
bool LangFile::load(Stream* stream)
{
  freeStrings();
  if (!stream)
    return true;
  // Room for the longest string a length byte can announce, 255 bytes, plus the terminator.
  char text[256];
  for (;;) {
    U8 length = 0;
    if (!stream->read(length))
      break; // the end of the file
    // A zero length skips the read but still adds an entry, which keeps the ids of later strings
    // in step with the file.
    if (length && !stream->read(U32(length), text))
      break; // a string cut short by the end is dropped
    text[length] = 0;
    addString(text);
  }
  return true;
}

// True means that the stream opened, not that it held strings. After an empty file isLoaded stays
// false, and the next activate reads it again.
bool LangFile::load(const char* fileName)
{
  ResManager* resources = ResManager::get();
  if (!resources || !fileName)
    return false;
  Stream* stream = resources->openStream(fileName);
  if (!stream)
    return false;
  load(stream);
  resources->closeStream(stream);
  return true;
}

// Strings added through addString count as loaded, so a language built in memory needs no file.
bool LangFile::activate()
{
  if (isLoaded())
    return true;
  if (!mLangFile)
    return false;
  return load(mLangFile);
}

// Without a file the strings could not be restored, so such a language keeps them.
void LangFile::deactivate()
{
  if (mLangFile && isLoaded())
    freeStrings();
}

// Null is stored as an empty string, so a null from getString means only that the id is out of
// range.
U32 LangFile::addString(const char* text)
{
  mStrings.push_back(copyText(text ? text : ""));
  return mStrings.size() - 1;
}

// The pointer is valid until the strings are freed by deactivate, a new load or destruction.
const char* LangFile::getString(S32 id) const
{
  if (id < 0 || U32(id) >= mStrings.size())
    return nullptr;
  return mStrings[U32(id)];
}

void LangFile::setLangName(const char* name)
{
  delete[] mLangName;
  mLangName = copyText(name);
}

void LangFile::setLangFile(const char* fileName)
{
  delete[] mLangFile;
  mLangFile = copyText(fileName);
}

//---------------------------------------------------------------------------------------------------------------
// LangTable

LangTable::LangTable() = default;

LangTable::~LangTable()
{
  for (U32 i = 0; i < mLangTable.size(); i++)
    delete mLangTable[i];
  mLangTable.clear();
}

S32 LangTable::addLanguage(LangFile* language, const char* languageName)
{
  if (!language)
    return -1;
  if (languageName)
    language->setLangName(languageName);
  mLangTable.push_back(language);
  const S32 id = S32(mLangTable.size()) - 1;
  // Each slot is filled by the first language that activates; if one fails to load, the slot stays
  // -1 and the next language added is tried.
  if (mDefaultLang == -1)
    setDefaultLanguage(id);
  if (mCurrentLang == -1)
    setCurrentLanguage(id);
  return id;
}

// Checks only that the resource exists; a missing name is accepted and leaves the language
// unnamed.
S32 LangTable::addLanguage(const char* fileName, const char* languageName)
{
  ResManager* resources = ResManager::get();
  if (!fileName || !resources || !resources->find(fileName))
    return -1;
  LangFile* language = new LangFile(languageName);
  language->setLangFile(fileName);
  return addLanguage(language);
}

void LangTable::setDefaultLanguage(S32 id)
{
  // The new language is activated before the old one is released, so a failure leaves the previous
  // choice in place and loaded.
  if (!isValid(id) || !mLangTable[U32(id)]->activate())
    return;
  // The old default keeps its strings while it is current (or is the new default again).
  if (isValid(mDefaultLang) && mDefaultLang != mCurrentLang && mDefaultLang != id)
    mLangTable[U32(mDefaultLang)]->deactivate();
  mDefaultLang = id;
}

void LangTable::setCurrentLanguage(S32 id)
{
  if (!isValid(id) || !mLangTable[U32(id)]->activate())
    return;
  LangFile* language = mLangTable[U32(id)];
  Con::printf("Language %s [%s] activated.", orEmpty(language->getLangName()), orEmpty(language->getLangFile()));
  // The default must keep its strings for getString to fall back on. With default 0 and current 1,
  // switching to 2 frees 1; switching from 0 to 1 frees nothing.
  if (isValid(mCurrentLang) && mCurrentLang != id && mCurrentLang != mDefaultLang) {
    LangFile* previous = mLangTable[U32(mCurrentLang)];
    previous->deactivate();
    Con::printf("Language %s [%s] deactivated.", orEmpty(previous->getLangName()),
                orEmpty(previous->getLangFile()));
  }
  mCurrentLang = id;
}

// The fallback works per string: with 10 strings in the current language and 12 in the default, id
// 11 comes from the default. An empty string counts as found and does not fall back.
const char* LangTable::getString(S32 id) const
{
  if (id < 0)
    return nullptr;
  const char* text = nullptr;
  if (isValid(mCurrentLang))
    text = mLangTable[U32(mCurrentLang)]->getString(id);
  if (!text && isValid(mDefaultLang) && mDefaultLang != mCurrentLang)
    text = mLangTable[U32(mDefaultLang)]->getString(id);
  return text;
}

const char* LangTable::getLangName(S32 id) const
{
  return isValid(id) ? mLangTable[U32(id)]->getLangName() : nullptr;
}

// "core menu!!x" becomes "I18N::core_menu_x". A name too long for the buffer is cut, and the
// result is still true.
bool LangTable::makeVariableName(const char* name, char* buffer, U32 size)
{
  static const char prefix[] = "I18N::";
  // The prefix takes 6 bytes, so the smallest accepted size, 10, leaves 3 characters of the name
  // and the terminator.
  if (!buffer || size <= 9)
    return false;
  U32 used = U32(sizeof(prefix) - 1);
  std::memcpy(buffer, prefix, used);
  bool inRun = false;
  for (const char* p = name ? name : ""; *p && used + 1 < size; p++) {
    // The cast is needed because isalnum is undefined for negative char values.
    if (std::isalnum(static_cast<unsigned char>(*p))) {
      buffer[used++] = *p;
      inRun = false;
    } else if (!inRun) {
      buffer[used++] = '_';
      inRun = true;
    }
  }
  buffer[used] = 0;
  return true;
}

LangTable* LangTable::findByName(const char* name)
{
  char variable[256];
  if (!makeVariableName(name, variable, sizeof(variable)))
    return nullptr;
  const S32 id = Con::getIntVariable(variable);
  if (id <= 0)
    return nullptr;
  LangTable* table = nullptr;
  Sim::findObject(SimObjectId(id), table);
  return table;
}

LangTable* LangTable::getCoreTable()
{
  return coreTable();
}

void LangTable::setCoreTable(LangTable* table)
{
  coreTable() = table;
}

//---------------------------------------------------------------------------------------------------------------
// Console functions and methods

ConsoleFunction(getCoreLangTable, S32, 1, 1,
                "() Get the ID of the core language table\n@return The table's ID as an S32 value.")
{
  LangTable* table = LangTable::getCoreTable();
  return table ? S32(table->getId()) : 0;
}

ConsoleFunction(setCoreLangTable, void, 2, 2,
                "(LangTable) Sets the core language table to the one specified\n@param LangTable The desired "
                "language table object to set.\n@return No return value.")
{
  LangTable* table = nullptr;
  // An unknown object leaves the core table as it was.
  if (!Sim::findObject(argv[1], table)) {
    Con::errorf("setCoreLangTable - Unable to find LanTable '%s'", argv[1]);
    return;
  }
  LangTable::setCoreTable(table);
}

ConsoleMethod(LangTable, addLanguage, S32, 3, 4,
              "(string filename, [string languageName]) Adds the specified language to a table from file\n@param "
              "filename Filename of file containing language data\n@param languageName (Optional) Name of "
              "language\n@return The size of the language table or -1 on failure")
{
  char fileName[1024];
  // The expanded path is the one the language stores and loads from later.
  if (!Con::expandFilename(fileName, sizeof(fileName), argv[2]))
    return -1;
  return object->addLanguage(fileName, argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(LangTable, getString, const char*, 3, 3, "(string) ")
{
  const char* text = object->getString(Con::parseInt(argv[2]));
  if (!text)
    return "";
  // Script gets a copy, because switching languages can free the table's own string.
  char* buffer = Con::getReturnBuffer(U32(std::strlen(text) + 1));
  std::strcpy(buffer, text);
  return buffer;
}

ConsoleMethod(LangTable, setDefaultLanguage, void, 3, 3,
              "(int language) Sets the default language to the one specified\n@param language ID of the desired "
              "language\n@return No return value.")
{
  object->setDefaultLanguage(Con::parseInt(argv[2]));
}

ConsoleMethod(LangTable, setCurrentLanguage, void, 3, 3,
              "(int language) Sets the current language to the one specified\n@param language ID of the desired "
              "language\n@return No return value.")
{
  object->setCurrentLanguage(Con::parseInt(argv[2]));
}

ConsoleMethod(LangTable, getCurrentLanguage, S32, 2, 2, "() @return Returns the ID of the currentlt used language")
{
  // Stays -1 until some language has been activated as current.
  return object->getCurrentLanguage();
}

ConsoleMethod(LangTable, getLangName, const char*, 3, 3,
              "(int language) Returns the name of the langauge specified by the given ID\n@param language The ID of "
              "the desired language to check\n@return The name of the specified language, or the empty string on "
              "failure.")
{
  const char* name = object->getLangName(Con::parseInt(argv[2]));
  if (!name)
    return "";
  char* buffer = Con::getReturnBuffer(U32(std::strlen(name) + 1));
  std::strcpy(buffer, name);
  return buffer;
}

ConsoleMethod(LangTable, getNumLang, S32, 2, 2,
              "() Returns the number of currently stored languages\n@return The number of laguages as an integer")
{
  return S32(object->getNumLang());
}
