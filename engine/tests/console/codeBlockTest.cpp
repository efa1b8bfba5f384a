// Code blocks: the compiled-script file format and its checks on load, line breaks and breakpoints, the
// code-block list, compiling in memory and the parser registry.
#include "compilerTestSupport.h"
#include "core/fileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

using CompilerTest::compileBytes;
using CompilerTest::load;

class CodeBlockTest : public ::testing::Test
{
protected:
  void SetUp() override { ConsoleTest::ensureConsole(); }
};

const char* kSample = "/// documented\n"
                      "function Space::go(%a, %b) {\n"
                      "  for (%i = 0; %i < %a; %i++)\n"
                      "    %b = %b @ %i SPC 'tag' SPC 2.5;\n"
                      "  return %b;\n"
                      "}\n"
                      "$big = 255; $small = 254; $huge = 4294967295; $f = 0.5;\n"
                      "$o = new ScriptObject(Named) { field = \"v\"; };\n"
                      "if ($o.field $= \"v\") Space::go(3, \"\");\n";

U32 readU32(const std::vector<U8>& b, size_t at)
{
  return U32(b[at]) | (U32(b[at + 1]) << 8) | (U32(b[at + 2]) << 16) | (U32(b[at + 3]) << 24);
}

TEST_F(CodeBlockTest, RoundTripIsByteIdentical)
{
  std::vector<U8> first = compileBytes(kSample);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(readU32(first, 0), 41u);
  auto block = load(first);
  ASSERT_NE(block, nullptr);
  std::vector<U8> second;
  ASSERT_TRUE(block->serialize(second));
  EXPECT_EQ(first, second);
  // compiling the same text again gives the same bytes
  EXPECT_EQ(compileBytes(kSample), first);
}

TEST_F(CodeBlockTest, CompileToFileAndReadThroughStream)
{
  char path[] = "/tmp/vorant-dso-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  CodeBlock writer;
  ASSERT_TRUE(writer.compile(path, StringTable::insert("sample.cs"), kSample));
  FileStream in;
  ASSERT_TRUE(in.open(path, FileStream::Read));
  U32 version = 0;
  ASSERT_TRUE(in.read(version));
  EXPECT_EQ(version, CodeBlock::kVersion);
  CodeBlock* block = new CodeBlock;
  EXPECT_TRUE(block->read(nullptr, in));
  in.close();
  std::remove(path);
  EXPECT_EQ(block->disassemble(), load(compileBytes(kSample))->disassemble());
  delete block;
}

TEST_F(CodeBlockTest, WordEncoding)
{
  // 254 fits one byte; 255 and above take the byte 255 and four bytes
  std::vector<U8> bytes = compileBytes("$a = 254; $b = 255; $c = 65536;");
  auto find = [&bytes](std::vector<U8> pattern) {
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
  };
  EXPECT_TRUE(find({64, 254, 35}));
  EXPECT_TRUE(find({64, 255, 255, 0, 0, 0, 35}));
  EXPECT_TRUE(find({64, 255, 0, 0, 1, 0, 35}));
}

TEST_F(CodeBlockTest, EmptyScript)
{
  std::vector<U8> bytes = compileBytes("");
  const std::vector<U8> expected = {41, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    1,  0, 0, 0, 0, 0, 0, 0, 11, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  auto block = load(bytes);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->codeSize, 1u);
  EXPECT_EQ(block->lineBreakPairCount, 0u);
}

TEST_F(CodeBlockTest, SyntaxErrorWritesNothing)
{
  ConsoleTest::Capture quiet;
  EXPECT_TRUE(compileBytes("$a = ;").empty());
  char path[] = "/tmp/vorant-compile-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::remove(path);
  CodeBlock block;
  EXPECT_FALSE(block.compile(path, StringTable::insert("bad.cs"), "$a = ;"));
  EXPECT_EQ(std::fopen(path, "rb"), nullptr);
  EXPECT_TRUE(block.compile(path, StringTable::insert("good.cs"), "$a = 1;"));
  std::FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  std::remove(path);
}

// Every prefix of a valid file, and every single-byte change of it, is read without a crash; a change that
// breaks the structure is refused with a console error.
TEST_F(CodeBlockTest, CorruptFilesAreRefused)
{
  std::vector<U8> good = compileBytes(kSample);
  ASSERT_FALSE(good.empty());
  ConsoleTest::Capture capture;
  for (size_t len = 4; len < good.size(); len++) {
    std::vector<U8> cut(good.begin(), good.begin() + len);
    EXPECT_EQ(load(cut), nullptr) << "prefix of " << len << " bytes";
  }
  EXPECT_TRUE(capture.contains("bad compiled script file"));
  const U8 values[] = {0, 1, 0x7F, 0xFE, 0xFF};
  for (size_t at = 4; at < good.size(); at++) {
    for (U8 v : values) {
      if (good[at] == v)
        continue;
      std::vector<U8> bad = good;
      bad[at] = v;
      (void)load(bad); // refused or accepted, never a crash or a read out of bounds
    }
  }
}

