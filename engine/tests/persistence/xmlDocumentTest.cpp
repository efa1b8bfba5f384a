// XML documents byte for byte: a document written by hand in the engine's layout reads and prints back to the
// same bytes, through a file as well as in memory; the library's error list as scripts see it; nesting limits;
// and CDATA sections written by other programs.
#include "console/simTestSupport.h"
#include "core/fileStream.h"
#include "persistence/SimXMLDocument.h"
#include "persistence/xmlDocumentIO.h"
#include "platform/tempDir.h"

#include <tinyxml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps each CR LF as it is on platforms that translate line ends. A file that cannot
// be opened reads as an empty string, so a comparison with the expected text fails.
std::string readAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Prints whatever the parse left in the document, even after an error, so a caller that cares
// about failure has to pass error and look at it.
std::string reprint(const std::string& text, XmlDocumentIO::Error* error = nullptr)
{
  TiXmlDocument document;
  XmlDocumentIO::Error result = XmlDocumentIO::parse(document, text.c_str());
  if (error)
    *error = result;
  return XmlDocumentIO::printToString(document);
}

/// The console runs (errors are printed) and an object system is there.
class XmlDocumentFormat : public SimTest
{
};

// A document in the engine's own layout, written out by hand: three-space indents, CR LF after every line, text
// on the line of its element, CDATA and declarations unindented.
const char kFixture[] = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>\r\n"
                        "<!--level data-->\r\n"
                        "<Level name=\"First &amp; Best\" hint='say &quot;go&quot;'>\r\n"
                        "   <!--the player-->\r\n"
                        "   <Player x=\"10\" y=\"-2.5\" />\r\n"
                        "   <Note>tab&#x09;and &lt;angle&gt;</Note>\r\n"
                        "   <Script>\r\n"
                        "<![CDATA[if (a &lt; b &amp;&amp; c) go();]]>\r\n"
                        "   </Script>\r\n"
                        "   <Empty />\r\n"
                        "</Level>\r\n"
                        "<!DOCTYPE trailing>\r\n";

TEST_F(XmlDocumentFormat, FixtureReadsAndPrintsBackByteForByte)
{
  XmlDocumentIO::Error error;
  EXPECT_EQ(reprint(kFixture, &error), kFixture);
  EXPECT_FALSE(error.flag) << error.text;

  // Equal bytes alone would also come out if entities were passed through undecoded, so a second
  // parse looks at the values in the tree.
  TiXmlDocument document;
  XmlDocumentIO::parse(document, kFixture);
  const TiXmlElement* level = document.FirstChildElement("Level");
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->Attribute("name"), "First & Best");
  // A value that holds a double quote is printed between single quotes, and the quote itself is
  // still escaped. The fixture writes hint that way, or it would not print back the same.
  EXPECT_STREQ(level->Attribute("hint"), "say \"go\"");
  const TiXmlElement* note = level->FirstChildElement("Note");
  ASSERT_NE(note, nullptr);
  // The reference &#x09; is a real tab in the tree and turns back into a reference on printing.
  EXPECT_EQ(note->FirstChild()->ValueStr(), "tab\tand <angle>");
  // The line breaks around the CDATA section make no text node of their own, so the section is the
  // first child.
  const TiXmlNode* data = level->FirstChildElement("Script")->FirstChild();
  EXPECT_EQ(XmlDocumentIO::nodeType(data), XmlDocumentIO::Data);
  // Entities inside CDATA are decoded here, though plain XML takes such a section literally. The
  // engine's layout escapes them when printing, so the two steps have to stay in balance.
  EXPECT_EQ(data->ValueStr(), "if (a < b && c) go();");
  // The DOCTYPE has no node type of its own; it is kept as an unknown node, and that is how it
  // survives printing.
  EXPECT_EQ(XmlDocumentIO::nodeType(document.LastChild()), XmlDocumentIO::Unknown);
}

TEST_F(XmlDocumentFormat, FixtureThroughAFile)
{
  TempDir dir;
  dir.writeFile("level.xml", kFixture);
  TiXmlDocument document;
  XmlDocumentIO::Error error;
  ASSERT_TRUE(XmlDocumentIO::loadFile(document, (dir / "level.xml").c_str(), error));
  // Loading stores the path as the value of the document node.
  EXPECT_EQ(document.ValueStr(), dir / "level.xml");

  FileStream out;
  ASSERT_TRUE(out.open((dir / "again.xml").c_str(), FileStream::Write));
  EXPECT_TRUE(XmlDocumentIO::saveFile(document, out));
  // Closed before the comparison, so that everything written is in the file when a second stream
  // opens it.
  out.close();
  EXPECT_EQ(readAll(dir / "again.xml"), kFixture);

  // The document still holds the first file here; a failed load is reported by the return value.
  EXPECT_FALSE(XmlDocumentIO::loadFile(document, (dir / "missing.xml").c_str(), error));
}

