#include "persistence/xmlDocumentIO.h"

#include "console/console.h"
#include "core/fileStream.h"

#include <tinyxml.h>

#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

namespace XmlDocumentIO {
namespace {

const char* const kErrorTexts[ErrorCount] = {
  "No error",
  "Error",
  "Failed to open file",
  "Memory allocation failed.",
  "Error parsing Element.",
  "Failed to read Element name",
  "Error reading Element value.",
  "Error reading Attributes.",
  "Error: empty tag.",
  "Error reading end tag.",
  "Error parsing Unknown.",
  "Error parsing Comment.",
  "Error parsing Declaration.",
  "Error document empty.",
};

/// The library's error ids in the engine's numbering (the library has no memory error, and two more of its own).
S32 fromLibraryError(int id)
{
  switch (id) {
  case TiXmlBase::TIXML_NO_ERROR: return NoError;
  case TiXmlBase::TIXML_ERROR: return GeneralError;
  case TiXmlBase::TIXML_ERROR_OPENING_FILE: return OpeningFile;
  case TiXmlBase::TIXML_ERROR_PARSING_ELEMENT: return ParsingElement;
  case TiXmlBase::TIXML_ERROR_FAILED_TO_READ_ELEMENT_NAME: return FailedToReadElementName;
  case TiXmlBase::TIXML_ERROR_READING_ELEMENT_VALUE: return ReadingElementValue;
  case TiXmlBase::TIXML_ERROR_READING_ATTRIBUTES: return ReadingAttributes;
  case TiXmlBase::TIXML_ERROR_PARSING_EMPTY: return ParsingEmpty;
  case TiXmlBase::TIXML_ERROR_READING_END_TAG: return ReadingEndTag;
  case TiXmlBase::TIXML_ERROR_PARSING_UNKNOWN: return ParsingUnknown;
  case TiXmlBase::TIXML_ERROR_PARSING_COMMENT: return ParsingComment;
  case TiXmlBase::TIXML_ERROR_PARSING_DECLARATION: return ParsingDeclaration;
  case TiXmlBase::TIXML_ERROR_DOCUMENT_EMPTY: return DocumentEmpty;
  case TiXmlBase::TIXML_ERROR_PARSING_CDATA: return ParsingDeclaration; // a CDATA section that does not start right
  default: return GeneralError;
  }
}

bool startsWith(const char* p, const char* prefix)
{
  return std::strncmp(p, prefix, std::strlen(prefix)) == 0;
}

/// Skips past `terminator` (or to the end of the text).
const char* skipPast(const char* p, const char* terminator)
{
  const char* end = std::strstr(p, terminator);
  return end ? end + std::strlen(terminator) : p + std::strlen(p);
}

/// How deep elements nest in a text, counted generously: every tag that opens an element counts until a closing
/// tag or "/>" ends it, so the parser never goes deeper than this.
U32 nestingDepth(const char* p)
{
  U32 depth = 0, deepest = 0;
  while ((p = std::strchr(p, '<')) != nullptr) {
    if (startsWith(p, "<!--")) {
      p = skipPast(p + 4, "-->");
    } else if (startsWith(p, "<![CDATA[")) {
      p = skipPast(p + 9, "]]>");
    } else if (p[1] == '!' || p[1] == '?') {
      p = skipPast(p + 2, ">");
    } else if (p[1] == '/') {
      if (depth)
        depth--;
      p = skipPast(p + 2, ">");
    } else {
      depth++;
      if (depth > deepest)
        deepest = depth;
      // The rest of the tag, past quoted attribute values: "/>" closes it again.
      p++;
      while (*p && *p != '>') {
        if (*p == '"' || *p == '\'') {
          const char* close = std::strchr(p + 1, *p);
          p = close ? close + 1 : p + std::strlen(p);
          continue;
        }
        if (p[0] == '/' && p[1] == '>') {
          depth--;
          break;
        }
        p++;
      }
    }
  }
  return deepest;
}

void appendUtf8(std::string& out, unsigned long ucs)
{
  if (ucs < 0x80) {
    out += char(ucs);
  } else if (ucs < 0x800) {
    out += char(0xC0 | (ucs >> 6));
    out += char(0x80 | (ucs & 0x3F));
  } else if (ucs < 0x10000) {
    out += char(0xE0 | (ucs >> 12));
    out += char(0x80 | ((ucs >> 6) & 0x3F));
    out += char(0x80 | (ucs & 0x3F));
  } else if (ucs < 0x200000) {
    out += char(0xF0 | (ucs >> 18));
    out += char(0x80 | ((ucs >> 12) & 0x3F));
    out += char(0x80 | ((ucs >> 6) & 0x3F));
    out += char(0x80 | (ucs & 0x3F));
  }
}

/// Decodes the entities of a text as the library does for text nodes: the five named entities and character
/// references (UTF-8 in a UTF-8 document, a single byte otherwise). An "&" that starts no entity stays.
std::string decodeEntities(const std::string& text, bool utf8)
{
  static const struct
  {
    const char* name;
    char value;
  } kNamed[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};

  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text[i] != '&') {
      out += text[i++];
      continue;
    }
    const char* p = text.c_str() + i;
    bool done = false;
    if (p[1] == '#') {
      const bool hex = p[2] == 'x';
      const char* digits = p + (hex ? 3 : 2);
      const char* semicolon = std::strchr(digits, ';');
      if (semicolon && semicolon > digits && semicolon - digits <= 8) {
        unsigned long ucs = 0;
        bool valid = true;
        for (const char* d = digits; d < semicolon && valid; d++) {
          const char c = *d;
          unsigned digit = 0;
          if (c >= '0' && c <= '9')
            digit = unsigned(c - '0');
          else if (hex && c >= 'a' && c <= 'f')
            digit = unsigned(c - 'a' + 10);
          else if (hex && c >= 'A' && c <= 'F')
            digit = unsigned(c - 'A' + 10);
          else
            valid = false;
          ucs = ucs * (hex ? 16 : 10) + digit;
        }
        if (valid) {
          if (utf8)
            appendUtf8(out, ucs);
          else
            out += char(ucs & 0xFF);
          i = size_t(semicolon - text.c_str()) + 1;
          done = true;
        }
      }
    } else {
      for (const auto& entity : kNamed) {
        if (startsWith(p, entity.name)) {
          out += entity.value;
          i += std::strlen(entity.name);
          done = true;
          break;
        }
      }
    }
    if (!done)
      out += text[i++];
  }
  return out;
}