TEST_F(CodeBlockTest, SpecificCorruptions)
{
  // a tiny file whose layout is known: "$a = 1;" is LoadImmedUInt 1, SetCurVarCreate $a, SaveVarUInt,
  // UIntToNone, Return
  std::vector<U8> good = compileBytes("$a = 1;");
  ASSERT_NE(load(good), nullptr);
  const size_t g = readU32(good, 4);      // global string length
  const size_t codeAt = 4 + 4 + g + 4 + 4 + 4 + 4 + 4; // after the code size and pair count
  ASSERT_EQ(readU32(good, codeAt - 8), 7u);           // code size
  const std::vector<U8> code(good.begin() + codeAt, good.begin() + codeAt + 7);
  ASSERT_EQ(code, (std::vector<U8>{64, 1, 35, 0, 41, 63, 11}));
  const size_t identAt = codeAt + 7 + 8; // one line-break pair

  struct Case
  {
    const char* what;
    size_t at;
    std::vector<U8> bytes;
  };
  const Case cases[] = {
    {"opcode out of range", codeAt, {200}},
    {"breakpoint opcode in a file", codeAt, {81}},
    {"no final return", codeAt + 6, {63}},
    {"identifier word not empty", codeAt + 3, {5}},
    {"jump-free code turned into a wild jump", codeAt, {10}},
    {"code size larger than the data", codeAt - 8, {0xFF, 0xFF, 0, 0}},
    {"pair count larger than the data", codeAt - 4, {0xFF, 0, 0, 0}},
    {"line break at an operand", codeAt + 7 + 4, {1}},
    {"fix-up at a non-identifier word", identAt + 12, {0}},
    {"fix-up beyond the code", identAt + 12, {100}},
    {"fix-up count too large", identAt + 8, {9}},
    {"identifier count too large", identAt, {2}},
  };
  ConsoleTest::Capture capture;
  for (const Case& c : cases) {
    std::vector<U8> bad = good;
    ASSERT_LE(c.at + c.bytes.size(), bad.size()) << c.what;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + c.at);
    capture.clear();
    EXPECT_EQ(load(bad), nullptr) << c.what;
    EXPECT_TRUE(capture.contains("bad compiled script file")) << c.what;
  }
  // trailing bytes after the identifier table
  std::vector<U8> longer = good;
  longer.push_back(0);
  EXPECT_EQ(load(longer), nullptr);
}

// Where the parts of a compiled-script file lie.
struct Layout
{
  size_t codeSizeAt = 0;
  U32 words = 0;
  std::vector<size_t> wordAt; // byte position of each code word
  size_t pairsAt = 0;
  size_t identAt = 0;
};

Layout layoutOf(const std::vector<U8>& b)
{
  Layout l;
  size_t at = 4;
  at += 4 + readU32(b, at); // global strings
  at += 4 + readU32(b, at); // function strings
  at += 4 + size_t(readU32(b, at)) * 8;
  at += 4 + size_t(readU32(b, at)) * 8;
  l.codeSizeAt = at;
  l.words = readU32(b, at);
  U32 pairs = readU32(b, at + 4);
  at += 8;
  for (U32 i = 0; i < l.words; i++) {
    l.wordAt.push_back(at);
    at += b[at] == 0xFF ? 5 : 1;
  }
  l.pairsAt = at;
  l.identAt = at + size_t(pairs) * 8;
  return l;
}

TEST_F(CodeBlockTest, WildTargetsAreRefused)
{
  // loops, conditionals, short circuits and object creation have targets: each pointed at an operand, at the
  // end of the code or beyond is refused
  std::vector<U8> good = compileBytes("while ($a) { $a--; } $b = $c && $d; $e = $f ? 1 : 2; new SimObject();");
  auto block = load(good);
  ASSERT_NE(block, nullptr);
  Layout l = layoutOf(good);
  ConsoleTest::Capture quiet;
  int checked = 0;
  for (U32 ip = 0; ip < l.words;) {
    U32 op = U32(block->code[ip]);
    U32 len = 1 + Compiler::kOperandCount[op];
    U32 targetIp = (op >= Compiler::OP_JMPIFFNOT && op <= Compiler::OP_JMP) ? ip + 1
                   : op == Compiler::OP_CREATE_OBJECT                     ? ip + 5
                                                                           : 0;
    if (targetIp) {
      for (U32 wild : {ip + 1, l.words, l.words + 5}) {
        std::vector<U8> bad = good;
        bad[l.wordAt[targetIp]] = U8(wild);
        EXPECT_EQ(load(bad), nullptr) << Compiler::kOpcodeName[op] << " at " << ip << " to " << wild;
        checked++;
      }
    }
    ip += len;
  }
  EXPECT_GE(checked, 5 * 3);
}

