// What the engine adds to the XML library (TinyXML): reading documents from the engine's files, printing them
// into the engine's streams with three-space indents and CR LF line ends, CDATA sections as data nodes of their
// own, and the error list scripts see.
//
// Data nodes: the library keeps a CDATA section as a text node with a CDATA flag. The engine treats such a node
// as a node type of its own: it prints its value entity-encoded inside "<![CDATA[" and "]]>", and decodes the
// entities again when a document is read, so a value survives a save and a load unchanged.
#pragma once

#include "platform/types.h"

#include <string>

class Stream;
class TiXmlDocument;
class TiXmlNode;

namespace XmlDocumentIO {

/// Node types as the engine numbers them.
enum NodeType : S32
{
  Document = 0,
  Element = 1,
  Comment = 2,
  Unknown = 3,
  Text = 4,
  Data = 5,
  Declaration = 6,
};

/// The error ids and texts of documents.
enum ErrorId : S32
{
  NoError = 0,
  GeneralError = 1,
  OpeningFile = 2,
  OutOfMemory = 3,
  ParsingElement = 4,
  FailedToReadElementName = 5,
  ReadingElementValue = 6,
  ReadingAttributes = 7,
  ParsingEmpty = 8,
  ReadingEndTag = 9,
  ParsingUnknown = 10,
  ParsingComment = 11,
  ParsingDeclaration = 12,
  DocumentEmpty = 13,
  ErrorCount
};
const char* errorText(S32 id);

/// A document's error: flag, id and text.
struct Error
{
  bool flag = false;
  S32 id = NoError;
  std::string text;

  void clear() { *this = Error(); }
  void set(S32 errorId)
  {
    flag = errorId != NoError;
    id = errorId;
    text = flag ? errorText(errorId) : "";
  }
};

/// Elements may nest this deep; a deeper document is not read, and no element is pushed deeper.
enum { MaxElementDepth = 1000 };

/// The engine's type of a node: a CDATA text node is Data.
S32 nodeType(const TiXmlNode* node);
bool isText(const TiXmlNode* node);
bool isData(const TiXmlNode* node);

/// Clears the document and parses a zero-terminated text into it; the error afterwards (NoError on success).
Error parse(TiXmlDocument& document, const char* text);
/// Remembers the name as the document's value, reads the whole file (directly, not through the resource
/// manager), clears the document and parses. False, with the error untouched, when the file cannot be opened.
bool loadFile(TiXmlDocument& document, const char* fileName, Error& error);

/// Prints a node at an indent depth into a stream.
void print(const TiXmlNode& node, Stream& stream, S32 depth);
/// Prints a whole document; true.
bool saveFile(const TiXmlDocument& document, Stream& stream);
/// The printed form as a string (tests and the fuzz target compare with it).
std::string printToString(const TiXmlNode& node);

} // namespace XmlDocumentIO
