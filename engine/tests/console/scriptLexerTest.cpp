// The script scanner: longest-match tokens, keywords, numbers, variables, comments, line counting and the two
// escape routines.
#include "console/ast.h"
#include "console/compiler.h"
#include "console/scriptGrammar.h"
#include "console/lexer.h"
#include "consoleTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Feeds short texts to the script scanner and compares the tokens with what is expected. Table
// tests pair an input with the text dumpTokens gives for it, one token after another, while the
// line tests step through nextToken to watch the line count. The last tests leave the scanner
// aside and check the two escape routines, first one way and then as a round trip.
struct LexCase
{
  const char* text;
  const char* tokens;
};

class ScriptLexerTest : public ::testing::Test
{
protected:
  void SetUp() override { ConsoleTest::ensureConsole(); }
  // Resets the compiler's allocations after each test, so what one test scanned does not pile up
  // for the next.
  void TearDown() override { Compiler::consoleAllocReset(); }
};

TEST_F(ScriptLexerTest, LongestMatchTable)
{
  // The longest match wins only if it is complete: "1.5e" has no exponent digits and splits into
  // FLOAT 1.5 and IDENT e, and "0x" into INT 0 and IDENT x. CAT carries the code of the joining
  // character: 10, 9 and 32 for NL, TAB and SPC, 0 for @. Integers wrap at 32 bits, so 4294967296
  // reads as 0 and 4294967295 as -1.
  const LexCase cases[] = {
    {"switch$ (%a)", "switch$\n'('\nVAR %a\n')'\nEND\n"},
    {"switch $x", "switch\nVAR $x\nEND\n"},
    {"!$= ! $x", "!$=\n'!'\nVAR $x\nEND\n"},
    {"a-->b", "IDENT a\n-->\nIDENT b\nEND\n"},
    {"a->b a--", "IDENT a\n->\nIDENT b\nIDENT a\n--\nEND\n"},
    {"$ $9abc %9", "ILLEGAL $\nILLEGAL $\n'%'\nINT 9\nEND\n"},
    {"1.5e 0x 0x1F 0XfF", "FLOAT 1.5\nIDENT e\nINT 0\nIDENT x\nINT 31\nINT 255\nEND\n"},
    {".5 1. 12abc 1e3 2.5E-1", "'.'\nINT 5\nINT 1\n'.'\nINT 12\nIDENT abc\nFLOAT 1000\nFLOAT 0.25\nEND\n"},
    {"a::b", "IDENT a\n::\nIDENT b\nEND\n"},
    {"$pref::Video::res $a:b %x::y $a::", "VAR $pref::Video::res\nVAR $a:b\nVAR %x::y\nVAR $a\n::\nEND\n"},
    {"If TRUE spc true false NL TAB SPC @",
     "IDENT If\nIDENT TRUE\nIDENT spc\nINT 1\nINT 0\nCAT 10\nCAT 9\nCAT 32\nCAT 0\nEND\n"},
    {"<<= >>= << >> <= >= == != && || ++ -- += -= *= /= %= &= ^= |= $=",
     "<<=\n>>=\n<<\n>>\n<=\n>=\n==\n!=\n&&\n||\n++\n--\n+=\n-=\n*=\n/=\n%=\n&=\n^=\n|=\n$=\nEND\n"},
    {"namespace newmsg datablock package or", "namespace\nnewmsg\ndatablock\npackage\nor\nEND\n"},
    {"a // comment\nb /* block\n comment */ c", "IDENT a\nIDENT b\nIDENT c\nEND\n"},
    {"\"ab\\n\" 'tag' \"open", "STR ab\n\nTAG tag\nILLEGAL \"\nIDENT open\nEND\n"},
    {"#", "ILLEGAL #\nEND\n"},
    {"4294967296 4294967295", "INT 0\nINT -1\nEND\n"},
  };
  for (const LexCase& c : cases)
    EXPECT_EQ(ScriptLexer::dumpTokens(c.text), c.tokens) << "input: " << c.text;
}

TEST_F(ScriptLexerTest, KeywordValueIsItsLine)
{
  ScriptLexer::setScanBuffer("a\n\nif\r\n/* x\ny */ while", "f.cs");
  EXPECT_EQ(ScriptLexer::nextToken(), IDENT);
  EXPECT_EQ(ScriptLexer::nextToken(), kwIF);
  EXPECT_EQ(vsclval.i, 3);
  EXPECT_EQ(ScriptLexer::nextToken(), kwWHILE);
  EXPECT_EQ(vsclval.i, 5);
}

TEST_F(ScriptLexerTest, LineNumbers)
{
  struct Case
  {
    const char* text;
    S32 lineAfter;
  };
  const Case cases[] = {
    {"a\nb\n", 3},
    {"/* one\ntwo\nthree */", 3},
    {"///line one\n///line two\n///line three\n", 4},
    {"a\r\nb", 2},
  };
  for (const Case& c : cases) {
    ScriptLexer::setScanBuffer(c.text, "f.cs");
    // Zero ends the input and a negative token would be an error; both stop the loop.
    while (ScriptLexer::nextToken() > 0) {
    }
    EXPECT_EQ(ScriptLexer::getCurrentLine(), c.lineAfter) << c.text;
  }
}