TEST_F(CodeBlockTest, FunctionBodiesAreSeparateRegions)
{
  // a jump from the top level into a function body is refused
  std::vector<U8> good = compileBytes("function f() { while (%x) %x--; } while ($y) $y--;");
  auto block = load(good);
  ASSERT_NE(block, nullptr);
  Layout l = layoutOf(good);
  U32 lastJump = 0;
  for (U32 ip = 0; ip < l.words;) {
    U32 op = U32(block->code[ip]);
    if (op == Compiler::OP_JMPIFF)
      lastJump = ip;
    ip += op == Compiler::OP_FUNC_DECL ? 7 + U32(block->code[ip + 6]) : 1 + Compiler::kOperandCount[op];
  }
  ASSERT_GT(lastJump, 7u);
  std::vector<U8> bad = good;
  bad[l.wordAt[lastJump + 1]] = 7; // the first word of the function body
  ConsoleTest::Capture capture;
  EXPECT_EQ(load(bad), nullptr) << block->disassemble();
  EXPECT_TRUE(capture.contains("bad jump target"));
}

TEST_F(CodeBlockTest, LineBreaksAndBreakpoints)
{
  auto block = load(compileBytes("$a = 1; $b = 2;\n"
                                 "\n"
                                 "$c = 3;\n"
                                 "$d = 4;\n"
                                 "function f() {\n"
                                 "  return 1;\n"
                                 "}\n"));
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->lineBreakPairCount, 6u);
  // line list 1, 1, 3, 4, 6, 7 gives skip/run pairs (0, 1), (-1, 1), (1, 2), (1, 2)
  const S32 expected[] = {0, 1, -1, 1, 1, 2, 1, 2};
  ASSERT_EQ(block->breakListSize, 8u);
  for (U32 i = 0; i < 8; i++)
    EXPECT_EQ(block->breakList[i], expected[i]) << i;

  U32 line, op;
  block->findBreakLine(0, line, op);
  EXPECT_EQ(line, 1u);
  EXPECT_EQ(op, U32(Compiler::OP_LOADIMMED_UINT));
  block->findBreakLine(1, line, op);
  EXPECT_EQ(line, 0u);
  EXPECT_EQ(op, U32(Compiler::OP_COUNT));
  // Messages name the statement an instruction belongs to, not only exact break positions.
  EXPECT_STREQ(block->getFileLine(1), "<input> (1)");
  EXPECT_STREQ(block->getFileLine(0), "<input> (1)");
  EXPECT_EQ(block->findFirstBreakLine(2), 3u);
  EXPECT_EQ(block->findFirstBreakLine(8), 0u);

  // two statements on line 1: only the first is patched
  U32 secondIp = block->lineBreakPairs[3];
  EXPECT_TRUE(block->setBreakpoint(1));
  EXPECT_EQ(block->code[0], CodeWord(Compiler::OP_BREAK));
  EXPECT_NE(block->code[secondIp], CodeWord(Compiler::OP_BREAK));
  EXPECT_FALSE(block->setBreakpoint(2));
  block->clearBreakpoint(1);
  EXPECT_EQ(block->code[0], CodeWord(Compiler::OP_LOADIMMED_UINT));
  block->setAllBreaks();
  for (U32 i = 0; i < block->lineBreakPairCount; i++)
    EXPECT_EQ(block->code[block->lineBreakPairs[i * 2 + 1]], CodeWord(Compiler::OP_BREAK));
  block->clearAllBreaks();
  EXPECT_EQ(block->code[0], CodeWord(Compiler::OP_LOADIMMED_UINT));
  EXPECT_EQ(block->code[secondIp], CodeWord(Compiler::OP_LOADIMMED_UINT));
}

