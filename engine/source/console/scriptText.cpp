#include "console/scriptText.h"

#include "console/console.h"
#include "console/lexer.h"

#include <cstring>

namespace ScriptText {

namespace {

bool scriptTextIsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool scriptTextIsNameStart(char c) { return scriptTextIsLetter(c) || c == '_'; }
bool scriptTextIsNameChar(char c) { return scriptTextIsNameStart(c) || (c >= '0' && c <= '9'); }

std::string scriptTextEscaped(const char* text, std::size_t length)
{
  const std::string cut(text, length);
  std::string out(cut.size() * 4 + 1, '\0');
  Con::expandEscape(out.data(), cut.c_str());
  out.resize(std::strlen(out.c_str()));
  return out;
}

} // namespace

void appendQuoted(std::string& out, const char* text)
{
  if (!text)
    text = "";
  out += '"';
  // A first byte 1 would come back from its colour escape as the two bytes 2, 1 (a leading 1 marks a tagged
  // string there); written as a hex escape it comes back as it is.
  if (*text == 1) {
    out += "\\x01";
    text++;
  }
  out += scriptTextEscaped(text, std::strlen(text));
  out += '"';
}

std::string quoted(const char* text)
{
  std::string out;
  appendQuoted(out, text);
  return out;
}

bool isPlainName(const char* text)
{
  if (!text || !scriptTextIsNameStart(*text))
    return false;
  U32 length = 1;
  for (; text[length]; length++)
    if (!scriptTextIsNameChar(text[length]))
      return false;
  return !ScriptLexer::isReservedWord(text, length);
}

bool appendVariableName(std::string& out, const char* name)
{
  if (!name || name[0] != '$' || !scriptTextIsNameStart(name[1]))
    return false;
  // The longest head the scanner reads as one variable: name characters, and runs of colons followed by one.
  std::size_t end = 2;
  for (;;) {
    if (scriptTextIsNameChar(name[end])) {
      end++;
      continue;
    }
    if (name[end] == ':') {
      std::size_t next = end;
      while (name[next] == ':')
        next++;
      if (scriptTextIsNameChar(name[next])) {
        end = next;
        continue;
      }
    }
    break;
  }
  out.append(name, end);
  if (name[end]) {
    out += '[';
    appendQuoted(out, name + end);
    out += ']';
  }
  return true;
}

void warnLeftOut(const char* what, const char* name)
{
  if (!name)
    name = "";
  const std::size_t length = std::strlen(name), shown = length > 200 ? 200 : length;
  const std::string text = scriptTextEscaped(name, shown);
  Con::warnf("%s \"%s%s\" is left out: it cannot be written as a name the saved script reads back.", what,
             text.c_str(), shown < length ? "..." : "");
}

} // namespace ScriptText
