// The text form of objects (what save and FileObject.writeObject write), saving into files, and dump.
#include "component/behaviors/behaviorComponent.h"
#include "console/simTestSupport.h"
#include "core/memStream.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Checks the script text an object writes for itself, the files save builds from that text, and
// the listing dump sends to the console. The tests build objects, turn them into strings here, and
// compare those with literals byte for byte, so indentation, field order and the \r\n line ends
// all count. The object writes into a fixed 16384-byte string through a memory stream, and the
// final stream position gives the length to keep, so longer text would not fit. Save tests use the
// two file helpers below instead.
std::string textOf(SimObject* object, U32 flags = 0, U32 tabStop = 0)
{
  std::string buffer(16384, '\0');
  MemStream stream(U32(buffer.size()), buffer.data(), false, true);
  object->write(stream, tabStop, flags);
  buffer.resize(stream.getPosition());
  return buffer;
}

// Binary mode keeps each \r\n as it is on disk, which the comparisons rely on. A file that cannot
// be opened reads as an empty string.
std::string fileText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The stream closes when the function returns, so the text is on
// disk before a following save reads it.
void writeFile(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
}

using TextFormTest = SimTest;
} // namespace

TEST_F(TextFormTest, PlainObjectsAndGroups)
{
  ScriptObject* plain = make<ScriptObject>();
  plain->setDataField(StringTable::insert("answer"), nullptr, "42");
  // Dynamic fields are indented one step of three spaces deeper than the object's own fields: six
  // spaces against three here.
  EXPECT_EQ(textOf(plain), "new ScriptObject() {\r\n"
                           "   canSaveDynamicFields = \"1\";\r\n"
                           "      answer = \"42\";\r\n"
                           "};\r\n");

  SimGroup* group = make<SimGroup>("Outer");
  ScriptObject* member = make<ScriptObject>("Inner", group);
  member->setDataField(StringTable::insert("zeta"), nullptr, "z");
  // Set after zeta but expected before it, so the written order is not the order of setting. The
  // newline and quotes must come out escaped, keeping the value on one line.
  member->setDataField(StringTable::insert("Alpha"), nullptr, "line\none \"quoted\"");
  member->setInternalName("in");
  EXPECT_EQ(textOf(group), "new SimGroup(Outer) {\r\n"
                           "   canSaveDynamicFields = \"1\";\r\n"
                           "\r\n"
                           "   new ScriptObject(Inner) {\r\n"
                           "      canSaveDynamicFields = \"1\";\r\n"
                           "      internalName = \"in\";\r\n"
                           "         Alpha = \"line\\none \\\"quoted\\\"\";\r\n"
                           "         zeta = \"z\";\r\n"
                           "   };\r\n"
                           "};\r\n");

  // Only selected objects: an unselected group still finds its selected members, at its own indentation.
  member->setSelected(true);
  // The expected line is exactly 30 characters: 3 of indentation for tab stop 1, 25 of text and 2
  // for the line end. The member gets no extra level, because its group's own lines are not
  // written.
  EXPECT_EQ(textOf(group, SimObject::SelectedOnly, 1).substr(0, 30), "   new ScriptObject(Inner) {\r\n");
  member->setSelected(false);
  EXPECT_EQ(textOf(group, SimObject::SelectedOnly), "");

  // No dynamic fields when the object says so.
  member->setCanSaveDynamicFields(false);
  EXPECT_EQ(textOf(member).find("zeta"), std::string::npos);
}