TEST_F(CodeBlockTest, FunctionArgs)
{
  auto block = load(compileBytes("function f(%first, %second) {} function g() {}"));
  ASSERT_NE(block, nullptr);
  char buffer[1024];
  block->getFunctionArgs(buffer, 1);
  EXPECT_STREQ(buffer, "var first, var second");
  U32 nextDecl = U32(block->code[5]);
  block->getFunctionArgs(buffer, nextDecl + 1);
  EXPECT_STREQ(buffer, "");
}

TEST_F(CodeBlockTest, CodeListReplacesByNameAndUnlinksByIdentity)
{
  StringTableEntry name = StringTable::insert("listed.cs", true);
  std::vector<U8> bytes = compileBytes("$a = 1;");
  CodeBlock* older = new CodeBlock;
  ASSERT_TRUE(older->readFromBuffer(name, bytes.data() + 4, U32(bytes.size() - 4)));
  EXPECT_EQ(CodeBlock::find(name), older);
  CodeBlock* newer = new CodeBlock;
  ASSERT_TRUE(newer->readFromBuffer(name, bytes.data() + 4, U32(bytes.size() - 4)));
  EXPECT_EQ(CodeBlock::find(name), newer);
  // the older block was replaced in the list; deleting it must not unlink the newer one
  delete older;
  EXPECT_EQ(CodeBlock::find(name), newer);
  newer->incRefCount();
  newer->decRefCount(); // count back to 0: deleted and unlinked
  EXPECT_EQ(CodeBlock::find(name), nullptr);
}

TEST_F(CodeBlockTest, NamingAndRoot)
{
  StringTableEntry name = StringTable::insert("mods/game/script.cs", true);
  std::vector<U8> bytes = compileBytes("$a = 1;");
  CodeBlock* block = new CodeBlock;
  ASSERT_TRUE(block->readFromBuffer(name, bytes.data() + 4, U32(bytes.size() - 4)));
  EXPECT_STREQ(block->name, "mods/game/script.cs");
  EXPECT_STRCASEEQ(block->mRoot, "mods");
  ASSERT_NE(block->fullPath, nullptr);
  EXPECT_EQ(block->fullPath[0], '/');
  delete block;
}

TEST_F(CodeBlockTest, CompileExecRunsNothingOnSyntaxError)
{
  ConsoleTest::Capture quiet;
  StringTableEntry name = StringTable::insert("broken.cs", true);
  CodeBlock* block = new CodeBlock;
  EXPECT_STREQ(block->compileExec(name, "$ok = 1;\n$bad = ;\n", false), "");
  // the block is gone again: nothing of the text stays in the list
  EXPECT_EQ(CodeBlock::find(name), nullptr);
}

TEST_F(CodeBlockTest, ParserRegistry)
{
  ConsoleParser* fallback = ConsoleParser::getParserForFile("a.gui");
  ASSERT_NE(fallback, nullptr);
  EXPECT_STREQ(fallback->ext, "cs");
  EXPECT_EQ(ConsoleParser::getParserForFile("A.CS"), fallback);
  EXPECT_EQ(ConsoleParser::getParserForFile(nullptr), fallback);
}

} // namespace

namespace {

TEST_F(CodeBlockTest, AddWithNoCreationGoingOnAddsNothing)
{
  // A damaged file whose function adds an object it never started to create: nothing is added, and the run does
  // not jump to a failure target left from elsewhere (the top of the file, outside the function).
  std::vector<U8> good = compileBytes("function damagedAdd() { %x = 7; return %x; } $damagedAddRuns++; "
                                      "$damagedAddResult = damagedAdd();");
  auto block = load(good);
  ASSERT_NE(block, nullptr);
  Layout l = layoutOf(good);
  U32 loadIp = 0;
  for (U32 ip = 0; ip < l.words && !loadIp;) {
    const U32 op = U32(block->code[ip]);
    if (op == Compiler::OP_LOADIMMED_UINT && block->code[ip + 1] == 7)
      loadIp = ip;
    ip += op == Compiler::OP_FUNC_DECL ? 7 : 1 + Compiler::kOperandCount[op];
  }
  ASSERT_NE(loadIp, 0u) << block->disassemble();
  std::vector<U8> bad = good;
  bad[l.wordAt[loadIp]] = U8(Compiler::OP_ADD_OBJECT);
  bad[l.wordAt[loadIp + 1]] = 1;
  CodeBlock* damaged = load(bad).release();
  ASSERT_NE(damaged, nullptr);
  Con::setIntVariable("$damagedAddRuns", 0);
  ConsoleTest::Capture quiet;
  damaged->exec(0, nullptr, nullptr, 0, nullptr, false, nullptr);
  EXPECT_EQ(Con::getIntVariable("$damagedAddRuns"), 1);
}

} // namespace