/// Whether the library read the document as UTF-8: a byte-order mark, or a leading declaration that names no
/// encoding or UTF-8.
bool readsAsUtf8(const TiXmlDocument& document, const char* text)
{
  if (startsWith(text, "\xEF\xBB\xBF"))
    return true;
  for (const TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling()) {
    if (const TiXmlDeclaration* declaration = node->ToDeclaration()) {
      const char* encoding = declaration->Encoding();
      return !*encoding || !strcasecmp(encoding, "UTF-8") || !strcasecmp(encoding, "UTF8");
    }
  }
  return false;
}

/// Decodes the values of every data node below a node (walked without recursion).
void decodeData(TiXmlNode* root, bool utf8)
{
  std::vector<TiXmlNode*> pending{root};
  while (!pending.empty()) {
    TiXmlNode* node = pending.back();
    pending.pop_back();
    if (isData(node))
      node->SetValue(decodeEntities(node->ValueStr(), utf8));
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
      pending.push_back(child);
  }
}

void indent(std::string& out, S32 depth)
{
  for (S32 i = 0; i < depth; i++)
    out += "   ";
}

std::string encoded(const std::string& text)
{
  std::string out;
  TiXmlBase::EncodeString(text, &out);
  return out;
}

void appendNode(std::string& out, const TiXmlNode& node, S32 depth)
{
  switch (nodeType(&node)) {
  case Document:
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
      appendNode(out, *child, 0);
      out += "\r\n";
    }
    break;

  case Element: {
    const TiXmlElement& element = *node.ToElement();
    indent(out, depth);
    out += '<';
    out += element.ValueStr();
    for (const TiXmlAttribute* attribute = element.FirstAttribute(); attribute; attribute = attribute->Next()) {
      out += ' ';
      out += encoded(attribute->NameTStr());
      const std::string& value = attribute->ValueStr();
      const char quote = value.find('"') == std::string::npos ? '"' : '\'';
      out += '=';
      out += quote;
      out += encoded(value);
      out += quote;
    }
    const TiXmlNode* first = element.FirstChild();
    if (!first) {
      out += " />";
    } else if (first == element.LastChild() && isText(first)) {
      out += '>';
      appendNode(out, *first, depth + 1);
      out += "</" + element.ValueStr() + ">";
    } else {
      out += '>';
      for (const TiXmlNode* child = first; child; child = child->NextSibling()) {
        if (!isText(child))
          out += "\r\n";
        appendNode(out, *child, depth + 1);
      }
      out += "\r\n";
      indent(out, depth);
      out += "</" + element.ValueStr() + ">";
    }
    break;
  }

  case Text:
    out += encoded(node.ValueStr());
    break;

  case Data:
    out += "<![CDATA[";
    out += encoded(node.ValueStr());
    out += "]]>";
    break;

  case Comment:
    indent(out, depth);
    out += "<!--" + node.ValueStr() + "-->";
    break;

  case Declaration: {
    const TiXmlDeclaration& declaration = *node.ToDeclaration();
    out += "<?xml ";
    const struct
    {
      const char* name;
      const char* value;
    } parts[] = {{"version", declaration.Version()},
                 {"encoding", declaration.Encoding()},
                 {"standalone", declaration.Standalone()}};
    for (const auto& part : parts) {
      if (*part.value) {
        // Encoded like attribute values: a quote or an angle bracket in a value would end the declaration.
        out += part.name;
        out += "=\"";
        out += encoded(part.value);
        out += "\" ";
      }
    }
    out += "?>";
    break;
  }

  case Unknown:
    // The library keeps what stood between the angle brackets; they are printed again, so the node reads back
    // as what it was.
    indent(out, depth);
    out += "<" + node.ValueStr() + ">";
    break;

  default:
    break;
  }
}

} // namespace

