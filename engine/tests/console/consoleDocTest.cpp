// The documentation dump: argument lists and documentation taken from usage texts, group markers, script and
// engine parts left out on request, and members declared in a class's documentation.
#include "console/consoleInternal.h"
#include "console/simTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the text that the console's documentation dump prints for functions, classes, groups and
// fields. A test registers commands, script or documentation text, then dump() runs the named dump
// function with two switches, script first and engine second, and returns the printed lines.
// hasRun() looks for lines that must follow each other, has() for one line anywhere. Registration
// has to come before the dump, because the result is a copy of what that one call printed.
S32 intCommand(SimObject*, S32, const char**) { return 0; }
void voidCommand(SimObject*, S32, const char**) {}

class ConsoleDocTest : public SimTest
{
protected:
  static std::vector<std::string> dump(const char* function, const char* dumpScript = "1", const char* dumpEngine = "1")
  {
    // The capture must exist before the call so that it records the output. The returned vector is
    // built before the capture is destroyed.
    ConsoleCapture capture;
    call(function, dumpScript, dumpEngine);
    return ConsoleCapture::lines();
  }
  /// Whether `expected` appears in `lines` as consecutive lines.
  static bool hasRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
  {
    // An empty `expected` would match any dump that printed something, so pass at least one line.
    return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
  }
  static bool has(const std::vector<std::string>& lines, const std::string& line)
  {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(ConsoleDocTest, NativeFunctionLine)
{
  // The leading parentheses become the argument list and the rest the comment. The space after ")"
  // is kept, hence two spaces before "Adds.". The count of 3 covers the function name plus a and
  // b.
  Con::addCommand(nullptr, "docAdd", &intCommand, "(int a, int b) Adds.", 3, 3);
  const auto lines = dump("dumpConsoleFunctions");
  EXPECT_TRUE(hasRun(lines, {"   /*!  Adds. */", "   virtual int docAdd(int a, int b) {}"}));
  EXPECT_EQ(lines.front(), "namespace Global {");
  EXPECT_EQ(lines.back(), "");
}

TEST_F(ConsoleDocTest, ArgumentsFromUsage)
{
  Namespace::find(StringTable::insert("DocForms"));
  Con::linkNamespaces("SimObject", "DocForms");
  // Text up to the closing parenthesis is dropped when it is only the command's name, with or
  // without "obj." before it. Parentheses in the middle of a sentence are no argument list, so
  // "plain" keeps its whole text as comment. An unclosed list yields neither arguments nor
  // comment.
  const struct
  {
    const char* name;
    const char* usage;
    std::vector<std::string> printed;
  } cases[] = {
    {"dotted", "obj.dotted(a, b) Does it.", {"   /*!  Does it. */", "   virtual void dotted(a, b) {}"}},
    {"named", "  named( x ) Named.", {"   /*!  Named. */", "   virtual void named( x ) {}"}},
    {"plain", "No list (here) at all", {"   /*! No list (here) at all */", "   virtual void plain() {}"}},
    {"hidden", "(a); not for the reader", {"   virtual void hidden(a) {}"}},
    {"bare", nullptr, {"   virtual void bare() {}"}},
    {"unclosed", "(a, b", {"   virtual void unclosed() {}"}},
  };
  for (const auto& c : cases)
    Con::addCommand("DocForms", c.name, &voidCommand, c.usage, 2, 2);

  const auto lines = dump("dumpConsoleClasses");
  EXPECT_TRUE(has(lines, "class  DocForms : public SimObject {"));
  for (const auto& c : cases)
    EXPECT_TRUE(hasRun(lines, c.printed)) << c.name;
  // The run for "hidden" holds only the function line, so a comment printed above it would go
  // unnoticed without this check.
  EXPECT_FALSE(has(lines, "   /*! ; not for the reader */"));
}

TEST_F(ConsoleDocTest, GroupMarkersOpenAndClose)
{
  Namespace::find(StringTable::insert("DocGroups"));
  Con::markCommandGroup("DocGroups", "Tools", "Things to use.");
  Con::addCommand("DocGroups", "hammer", &voidCommand, "() Hits.", 2, 2);
  Con::markCommandGroup("DocGroups", "Tools");

  const auto lines = dump("dumpConsoleClasses");
  // Entries print newest first: the closing marker meets the toggle first, and the pair still frames the entry.
  EXPECT_TRUE(hasRun(lines, {"class  DocGroups {", "  public:", "", "   /*! @name Tools", "   ",
                             "   Things to use.", "   @{ */", "   /*!  Hits. */", "   virtual void hammer() {}",
                             "   /// @}", "", "};"}));
}

TEST_F(ConsoleDocTest, ScriptOrEngineOnly)
{
  Con::evaluate("function DocScripted::go(%this) {} function docGlobalScript() {}");
  auto lines = dump("dumpConsoleClasses", "1", "0");
  EXPECT_TRUE(has(lines, "class  DocScripted {"));
  // Script functions print "Script" as their return type and no arguments: go(%this) comes out as
  // go().
  EXPECT_TRUE(has(lines, "   virtual Script go() {}"));
  EXPECT_FALSE(has(lines, "class  SimObject {")) << "no script functions there";
  EXPECT_FALSE(has(lines, "   bool canSaveDynamicFields;")) << "fields are the engine's";

  lines = dump("dumpConsoleClasses", "0", "1");
  EXPECT_TRUE(has(lines, "class  SimObject {"));
  EXPECT_TRUE(hasRun(lines, {"   /*!", "    */", "   bool canSaveDynamicFields;"}));
  EXPECT_FALSE(has(lines, "class  DocScripted {"));

  lines = dump("dumpConsoleFunctions", "0", "1");
  EXPECT_FALSE(has(lines, "   virtual Script docGlobalScript() {}"));
  lines = dump("dumpConsoleFunctions", "1", "0");
  EXPECT_TRUE(has(lines, "   virtual Script docGlobalScript() {}"));
  EXPECT_FALSE(has(lines, "   virtual bool isQueueRegistered(queueName) {}"));
}

TEST_F(ConsoleDocTest, MembersFromClassDocumentation)
{
  Namespace* ns = Namespace::find(StringTable::insert("DocMembers"));
  Con::addCommand("DocMembers", "poke", &voidCommand, "() Pokes.", 2, 2);
  // A field paragraph reads type, name, then text that may run over several lines. The last one
  // breaks off after a single word, so no member comes from it.
  ns->mUsage = "A class with members.\n@field int count How many there are.\n   More on count.\n@note Kept.\n"
               "@field broken\nafter\n";

  const auto lines = dump("dumpConsoleClasses", "1", "1");
  // Field paragraphs stay out of the class comment, up to the next tag.
  EXPECT_TRUE(hasRun(lines, {"/*!", "A class with members.", "@note Kept.", " */", "class  DocMembers {"}));
  // The field's text is one printed entry with line breaks inside it, not two entries. The closing
  // brace directly after count shows that no other member follows.
  EXPECT_TRUE(hasRun(lines, {"   /*!", "   How many there are.\n   More on count.\n", "    */", "   int count;", "};"}));
  EXPECT_FALSE(has(lines, "   broken\nafter;"));
}

TEST_F(ConsoleDocTest, FieldsInTheirGroups)
{
  const auto lines = dump("dumpConsoleClasses", "0", "1");
  // A field without documentation still prints an empty comment pair, while parentGroup adds its
  // text and a blank line inside that pair.
  EXPECT_TRUE(hasRun(lines, {"", "   /*! @name SimBase", "   @{ */", "   /*!", "    */", "   bool canSaveDynamicFields;",
                             "   /*!", "    */", "   string internalName;", "   /*!",
                             "   Group hierarchy parent of the object.", "   ", "    */", "   SimObjectPtr parentGroup;",
                             "   /// @}", ""}));
}

} // namespace