TEST_F(ScriptLexerTest, DocComments)
{
  // Doc lines that start in the first column join into one token, even across a blank line, while
  // an indented one starts a new token. Four slashes make an ordinary comment, and an empty doc
  // line gives no token.
  const LexCase cases[] = {
    {"///one\n///two\n", "DOC one\ntwo\n\nEND\n"},
    {"///one\r\n\n///two", "DOC one\n\ntwo\nEND\n"},
    {"///one\n  ///two\n", "DOC one\n\nDOC two\n\nEND\n"},
    {"////not doc\nx", "IDENT x\nEND\n"},
    {"///\nx", "IDENT x\nEND\n"},
    {"/// last line without newline", "DOC  last line without newline\nEND\n"},
  };
  for (const LexCase& c : cases)
    EXPECT_EQ(ScriptLexer::dumpTokens(c.text), c.tokens) << "input: " << c.text;
}

TEST_F(ScriptLexerTest, BadEscapeEndsTheTokenStream)
{
  // ZZ is not a pair of hex digits. The dump stops at the bad string, so neither b nor END
  // follows.
  EXPECT_EQ(ScriptLexer::dumpTokens("a \"\\xZZ\" b"), "IDENT a\nBADESCAPE\n");
  EXPECT_EQ(ScriptLexer::dumpTokens("\"\\cq\""), "BADESCAPE\n");
}

TEST_F(ScriptLexerTest, UnterminatedBlockCommentIsReported)
{
  ConsoleTest::Capture capture;
  // The flag is global and may still be set from an earlier scan, so it is cleared before the
  // check.
  Compiler::gSyntaxError = false;
  EXPECT_EQ(ScriptLexer::dumpTokens("a /* never closed\n"), "IDENT a\nEND\n");
  EXPECT_TRUE(Compiler::gSyntaxError);
  EXPECT_TRUE(capture.contains("unexpected end of file found in comment"));
}

TEST_F(ScriptLexerTest, CollapseEscape)
{
  struct Case
  {
    const char* in;
    std::string out;
    bool ok;
  };
  // \c0 becomes byte 1, but at the very start of a string byte 2 is put in front of it: "\c0abc"
  // gives 2, 1, abc, while "x\c0" gives x, 1. The literals are split before "abc" because a C++
  // hex escape would otherwise take those letters as further digits.
  const Case cases[] = {
    {"a\\nb\\tc\\rd", "a\nb\tc\rd", true},
    {"\\x41\\x6a", "Aj", true},
    {"\\\\\\\"\\'\\q", "\\\"'q", true},
    {"\\c0abc", std::string("\x02\x01" "abc"), true},
    {"\\c1abc", std::string("\x02" "abc"), true},
    {"x\\c0", std::string("x\x01"), true},
    {"\\c9\\cr\\cp\\co", std::string("\x0e\x0f\x10\x11"), true},
    {"\\x4", "", false},
    {"\\xg0", "", false},
    {"ab\\cz", "ab", false},
  };
  for (const Case& c : cases) {
    // collapseEscape rewrites its argument in place, so each case is copied out of the read-only
    // literal first.
    char buf[64];
    std::strcpy(buf, c.in);
    EXPECT_EQ(Con::collapseEscape(buf), c.ok) << c.in;
    // After a failure the buffer is not compared, so the expected text of those cases has no
    // effect.
    if (c.ok) {
      EXPECT_EQ(std::string(buf), c.out) << c.in;
    }
  }
}

TEST_F(ScriptLexerTest, ExpandEscapeRoundTrips)
{
  struct Case
  {
    std::string in;
    const char* out;
  };
  const Case cases[] = {
    {"a\tb\nc\rd", "a\\tb\\nc\\rd"},
    {"\"q\" 'q' \\", "\\\"q\\\" \\'q\\' \\\\"},
    {std::string("x\x01\x02\x07\x0b\x0c\x0e\x0f\x10\x11"), "x\\c0\\c1\\c6\\c7\\c8\\c9\\cr\\cp\\co"},
    {std::string("\x08\x12\x1f"), "\\x08\\x12\\x1F"},
    {std::string("\x02\x01" "abc"), "\\c1\\c0abc"},
  };
  for (const Case& c : cases) {
    // One byte can grow to four characters, as 0x1F does to \x1F, so the buffer has to be well
    // larger than the input.
    char expanded[256];
    Con::expandEscape(expanded, c.in.c_str());
    EXPECT_STREQ(expanded, c.out);
    // collapsing the written form gives the original bytes back
    EXPECT_TRUE(Con::collapseEscape(expanded));
    // The case of bytes 2 and 1 followed by abc shows why this holds: it is written \c1\c0abc,
    // where \c0 no longer comes first, so collapsing adds no extra byte 2.
    EXPECT_EQ(std::string(expanded), c.in);
  }
}

} // namespace