TEST_F(XmlDocumentFormat, PrintedLayout)
{
  // Text stays on the line of its opening tag. Any other child starts a new line, and the closing
  // tag then gets a line of its own, as in "text then element". Each level adds three spaces, so
  // the comment two levels down has six, but CDATA starts at the margin at any depth.
  struct Case
  {
    const char* name;
    const char* in;
    const char* out;
  } cases[] = {
    {"one attribute, no children", "<a k=\"v\"/>", "<a k=\"v\" />\r\n"},
    {"only text", "<a>words</a>", "<a>words</a>\r\n"},
    {"child element", "<a><b/></a>", "<a>\r\n   <b />\r\n</a>\r\n"},
    {"text then element", "<a>t<b/></a>", "<a>t\r\n   <b />\r\n</a>\r\n"},
    {"double quote in a value", "<a q='x\"y'/>", "<a q='x&quot;y' />\r\n"},
    {"single quote in a value", "<a q=\"it's\"/>", "<a q=\"it&apos;s\" />\r\n"},
    {"declaration parts left out when empty", "<?xml version=\"1.0\"?>", "<?xml version=\"1.0\" ?>\r\n"},
    {"data alone in an element", "<a><![CDATA[<x>]]></a>", "<a>\r\n<![CDATA[&lt;x&gt;]]>\r\n</a>\r\n"},
    {"comment indented", "<a><b><!--c--></b></a>", "<a>\r\n   <b>\r\n      <!--c-->\r\n   </b>\r\n</a>\r\n"},
    {"unknown keeps its brackets", "<!DOCTYPE html>", "<!DOCTYPE html>\r\n"},
    {"nothing", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reprint(c.in), c.out) << c.name;
}

TEST_F(XmlDocumentFormat, DataWrittenByOtherPrograms)
{
  // Decoding inside CDATA has to be lenient, because other programs write it unescaped: an
  // ampersand that starts no known entity stays as it is. Character E9 becomes the two UTF-8 bytes
  // C3 A9, although that declaration names no encoding.
  struct Case
  {
    const char* name;
    const char* in;
    const char* value;
  } cases[] = {
    {"a bare ampersand stays", "<a><![CDATA[fish & chips]]></a>", "fish & chips"},
    {"unknown entity stays", "<a><![CDATA[&nbsp;]]></a>", "&nbsp;"},
    {"character reference in UTF-8", "<?xml version=\"1.0\"?><a><![CDATA[&#xE9;]]></a>", "\xC3\xA9"},
    {"white space kept", "<a><![CDATA[ \n x \n ]]></a>", " \n x \n "},
    {"empty section", "<a><![CDATA[]]></a>", ""},
  };
  for (const Case& c : cases) {
    TiXmlDocument document;
    XmlDocumentIO::parse(document, c.in);
    const TiXmlElement* a = document.FirstChildElement("a");
    ASSERT_NE(a, nullptr) << c.name;
    const TiXmlNode* data = a->FirstChild();
    // An empty section must still give a data node with an empty value, rather than vanish from
    // the tree.
    ASSERT_TRUE(XmlDocumentIO::isData(data)) << c.name;
    EXPECT_EQ(data->ValueStr(), c.value) << c.name;
  }
}

TEST_F(XmlDocumentFormat, ErrorsAsScriptsSeeThem)
{
  struct Case
  {
    const char* in;
    S32 id;
    const char* text;
  } cases[] = {
    {"<a/>", XmlDocumentIO::NoError, ""},
    {"", XmlDocumentIO::DocumentEmpty, "Error document empty."},
    {"<a x='1' x='2'/>", XmlDocumentIO::ParsingElement, "Error parsing Element."},
    {"<a", XmlDocumentIO::FailedToReadElementName, "Failed to read Element name"},
    {"<a>x", XmlDocumentIO::ReadingElementValue, "Error reading Element value."},
    {"<a y/>", XmlDocumentIO::ReadingAttributes, "Error reading Attributes."},
    {"<a></b>", XmlDocumentIO::ReadingEndTag, "Error reading end tag."},
  };
  for (const Case& c : cases) {
    XmlDocumentIO::Error error;
    // The printed text is dropped; only the error filled in by the parse matters here.
    reprint(c.in, &error);
    EXPECT_EQ(error.id, c.id) << c.in;
    EXPECT_EQ(error.text, c.text) << c.in;
    // The flag is set exactly when the id is something other than NoError, so scripts may test
    // either one.
    EXPECT_EQ(error.flag, c.id != XmlDocumentIO::NoError) << c.in;
  }
  // An id added below ErrorCount without a text fails here and prints its number.
  for (S32 id = 0; id < XmlDocumentIO::ErrorCount; id++)
    EXPECT_NE(std::string(XmlDocumentIO::errorText(id)), "") << id;
  EXPECT_STREQ(XmlDocumentIO::errorText(XmlDocumentIO::OutOfMemory), "Memory allocation failed.");
}

TEST_F(XmlDocumentFormat, NestingLimit)
{
  // Wraps inside in depth elements. Depth 1 with "<f/>" gives <e a='<x>'><!-- <y> --><f/></e>. A
  // check that counted every opening bracket would see three per level and refuse a third of the
  // allowed depth.
  auto nested = [](int depth, const char* inside) {
    std::string text;
    for (int i = 0; i < depth; i++)
      text += "<e a='<x>'><!-- <y> -->";
    text += inside;
    for (int i = 0; i < depth; i++)
      text += "</e>";
    return text;
  };
  // As deep as allowed (attribute values and comments hold angle brackets that open nothing).
  TiXmlDocument document;
  XmlDocumentIO::Error error = XmlDocumentIO::parse(document, nested(XmlDocumentIO::MaxElementDepth, "").c_str());
  EXPECT_FALSE(error.flag) << error.text;

  // One level deeper.
  ConsoleCapture capture;
  // The element f is empty and closes itself, but it sits one level below the deepest e and so
  // still counts.
  error = XmlDocumentIO::parse(document, nested(XmlDocumentIO::MaxElementDepth, "<f/>").c_str());
  EXPECT_EQ(error.id, XmlDocumentIO::ParsingElement);
  // The accepted document from the parse above was still in place, so this also shows that a
  // refusal drops the old content.
  EXPECT_EQ(document.FirstChild(), nullptr);
  EXPECT_TRUE(capture.contains("elements nest deeper than 1000 levels"));

  // Opening tags in great numbers, with nothing that closes them: refused before the parser recurses.
  std::string deep;
  // This is 200 times the limit. The depth has to be found without recursion, or the check itself
  // could exhaust the stack.
  for (int i = 0; i < 200000; i++)
    deep += "<d>";
  error = XmlDocumentIO::parse(document, deep.c_str());
  EXPECT_EQ(error.id, XmlDocumentIO::ParsingElement);
}

class SimXmlDocumentTest : public SimTest
{
};

TEST_F(SimXmlDocumentTest, PushedElementsStopAtTheNestingLimit)
{
  SimXMLDocument* document = make<SimXMLDocument>();
  // Each push makes the new element the current one, so the loop ends with the stack exactly full.
  for (int i = 0; i < XmlDocumentIO::MaxElementDepth; i++)
    document->pushNewElement("e");
  ConsoleCapture capture;
  document->pushNewElement("tooDeep");
  // The refused push leaves the current element where it was. Had tooDeep been pushed, its name
  // would be the answer.
  EXPECT_STREQ(document->elementValue(), "e");
  EXPECT_TRUE(capture.contains("Elements may nest 1000 levels deep at most."));
  // Stepping into a child fails at this depth as well.
  EXPECT_FALSE(document->pushChildElement(0));
}

TEST_F(SimXmlDocumentTest, SaveThatCannotOpenReportsThePath)
{
  SimXMLDocument* document = make<SimXMLDocument>();
  document->pushNewElement("a");
  ConsoleCapture capture;
  // No resource manager runs here, so nothing can be opened for writing.
  EXPECT_FALSE(document->saveFile("xml/out.xml"));
  // The message is checked in two pieces, which leaves open what stands between the opening quote
  // and the relative path.
  EXPECT_TRUE(capture.contains("Unable to open file '")) << "error line missing";
  EXPECT_TRUE(capture.contains("xml/out.xml for writing."));
}

TEST_F(SimXmlDocumentTest, UnregisteredDocumentAnswersEmpty)
{
  // Built on the stack and never registered, unlike the documents from make. Every call has to be
  // harmless in this state: the first three after the error text only need to return, the others
  // must answer false or empty.
  SimXMLDocument document;
  EXPECT_STREQ(document.getErrorDesc(), "No document");
  document.parse("<a/>");
  document.pushNewElement("b");
  document.addHeader();
  // The parse above was given an element a, but without a document behind the object nothing was
  // kept.
  EXPECT_FALSE(document.pushFirstChildElement("a"));
  EXPECT_FALSE(document.loadFile("x.xml"));
  EXPECT_FALSE(document.saveFile("x.xml"));
  // EXPECT_STREQ tells a null pointer from an empty string, so getText must return a real string
  // here.
  EXPECT_STREQ(document.getText(), "");
}

} // namespace

