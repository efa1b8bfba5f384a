// File dialogs through a stand-in zenity put first on PATH: it records the arguments it was started with and
// answers as a test tells it. Shown here: the argument list (one argument per title, filter and path, never a
// shell), the filter translation, single and multiple choices, cancel, failure, no zenity at all, and the
// fields as scripts read them. Message boxes go through the test's own box.
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/fileDialog.h"
#include "platform/platformState.h"
#include "platform/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

class FileDialogTest : public SimTest
{
protected:
  void SetUp() override
  {
    SimTest::SetUp();
    const std::string bin = mDir / "bin";
    mkdir(bin.c_str(), 0755);
    {
      // The inner block closes the stream, so the whole script is on disk before a dialog can
      // start it.
      std::ofstream script(bin + "/zenity");
      // Each argument is followed by a line holding only --, which lets an argument contain line
      // breaks itself. The argument file is overwritten on every start, so it describes the latest
      // dialog only. The answer is printed without an added line break; a test puts one in where
      // zenity would.
      script << "#!/bin/sh\n"
                "for a in \"$@\"; do printf '%s\\n--\\n' \"$a\"; done > \"$FAKE_ZENITY_ARGS\"\n"
                "printf '%s' \"$FAKE_ZENITY_ANSWER\"\n"
                "exit ${FAKE_ZENITY_EXIT:-0}\n";
    }
    chmod((bin + "/zenity").c_str(), 0755);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (bin + ":" + mOldPath).c_str(), 1);
    setenv("FAKE_ZENITY_ARGS", (mDir / "args").c_str(), 1);
    // Begins each test with an empty answer and exit code 0, whatever the test before it had set.
    answer("", 0);
  }
  void TearDown() override
  {
    setenv("PATH", mOldPath.c_str(), 1);
    unsetenv("FAKE_ZENITY_ARGS");
    unsetenv("FAKE_ZENITY_ANSWER");
    unsetenv("FAKE_ZENITY_EXIT");
    SimTest::TearDown();
  }
  static void answer(const std::string& text, int exitCode)
  {
    setenv("FAKE_ZENITY_ANSWER", text.c_str(), 1);
    setenv("FAKE_ZENITY_EXIT", std::to_string(exitCode).c_str(), 1);
  }
  /// The arguments the stand-in got, without the program name.
  std::vector<std::string> arguments() const
  {
    std::ifstream in(mDir / "args");
    std::vector<std::string> args;
    std::string line, current;
    // Tells the first line of an argument from later ones, which an empty current could not do.
    // The argument "--separator=" plus a line break is stored as "--separator=", an empty line and
    // "--"; the empty line then adds just the break, and the argument comes back whole.
    bool first = true;
    while (std::getline(in, line))
    {
      // Only a line that is exactly -- ends an argument, so the -- inside a title is kept as text.
      if (line == "--")
      {
        args.push_back(current);
        current.clear();
        first = true;
        continue;
      }
      current += (first ? "" : "\n") + line;
      first = false;
    }
    return args;
  }
  static std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }

  TempDir mDir;
  std::string mOldPath;
};

} // namespace