TEST_F(TextFormTest, NamesThatCouldChangeTheScriptAreMadeHarmless)
{
  ScriptObject* object = make<ScriptObject>();
  object->assignName("a) {}; quit(); new ScriptObject(b");
  // A field name that is not a plain identifier is left out altogether, whereas the object name
  // above is kept and quoted.
  object->setDataField(StringTable::insert("x = 1; quit(); y"), nullptr, "v");
  object->setDataField(StringTable::insert("ok_name2"), nullptr, "v");
  EXPECT_EQ(textOf(object), "new ScriptObject(\"a) {}; quit(); new ScriptObject(b\") {\r\n"
                            "   canSaveDynamicFields = \"1\";\r\n"
                            "      ok_name2 = \"v\";\r\n"
                            "};\r\n");
  // and the quoted name reads back as the same name
  Con::evaluate(textOf(object).c_str());
  // The copy was created while the original still existed under the same name. Removing the
  // original first means the lookup below can only find the copy.
  object->deleteObject();
  SimObject* back = Sim::findObject("a) {}; quit(); new ScriptObject(b");
  ASSERT_NE(back, nullptr);
  EXPECT_STREQ(back->getDataField(StringTable::insert("ok_name2"), nullptr), "v");
}

TEST_F(TextFormTest, ComponentsAndBehaviors)
{
  SimComponent* owner = make<SimComponent>("Holder");
  SimComponent* part = make<SimComponent>("Part");
  owner->addComponent(part);
  EXPECT_EQ(textOf(owner), "new SimComponent(Holder) {\r\n"
                           "   Enabled = \"1\";\r\n"
                           "   canSaveDynamicFields = \"1\";\r\n"
                           "\r\n"
                           "   // Note: This is a list of behaviors, not arbitrary SimObjects as in a SimGroup or SimSet.\r\n"
                           "\r\n"
                           "   new SimComponent(Part) {\r\n"
                           "      Enabled = \"1\";\r\n"
                           "      canSaveDynamicFields = \"1\";\r\n"
                           "   };\r\n"
                           "};\r\n");

  // The first instance has rate changed to 5, so its line holds template, field name and value
  // separated by tabs. The second keeps its default, so only the template name is written.
  Con::evaluate("new BehaviorTemplate(TextSpin); TextSpin.addBehaviorField(rate, \"\", \"float\", 1);"
                "new BehaviorComponent(Spinner);"
                "$b = TextSpin.createInstance(); $b.rate = 5; Spinner.addBehavior($b);"
                "Spinner.addBehavior(TextSpin.createInstance());");
  BehaviorComponent* spinner = nullptr;
  ASSERT_TRUE(Sim::findObject("Spinner", spinner));
  spinner->addComponent(make<SimComponent>()); // components of a behavior owner are not written
  EXPECT_EQ(textOf(spinner), "new BehaviorComponent(Spinner) {\r\n"
                             "   Enabled = \"1\";\r\n"
                             "   canSaveDynamicFields = \"1\";\r\n"
                             "   _behavior0 = \"TextSpin\trate\t5\";\r\n"
                             "   _behavior1 = \"TextSpin\";\r\n"
                             "};\r\n");
  // Spinner was created by script and not through make, so the test deletes it itself.
  Con::evaluate("Spinner.delete();");
}

TEST_F(TextFormTest, DynamicFieldNamedLikeAPersistentFieldIsLeftOut)
{
  ScriptObject* source = make<ScriptObject>();
  // A ScriptObject has no such field of its own, so this becomes a dynamic one. On the
  // SimComponent it collides with Enabled, though the case differs.
  source->setDataField(StringTable::insert("enabled"), nullptr, "dynamic");
  source->setDataField(StringTable::insert("other"), nullptr, "kept");
  SimComponent* target = make<SimComponent>();
  target->assignDynamicFieldsFrom(source);
  const std::string text = textOf(target);
  // The search is case-sensitive, so the canSaveDynamicFields line does not match.
  EXPECT_EQ(text.find("dynamic"), std::string::npos) << text;
  EXPECT_NE(text.find("other = \"kept\""), std::string::npos) << text;

  ConsoleCapture capture;
  target->dump();
  EXPECT_FALSE(capture.contains("dynamic"));
  EXPECT_TRUE(capture.contains("  other = \"kept\""));
}

