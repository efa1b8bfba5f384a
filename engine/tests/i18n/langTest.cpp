// Language files read from bytes laid out by hand, and the table's look-ups with ids and languages that do not
// exist.
#include "console/simTestSupport.h"
#include "core/memStream.h"
#include "i18n/lang.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

/// Loads a language from raw file bytes.
LangFile* loadBytes(std::vector<U8> bytes)
{
  // The caller owns the result: tests here either delete it or pass it to a table and leave it
  // alone afterwards.
  auto* language = new LangFile("Test");
  MemStream stream(U32(bytes.size()), bytes.data(), true, false);
  EXPECT_TRUE(language->load(&stream));
  return language;
}

std::vector<std::string> stringsOf(const LangFile& language)
{
  std::vector<std::string> out;
  // Ids stop at the count because getString answers null past it, and a std::string must not be
  // built from null.
  for (U32 i = 0; i < language.getStringCount(); i++)
    out.push_back(language.getString(S32(i)));
  return out;
}

class LangTableTest : public SimTest
{
};

TEST_F(LangTableTest, FileBytes)
{
  struct Case
  {
    const char* name;
    // Each string is a length byte followed by that many characters, without a terminator. When
    // the last length promises more than is left, as 5 before the three letters of "cut", that
    // string is dropped, the earlier ones stay and the load still succeeds.
    std::vector<U8> bytes;
    std::vector<std::string> strings;
  } cases[] = {
    {"two strings", {1, 'a', 1, 'b'}, {"a", "b"}},
    {"empty file", {}, {}},
    {"empty strings count", {0, 2, 'h', 'i', 0}, {"", "hi", ""}},
    {"last string cut short", {2, 'o', 'k', 5, 'c', 'u', 't'}, {"ok"}},
    {"length byte alone at the end", {1, 'x', 9}, {"x"}},
    {"longest string", {}, {std::string(255, 'z')}},
  };
  // Filled by index, so the longest-string row has to stay at 5 when cases are added. 255 is the
  // most a length byte can hold.
  cases[5].bytes.push_back(255);
  cases[5].bytes.insert(cases[5].bytes.end(), 255, 'z');

  for (const Case& c : cases) {
    LangFile* language = loadBytes(c.bytes);
    EXPECT_EQ(stringsOf(*language), c.strings) << c.name;
    EXPECT_EQ(language->getString(-1), nullptr) << c.name;
    // For the empty file this is id 0.
    EXPECT_EQ(language->getString(S32(c.strings.size())), nullptr) << c.name;
    delete language;
  }
}

TEST_F(LangTableTest, LoadingReplacesTheStrings)
{
  LangFile* language = loadBytes({1, 'a', 1, 'b'});
  std::vector<U8> other = {3, 'n', 'e', 'w'};
  MemStream stream(U32(other.size()), other.data(), true, false);
  language->load(&stream);
  EXPECT_EQ(stringsOf(*language), std::vector<std::string>{"new"});
  delete language;
}

TEST_F(LangTableTest, LanguagesWithoutAFileStayLoaded)
{
  LangTable* table = make<LangTable>();
  EXPECT_EQ(table->getString(0), nullptr) << "no current language";
  EXPECT_EQ(table->getLangName(0), nullptr);

  // addLanguage returns the language's index; the first one that loads becomes both default and
  // current.
  EXPECT_EQ(table->addLanguage(loadBytes({5, 'f', 'i', 'r', 's', 't', 6, 's', 'e', 'c', 'o', 'n', 'd'}), "One"), 0);
  EXPECT_EQ(table->addLanguage(loadBytes({5, 'e', 'r', 's', 't', 'e'}), "Two"), 1);
  EXPECT_EQ(table->getDefaultLanguage(), 0);
  EXPECT_EQ(table->getCurrentLanguage(), 0);

  table->setCurrentLanguage(1);
  EXPECT_STREQ(table->getString(0), "erste");
  EXPECT_STREQ(table->getString(1), "second") << "falls back to the default";
  EXPECT_EQ(table->getString(2), nullptr);
  EXPECT_EQ(table->getString(-1), nullptr);
  // The smallest S32, written as a subtraction because 2147483648 does not fit an int before the
  // minus applies.
  EXPECT_EQ(table->getString(-2147483647 - 1), nullptr);

  // A language with no file cannot be reloaded, so it keeps its strings when it stops being current.
  table->setCurrentLanguage(0);
  // Leaves language 0 neither default nor current after the next switch. The new default has a
  // single string, so "second" below cannot come from the fallback and must have been kept by
  // language 0 itself.
  table->setDefaultLanguage(1);
  table->setCurrentLanguage(1);
  EXPECT_STREQ(table->getString(0), "erste");
  table->setCurrentLanguage(0);
  EXPECT_STREQ(table->getString(1), "second");
}