TEST_F(FileDialogTest, ArgumentsCarryEachValueWhole)
{
  const std::string start = mDir.path();
  // Filters are pairs of label and patterns split at each bar: "Images|*.png; *.jpg" becomes
  // "Images | *.png *.jpg", and the label Lonely, which has no patterns, is dropped. A start
  // folder is passed with a closing slash, while a DefaultFile takes the folder's place in
  // --filename. Turning OverwritePrompt off removes --confirm-overwrite.
  struct Case
  {
    std::string script;
    std::vector<std::string> args;
  } cases[] = {
    {"new OpenFileDialog(D) { Title = \"Pick -- $(touch pwned); a picture\"; DefaultPath = \"" + start +
       "\"; Filters = \"Images|*.png; *.jpg|All files|*.*\"; };",
     {"--file-selection", "--title=Pick -- $(touch pwned); a picture", "--filename=" + start + "/",
      "--file-filter=Images | *.png *.jpg", "--file-filter=All files | *.*"}},
    {"new SaveFileDialog(D) { DefaultPath = \"" + start + "\"; DefaultFile = \"" + start +
       "/--help.txt\"; Filters = \"Text|*.txt|Lonely\"; };",
     {"--file-selection", "--save", "--confirm-overwrite", "--filename=" + start + "/--help.txt",
      "--file-filter=Text | *.txt"}},
    {"new SaveFileDialog(D) { OverwritePrompt = false; DefaultPath = \"" + start + "\"; };",
     {"--file-selection", "--save", "--filename=" + start + "/"}},
    {"new OpenFileDialog(D) { MultipleFiles = true; DefaultPath = \"" + start + "\"; };",
     {"--file-selection", "--multiple", "--separator=\n", "--filename=" + start + "/"}},
    {"new OpenFolderDialog(D) { DefaultPath = \"" + start + "\"; };",
     {"--file-selection", "--directory", "--filename=" + start + "/"}},
  };
  // Had a shell expanded the title, touch would have left a file named pwned in the directory the
  // dialog ran in, so both this directory and mDir are checked at the end.
  const std::string here = std::string(Platform::getCurrentDirectory());
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.script);
    eval(c.script);
    // The object is deleted after each case because the next one uses the name D again.
    eval("D.Execute(); D.delete();");
    EXPECT_EQ(arguments(), c.args);
  }
  EXPECT_FALSE(Platform::isFile((here + "/pwned").c_str()));
  EXPECT_FALSE(Platform::isFile((mDir / "pwned").c_str()));
}

TEST_F(FileDialogTest, AnswersBecomeFileNameOrFiles)
{
  const std::string a = mDir / "a.png", b = mDir / "b c.png", c = mDir / "c.png";
  // A path longer than the old 260-byte limit comes back whole.
  const std::string longPath = mDir.path() + "/" + std::string(300, 'x') + ".png";

  // The line break that ends the answer must not become part of FileName.
  answer(a + "\n", 0);
  EXPECT_EQ(eval("new OpenFileDialog(One); return One.Execute();"), "1");
  EXPECT_EQ(eval("return One.FileName;"), a);
  // The flag that is up while a dialog is open must be down again once Execute returns.
  EXPECT_TRUE(PlatformState::get().menuActive == false);

  answer(longPath + "\n", 0);
  EXPECT_EQ(eval("return One.Execute();"), "1");
  EXPECT_EQ(eval("return One.FileName;"), longPath);

  // The second path has a space in it, so this also shows that the answer is split at line breaks
  // only.
  answer(a + "\n" + b + "\n" + c + "\n", 0);
  EXPECT_EQ(eval("new OpenFileDialog(Many) { MultipleFiles = true; }; return Many.Execute();"), "1");
  EXPECT_EQ(eval("return Many.fileCount;"), "3");
  EXPECT_EQ(eval("return Many.files0 TAB Many.files1 TAB Many.files2;"), a + "\t" + b + "\t" + c);

  // With MultipleFiles on, a single choice still arrives through the list, as fileCount 1 and
  // files0.
  answer(b + "\n", 0);
  EXPECT_EQ(eval("new OpenFileDialog(Single) { MultipleFiles = true; }; return Single.Execute();"), "1");
  EXPECT_EQ(eval("return Single.fileCount TAB Single.files0;"), "1\t" + b);

  // Cancel and failure leave the result alone.
  answer("", 1);
  EXPECT_EQ(eval("return One.Execute();"), "0");
  EXPECT_EQ(eval("return One.FileName;"), longPath);
  ConsoleCapture capture;
  // Cancel and failure both make Execute return 0; a failure also leaves a line in the console.
  // FileName still holds longPath, the last successful choice.
  answer("", 5);
  EXPECT_EQ(eval("return One.Execute();"), "0");
  EXPECT_TRUE(capture.contains("zenity could not show the dialog"));
  EXPECT_EQ(eval("return One.FileName;"), longPath);

  // Scripts cannot set the result.
  eval("One.FileName = \"/etc/passwd\";");
  EXPECT_EQ(eval("return One.FileName;"), longPath);
}

