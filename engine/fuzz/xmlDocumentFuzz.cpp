// XML documents: any text parses into some document or an error (never deeper than the nesting limit), a
// document read without an error from ASCII text prints to a text that reads back without one, and a script's
// document object walks whatever was read.
#include "fuzzSupport.h"

#include "persistence/SimXMLDocument.h"
#include "persistence/xmlDocumentIO.h"

#include <tinyxml.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

SimXMLDocument* scriptDocument()
{
  static SimXMLDocument* document = nullptr;
  if (!document) {
    document = new SimXMLDocument;
    if (!document->registerObject()) {
      std::fprintf(stderr, "xmlDocument fuzz: no document object\n");
      std::abort();
    }
  }
  return document;
}

/// Every element depth first through the script methods, with its attributes, text and data.
void walk(SimXMLDocument* document, int depth)
{
  for (S32 i = 0; document->pushChildElement(i); i++) {
    document->elementValue();
    for (const char* name = document->firstAttribute(); *name; name = document->nextAttribute())
      document->attribute(name);
    document->lastAttribute();
    document->prevAttribute();
    document->getText();
    document->getData();
    document->readComment(0);
    if (depth < 64)
      walk(document, depth + 1);
    document->popElement();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::string text(reinterpret_cast<const char*>(data), size);

  TiXmlDocument document;
  const XmlDocumentIO::Error error = XmlDocumentIO::parse(document, text.c_str());
  const std::string printed = XmlDocumentIO::printToString(document);
  bool ascii = true;
  for (size_t i = 0; i < size && ascii; i++)
    ascii = data[i] < 0x80;
  if (!error.flag && ascii) {
    // What the engine prints reads back without an error. (Only for plain ASCII input: the parser reads a byte
    // that starts a UTF-8 sequence together with the bytes after it, whatever they are, so text that is not
    // valid UTF-8 can swallow the markup printed after it.) Reading may still tidy the text once (the parser
    // condenses the white space that the layout puts after a text), but from then on print and read agree.
    TiXmlDocument again;
    const XmlDocumentIO::Error second = XmlDocumentIO::parse(again, printed.c_str());
    const std::string reprinted = XmlDocumentIO::printToString(again);
    TiXmlDocument third;
    const XmlDocumentIO::Error last = XmlDocumentIO::parse(third, reprinted.c_str());
    if (second.flag || last.flag || XmlDocumentIO::printToString(third) != reprinted) {
      std::fprintf(stderr, "xmlDocument fuzz: the printed document does not read back the same\n[%s]\n[%s]\n",
                   printed.c_str(), reprinted.c_str());
      std::abort();
    }
  }

  SimXMLDocument* script = scriptDocument();
  script->parse(text.c_str());
  walk(script, 0);
  script->getErrorDesc();
  script->clearError();
  return 0;
}