TEST_F(LangTableTest, LanguageThatCannotLoadIsNeverCurrent)
{
  LangTable* table = make<LangTable>();
  auto* missing = new LangFile("Missing");
  missing->setLangFile("no/such/file.lng");
  EXPECT_EQ(table->addLanguage(missing), 0);
  // The failed language still takes index 0, but -1 shows that nothing is current or default; the
  // next one that loads becomes current.
  EXPECT_EQ(table->getCurrentLanguage(), -1);
  EXPECT_EQ(table->getDefaultLanguage(), -1);
  EXPECT_EQ(table->getString(0), nullptr);
  EXPECT_EQ(table->addLanguage(loadBytes({2, 'o', 'k'}), "Loaded"), 1);
  EXPECT_EQ(table->getCurrentLanguage(), 1);
  EXPECT_STREQ(table->getString(0), "ok");
}

TEST_F(LangTableTest, FindByName)
{
  struct Case
  {
    const char* name;
    // A run of other characters becomes a single underscore: the four between the letters of "a --
    // b" give "a_b".
    const char* variable;
  } cases[] = {
    {"my table!", "I18N::my_table_"},
    {"plain", "I18N::plain"},
    {"a -- b", "I18N::a_b"},
    {"", "I18N::"},
    {"!!!", "I18N::_"},
  };
  char buffer[256];
  for (const Case& c : cases) {
    ASSERT_TRUE(LangTable::makeVariableName(c.name, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, c.variable) << c.name;
  }
  EXPECT_FALSE(LangTable::makeVariableName("x", buffer, 9));
  const std::string longName(1000, 'q');
  ASSERT_TRUE(LangTable::makeVariableName(longName.c_str(), buffer, sizeof(buffer)));
  // A long name is cut to fit: 6 characters of prefix, 249 letters and the terminator fill the 256
  // bytes.
  EXPECT_EQ(std::string(buffer).size(), 255u);

  LangTable* table = make<LangTable>();
  Con::setIntVariable("$I18N::my_table_", S32(table->getId()));
  EXPECT_EQ(LangTable::findByName("my table!"), table);
  // The id of an existing object of another type, so finding the object is not enough; its type
  // has to match.
  Con::setIntVariable("$I18N::other", S32(Sim::getRootGroup()->getId()));
  EXPECT_EQ(LangTable::findByName("other"), nullptr) << "not a LangTable";
  EXPECT_EQ(LangTable::findByName("unset"), nullptr);
}

} // namespace

namespace {

// The seed inputs of the language-file fuzz target, checked to load whole. With VORANT_FUZZ_SEEDS_OUT set to a
// folder they are also written to <folder>/langFile:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='LangFileSeeds.*'
TEST(LangFileSeeds, LoadWhole)
{
  struct Seed
  {
    const char* name;
    std::vector<std::string> strings;
  } seeds[] = {
    {"menu.lng", {"New Game", "Load Game", "Options", "Quit"}},
    {"empties.lng", {"", "between", ""}},
    {"long.lng", {std::string(255, 'w'), "short"}},
  };
  for (const Seed& seed : seeds) {
    std::vector<U8> bytes;
    for (const std::string& text : seed.strings) {
      // The cast holds for at most 255 characters; a seed of 256 would write a length of 0.
      bytes.push_back(U8(text.size()));
      bytes.insert(bytes.end(), text.begin(), text.end());
    }
    LangFile* language = loadBytes(bytes);
    EXPECT_EQ(stringsOf(*language), seed.strings) << seed.name;
    delete language;

    if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT"); out && *out) {
      const std::filesystem::path folder = std::filesystem::path(out) / "langFile";
      std::filesystem::create_directories(folder);
      // Binary mode matters because a length byte of 10 equals a newline, which text mode may
      // expand on some platforms.
      std::ofstream file(folder / seed.name, std::ios::binary | std::ios::trunc);
      file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
}

} // namespace