TEST_F(FileDialogTest, FolderPickerWantsItsFile)
{
  const std::string folder = mDir / "game";
  mkdir(folder.c_str(), 0755);
  answer(folder + "\n", 0);
  EXPECT_EQ(eval("new OpenFolderDialog(F) { fileMustExist = \"main.cs\"; }; return F.Execute();"), "0");
  // The temporary stream closes at the end of this statement, so the file exists when the same
  // object runs again and accepts the same folder.
  std::ofstream(folder + "/main.cs") << "\n";
  EXPECT_EQ(eval("return F.Execute();"), "1");
  EXPECT_EQ(eval("return F.FileName;"), folder);
}

TEST_F(FileDialogTest, WithoutZenityTheDialogSaysSo)
{
  setenv("PATH", (mDir / "nothing-here").c_str(), 1);
  ConsoleCapture capture;
  EXPECT_EQ(eval("new SaveFileDialog(S); return S.Execute();"), "0");
  EXPECT_TRUE(capture.contains("FileDialog - no file dialog can be shown: the program zenity is not installed."));
}

TEST_F(FileDialogTest, FieldsAsScriptsReadThem)
{
  // The rows depend on their order: the first creates O, the third changes it, and the flag checks
  // after the loop expect those changes. Boolean fields read back as words, so the 1 given to
  // MultipleFiles returns as true.
  struct Case
  {
    const char* script;
    const char* result;
  } cases[] = {
    {"new OpenFileDialog(O); return O.MustExist;", "true"},
    {"return O.MultipleFiles;", "false"},
    {"O.MustExist = false; O.MultipleFiles = 1; return O.MustExist SPC O.MultipleFiles;", "false true"},
    {"return O.ChangePath;", "false"},
    {"new SaveFileDialog(S); return S.OverwritePrompt;", "true"},
    {"new OpenFolderDialog(F); return F.MustExist;", "false"},
    {"return F.fileMustExist;", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(eval(c.script), c.result) << c.script;
  const std::string before = eval("return O.DefaultPath;");
  EXPECT_FALSE(before.empty());
  eval("O.DefaultPath = \"\";");
  EXPECT_EQ(eval("return O.DefaultPath;"), before) << "an empty path is ignored";
  // The third row cleared MustExist and set MultipleFiles, so only the latter is left beside
  // OpenDialog.
  EXPECT_EQ(static_cast<FileDialog*>(Sim::findObject("O"))->getFlags(), FileDialog::OpenDialog | FileDialog::MultipleFiles);
  EXPECT_EQ(static_cast<FileDialog*>(Sim::findObject("S"))->getFlags(), FileDialog::SaveDialog | FileDialog::OverwritePrompt);
  EXPECT_EQ(static_cast<FileDialog*>(Sim::findObject("F"))->getFlags(),
            FileDialog::OpenDialog | FileDialog::OverwritePrompt | FileDialog::FolderPicker);

  // A default path outside the game's folder is taken without cataloguing what is in it.
  std::ofstream(mDir / "marker.txt") << "x\n";
  // Another test may already have created the manager; this one destroys it at the end only if it
  // was created here.
  const bool made = !ResourceManager;
  if (made)
    ResManager::create();
  // The closing slash is dropped when the path is stored, except for the root folder below, whose
  // slash is the whole path.
  eval("O.DefaultPath = \"" + mDir.path() + "/\";");
  EXPECT_EQ(eval("return O.DefaultPath;"), mDir.path());
  // A null result shows that taking the folder as default did not enter its files in the resource
  // manager.
  EXPECT_EQ(ResourceManager->find((mDir / "marker.txt").c_str()), nullptr);
  eval("O.DefaultPath = \"/\";");
  EXPECT_EQ(eval("return O.DefaultPath;"), "/");
  eval("O.DefaultPath = \"" + mDir.path() + "/missing\";");
  EXPECT_EQ(eval("return O.DefaultPath;"), "/") << "a folder that does not exist is not taken";
  if (made)
    ResManager::destroy();
}

namespace {
struct BoxCall
{
  std::string title, message;
  S32 buttons, icon;
};
// The hook is a plain function with no room for a test's own state, so the recorded calls and the
// answer to give pass through these two variables.
std::vector<BoxCall> sBoxCalls;
S32 sBoxAnswer = 0;
S32 recordBox(const char* title, const char* message, S32 buttons, S32 icon)
{
  sBoxCalls.push_back({title, message, buttons, icon});
  EXPECT_TRUE(PlatformState::get().menuActive) << "the cursor shows while a box is open";
  return sBoxAnswer;
}
} // namespace

TEST_F(FileDialogTest, MessageBoxesByName)
{
  Platform::setMessageBoxHook(&recordBox);
  // The numbers are what the hook must receive for each name: button sets run from Ok at 0 to
  // SaveDontSaveCancel at 4, icons are Warning 0, Information 1, Question 2 and Stop 3. Case is
  // ignored, and an unknown or omitted name gives 1 for both. The script gets the hook's answer
  // back unchanged, so answer 4 returns as "4".
  struct Case
  {
    const char* script;
    S32 answer;
    S32 buttons, icon;
    const char* result;
  } cases[] = {
    {"return messageBox(\"T\", \"M\", \"SaveDontSaveCancel\", \"Question\");", 1, 4, 2, "1"},
    {"return messageBox(\"T\", \"M\", \"savedontsavecancel\", \"question\");", 4, 4, 2, "4"},
    {"return messageBox(\"T\", \"M\", \"SaveDontSaveCancel\", \"Question\");", 2, 4, 2, "2"},
    {"return messageBox(\"T\", \"M\", \"NoSuchSet\", \"NoSuchIcon\");", 2, 1, 1, "2"},
    {"return messageBox(\"T\", \"M\");", 1, 1, 1, "1"},
    {"return messageBox(\"T\", \"M\", \"Ok\", \"Stop\");", 1, 0, 3, "1"},
    {"return messageBox(\"T\", \"M\", \"RetryCancel\", \"Warning\");", 3, 2, 0, "3"},
    {"return messageBox(\"T\", \"M\", \"SaveDontSave\", \"Information\");", 4, 3, 1, "4"},
  };
  for (const Case& c : cases)
  {
    // Cleared for every row, so that a size of 1 afterwards means this script opened exactly one
    // box.
    sBoxCalls.clear();
    sBoxAnswer = c.answer;
    EXPECT_EQ(eval(c.script), c.result) << c.script;
    ASSERT_EQ(sBoxCalls.size(), 1u) << c.script;
    EXPECT_EQ(sBoxCalls[0].buttons, c.buttons) << c.script;
    EXPECT_EQ(sBoxCalls[0].icon, c.icon) << c.script;
  }
  // recordBox saw the flag up while the box was open; here it must be down again.
  EXPECT_FALSE(PlatformState::get().menuActive);
  EXPECT_EQ(eval("return messageBox(\"T\");"), "") << "too few arguments";
  // The hook would otherwise stay in place after this test, and the calls below would reach it and
  // not the system box.
  Platform::setMessageBoxHook(nullptr);

  // Headless, the system box prints and takes the first button.
  setenv("VORANT_HEADLESS", "1", 1);
  // The first button depends on the set: its answer is 3 for RetryCancel and 1 for
  // SaveDontSaveCancel, matching the values used in the table.
  EXPECT_EQ(eval("return messageBox(\"T\", \"M\", \"RetryCancel\");"), "3");
  EXPECT_EQ(eval("return messageBox(\"T\", \"M\", \"SaveDontSaveCancel\");"), "1");
}