TEST_F(TextFormTest, SaveReplacesTheBlockBetweenTheMarkersOnly)
{
  // Must be a writable array, since mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/vorant-textform-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/objects.cs";
  ScriptObject* object = make<ScriptObject>("Keeper");

  writeFile(path, "// head\r\n//--- OBJECT WRITE BEGIN ---\r\nold\r\n//--- OBJECT WRITE END ---\r\n// tail\n");
  ASSERT_TRUE(object->save(path.c_str()));
  // Lines outside the markers survive, but their ends are rewritten: the tail went in with \n and
  // comes back with \r\n.
  EXPECT_EQ(fileText(path), "// head\r\n//--- OBJECT WRITE BEGIN ---\r\n"
                            "new ScriptObject(Keeper) {\r\n   canSaveDynamicFields = \"1\";\r\n};\r\n"
                            "//--- OBJECT WRITE END ---\r\n// tail\r\n");
  EXPECT_STREQ(Con::getVariable("$DocRoot"), "");

  // a begin marker without an end marker loses what follows it
  writeFile(path, "// head\n//--- OBJECT WRITE BEGIN ---\nlost\n");
  ASSERT_TRUE(object->save(path.c_str()));
  // The end marker is written even though the old file had none, so the next save finds a complete
  // block.
  EXPECT_EQ(fileText(path), "// head\r\n//--- OBJECT WRITE BEGIN ---\r\n"
                            "new ScriptObject(Keeper) {\r\n   canSaveDynamicFields = \"1\";\r\n};\r\n"
                            "//--- OBJECT WRITE END ---\r\n");

  // When the new file cannot be written (here a file-size limit of 64 bytes, in a child process) the old one
  // stays as it was.
  writeFile(path, "// precious\r\n");
  // Empties the stdio buffers before the fork, otherwise the child would inherit pending output
  // and could print it a second time.
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills the process. Ignored, it lets the oversized write return an
    // error that save can report.
    std::signal(SIGXFSZ, SIG_IGN);
    // The object's text alone takes 28 + 32 + 4 = 64 bytes, so a marker line already pushes the
    // file over the limit.
    const rlimit limit = {64, 64};
    setrlimit(RLIMIT_FSIZE, &limit);
    // The exit code is 0 when save fails, as it should here. _exit ends the child at once, so it
    // never runs the rest of the test or the exit handlers.
    _exit(object->save(path.c_str()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The exit status means something only after a normal exit, so a child killed by a signal fails
  // this check too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not report its failure";
  EXPECT_EQ(fileText(path), "// precious\r\n");

  // The file goes first because rmdir removes only empty directories.
  std::remove(path.c_str());
  rmdir(dir);
}

TEST_F(TextFormTest, DumpListsFieldsAndMethods)
{
  ScriptObject* object = make<ScriptObject>("Dumped");
  object->setDataField(StringTable::insert("note"), nullptr, "two\nlines");
  ConsoleCapture capture;
  object->dump();
  const std::vector<std::string>& lines = ConsoleCapture::lines();
  // Gives the index of the first line equal to the whole text, or the line count if there is none.
  // With 100 lines and no "Methods:", at returns 100, and 100 < at(next) cannot hold. The chain of
  // comparisons below, closed by the one against the size, therefore proves presence as well as
  // order.
  const auto at = [&](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  EXPECT_LT(at("Member Fields:"), at("  canSaveDynamicFields = \"1\""));
  EXPECT_LT(at("  canSaveDynamicFields = \"1\""), at("Tagged Fields:"));
  EXPECT_LT(at("Tagged Fields:"), at("  note = \"two\\nlines\""));
  EXPECT_LT(at("  note = \"two\\nlines\""), at("Methods:"));
  EXPECT_LT(at("Methods:"), at("  dump() - obj.dump()"));
  EXPECT_LT(at("  dump() - obj.dump()"), S32(lines.size()));
}