namespace {

// The seed inputs of the XML document fuzz target, checked to read without an error and print back unchanged.
// With VORANT_FUZZ_SEEDS_OUT set to a folder they are also written to <folder>/xmlDocument:
//   VORANT_FUZZ_SEEDS_OUT=engine/fuzz/corpus build/debug/vorant_tests --gtest_filter='XmlDocumentSeeds.*'
TEST(XmlDocumentSeeds, ReadAndPrintBack)
{
  // Each text must already be in the engine's own layout, because it is compared with its own
  // printed form. That is why the value with quotes in objects.xml stands between single quotes.
  const struct
  {
    const char* name;
    std::string text;
  } seeds[] = {
    {"level.xml", kFixture},
    {"objects.xml", "<Objects>\r\n"
                    "   <Object Name=\"Thing\">\r\n"
                    "      <Property name=\"class\" type=\"TypeString\" data=\"ThingClass\" />\r\n"
                    "      <Property name=\"text\" type=\"TypeString\" data='a \\&quot;quoted\\&quot; word' />\r\n"
                    "   </Object>\r\n"
                    "</Objects>\r\n"},
    {"mixed.xml", "<!--mixed content-->\r\n"
                  "<p>one\r\n"
                  "   <b>two</b>three\r\n"
                  "<![CDATA[four &amp; five]]>\r\n"
                  "</p>\r\n"},
  };
  for (const auto& seed : seeds) {
    TiXmlDocument document;
    const XmlDocumentIO::Error error = XmlDocumentIO::parse(document, seed.text.c_str());
    EXPECT_FALSE(error.flag) << seed.name << ": " << error.text;
    EXPECT_EQ(XmlDocumentIO::printToString(document), seed.text) << seed.name;

    // An unset or empty variable skips the writing, so a normal run touches no files. The checks
    // above do not stop the loop, so a seed is written even if it failed them.
    if (const char* out = std::getenv("VORANT_FUZZ_SEEDS_OUT"); out && *out) {
      const std::string folder = std::string(out) + "/xmlDocument";
      std::filesystem::create_directories(folder);
      // Binary mode keeps the CR LF pairs, and an older file of the same name is replaced. The
      // temporary stream closes at the end of the statement.
      std::ofstream(folder + "/" + seed.name, std::ios::binary | std::ios::trunc) << seed.text;
    }
  }
}

} // namespace

namespace {

class XmlDocumentInput : public SimTest
{
};

TEST_F(XmlDocumentInput, TextEndingInsideAUtf8Sequence)
{
  // The text ends one byte into a three-byte sequence. Bytes after its terminator (here a closing tag) belong to
  // someone else: the parser must stop at the terminator, not step over it and read them.
  const char buffer[] = "<?xml version=\"1.0\" encoding=\"utf-8\"?><a>x\xE0\0YY</a>";
  TiXmlDocument document;
  const XmlDocumentIO::Error error = XmlDocumentIO::parse(document, buffer);
  // E0 announces three bytes. Stepping over all three would skip the terminator and the first Y,
  // land on the second and then find </a>, so the parse would end without an error. An error
  // therefore shows that it stopped in time.
  EXPECT_TRUE(error.flag) << "read past the end of the text";
  const TiXmlElement* a = document.FirstChildElement("a");
  ASSERT_NE(a, nullptr);
  // Despite the error, the element and the text read so far remain in the tree, which lets the
  // next check look at what was taken in.
  ASSERT_NE(a->FirstChild(), nullptr);
  EXPECT_EQ(a->FirstChild()->ValueStr().find("YY"), std::string::npos);
}

} // namespace