const char* errorText(S32 id)
{
  return id >= 0 && id < ErrorCount ? kErrorTexts[id] : kErrorTexts[GeneralError];
}

S32 nodeType(const TiXmlNode* node)
{
  if (!node)
    return -1;
  switch (node->Type()) {
  case TiXmlNode::TINYXML_DOCUMENT: return Document;
  case TiXmlNode::TINYXML_ELEMENT: return Element;
  case TiXmlNode::TINYXML_COMMENT: return Comment;
  case TiXmlNode::TINYXML_UNKNOWN: return Unknown;
  case TiXmlNode::TINYXML_TEXT: return node->ToText()->CDATA() ? Data : Text;
  case TiXmlNode::TINYXML_DECLARATION: return Declaration;
  default: return -1;
  }
}

bool isText(const TiXmlNode* node)
{
  return nodeType(node) == Text;
}

bool isData(const TiXmlNode* node)
{
  return nodeType(node) == Data;
}

Error parse(TiXmlDocument& document, const char* text)
{
  Error error;
  document.Clear();
  document.ClearError();
  if (!text)
    text = "";
  if (nestingDepth(text) > MaxElementDepth) {
    Con::errorf("XML document - elements nest deeper than %d levels; the document is not read.", S32(MaxElementDepth));
    error.set(ParsingElement);
    return error;
  }
  // The parser takes a byte that starts a UTF-8 sequence together with the bytes after it, even when the text
  // ends inside the sequence: it would step over the terminator and read on past the end. A few more zero bytes
  // after the text stop it there.
  const size_t length = std::strlen(text);
  std::vector<char> padded(length + 8, 0);
  std::memcpy(padded.data(), text, length);
  document.Parse(padded.data());
  if (document.Error())
    error.set(fromLibraryError(document.ErrorId()));
  decodeData(&document, readsAsUtf8(document, text));
  return error;
}

bool loadFile(TiXmlDocument& document, const char* fileName, Error& error)
{
  document.SetValue(fileName ? fileName : "");
  FileStream stream;
  if (!fileName || !stream.open(fileName, FileStream::Read))
    return false;
  const U32 size = stream.getStreamSize();
  char* buffer = new (std::nothrow) char[size_t(size) + 1];
  if (!buffer) {
    error.set(OutOfMemory);
    return false;
  }
  U32 got = size;
  if (size && !stream.read(size, buffer))
    got = stream.hasCapability(Stream::StreamPosition) ? stream.getPosition() : 0;
  if (got > size)
    got = 0;
  buffer[got] = 0;
  stream.close();
  error = parse(document, buffer);
  delete[] buffer;
  return !error.flag;
}

void print(const TiXmlNode& node, Stream& stream, S32 depth)
{
  std::string out;
  appendNode(out, node, depth);
  stream.write(U32(out.size()), out.data());
}

bool saveFile(const TiXmlDocument& document, Stream& stream)
{
  print(document, stream, 0);
  return true;
}

std::string printToString(const TiXmlNode& node)
{
  std::string out;
  appendNode(out, node, 0);
  return out;
}

} // namespace XmlDocumentIO
