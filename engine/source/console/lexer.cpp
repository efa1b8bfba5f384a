// The script scanner. A hand-written longest-match scanner over the whole text; it takes input a line at a
// time (the read position advances one line, at most 8192 characters, whenever the scanner needs a character
// beyond it). The syntax-error excerpt is centred on the start of the last token scanned, the one the parser
// halted on, so its marks stand on the faulty line rather than at the start of the next one.
#include "console/lexer.h"

#include "console/ast.h"
#include "console/compiler.h"
#include "console/numberParse.h"
#include "console/scriptGrammar.h"

#include <cstdio>
#include <cstring>

namespace {

struct ScannerState
{
  const char* text = "";
  U32 length = 0;
  U32 pos = 0;      // next character to match
  U32 readPos = 0;  // end of the input taken in so far
  U32 tokenStart = 0; // first character of the last token scanned (the text's length at its end)
  StringTableEntry fileName = nullptr;
  S32 line = 1;
  bool atEnd = false; // an unterminated comment ran into the end: only the end token is left
};

ScannerState gScan;

constexpr U32 kMaxRefill = 8192;

// Takes in input up to and including the next newline (at most kMaxRefill characters).
void refill()
{
  U32 end = gScan.readPos;
  U32 limit = gScan.readPos + kMaxRefill;
  while (end < gScan.length && end < limit) {
    if (gScan.text[end++] == '\n')
      break;
  }
  gScan.readPos = end;
}

// The character at index i (0 at the end of the text); takes in lines as needed.
char at(U32 i)
{
  while (i >= gScan.readPos && gScan.readPos < gScan.length)
    refill();
  return i < gScan.length ? gScan.text[i] : 0;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isIdentStart(char c) { return isLetter(c) || c == '_'; }
bool isIdentChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

struct Keyword
{
  const char* text;
  int token;
};

// Words that the table ranks before identifiers. "switch$" is handled with the word "switch".
const Keyword kKeywords[] = {
  {"or", kwOR},           {"break", kwBREAK},     {"return", kwRETURN},   {"else", kwELSE},
  {"while", kwWHILE},     {"do", kwDO},           {"if", kwIF},           {"for", kwFOR},
  {"continue", kwCONTINUE}, {"function", kwFUNCTION}, {"new", kwNEW},     {"datablock", kwDATABLOCK},
  {"newmsg", kwNEWMSG},   {"case", kwCASE},       {"switch", kwSWITCH},   {"default", kwDEFAULT},
  {"package", kwPACKAGE}, {"namespace", kwNAMESPACE},
};

struct Operator
{
  const char* text;
  int token;
};

// Multi-character operators, longest first so the first match is the longest.
const Operator kOperators[] = {
  {"<<=", opSLASN}, {">>=", opSRASN}, {"-->", opINTNAMER}, {"!$=", opSTRNE},
  {"==", opEQ},     {"!=", opNE},     {">=", opGE},         {"<=", opLE},
  {"&&", opAND},    {"||", opOR},     {"::", opCOLONCOLON}, {"--", opMINUSMINUS},
  {"++", opPLUSPLUS}, {"$=", opSTREQ}, {"<<", opSHL},       {">>", opSHR},
  {"+=", opPLASN},  {"-=", opMIASN},  {"*=", opMLASN},      {"/=", opDVASN},
  {"%=", opMODASN}, {"&=", opANDASN}, {"^=", opXORASN},     {"|=", opORASN},
  {"->", opINTNAME},
};

const char kSingleChars[] = "?[]()+-*/<>|.!:;{},&%^~=";

// Length of a doc-comment line starting at i ("///" then a character other than "/" before the line ends),
// including the run of newlines and carriage returns after it; 0 when none starts there.
U32 docLineLength(U32 i)
{
  if (at(i) != '/' || at(i + 1) != '/' || at(i + 2) != '/')
    return 0;
  char c = at(i + 3);
  if (c == '/' || c == '\n' || c == '\r' || c == 0)
    return 0;
  U32 j = i + 3;
  while (at(j) != '\n' && at(j) != '\r' && at(j) != 0)
    j++;
  while (at(j) == '\n' || at(j) == '\r')
    j++;
  return j - i;
}

// Length of a quoted string starting at i with the quote q, closing quote included; 0 when unterminated.
U32 stringLength(U32 i, char q)
{
  U32 j = i + 1;
  for (;;) {
    char c = at(j);
    if (c == q)
      return j + 1 - i;
    if (c == 0 || c == '\n' || c == '\r')
      return 0;
    if (c == '\\') {
      char n = at(j + 1);
      if (n == '\n' || n == 0)
        return 0;
      j += 2;
      continue;
    }
    j++;
  }
}

// Length of a variable name ("$" or "%", a letter or "_", then letters, digits, "_" and colon runs that are
// followed by a name character) starting at i; 0 when none.
U32 variableLength(U32 i)
{
  if (!isIdentStart(at(i + 1)))
    return 0;
  U32 j = i + 2;
  for (;;) {
    char c = at(j);
    if (isIdentChar(c)) {
      j++;
      continue;
    }
    if (c == ':') {
      U32 k = j;
      while (at(k) == ':')
        k++;
      if (isIdentChar(at(k))) {
        j = k;
        continue;
      }
    }
    return j - i;
  }
}

// Length of a float literal at i (digits "." digits [exp], or digits exp); 0 when none.
U32 floatLength(U32 i)
{
  U32 j = i;
  while (isDigit(at(j)))
    j++;
  if (j == i)
    return 0;
  bool fraction = false;
  if (at(j) == '.' && isDigit(at(j + 1))) {
    j++;
    while (isDigit(at(j)))
      j++;
    fraction = true;
  }
  char e = at(j);
  if (e == 'e' || e == 'E') {
    U32 k = j + 1;
    if (at(k) == '+' || at(k) == '-')
      k++;
    if (isDigit(at(k))) {
      while (isDigit(at(k)))
        k++;
      return k - i;
    }
  }
  return fraction ? j - i : 0;
}

char* arenaText(U32 start, U32 len) { return Compiler::arenaCopy(gScan.text + start, len); }

} // namespace

namespace ScriptLexer {

void setScanBuffer(const char* text, const char* fileName)
{
  gScan.text = text ? text : "";
  gScan.length = U32(std::strlen(gScan.text));
  gScan.pos = 0;
  gScan.readPos = 0;
  gScan.tokenStart = 0;
  gScan.fileName = fileName ? StringTable::insert(fileName) : nullptr;
  gScan.line = 1;
  gScan.atEnd = false;
}

void restart(void*)
{
  gScan.pos = 0;
  gScan.readPos = 0;
  gScan.tokenStart = 0;
  gScan.atEnd = false;
}

StringTableEntry getCurrentFile() { return gScan.fileName; }
S32 getCurrentLine() { return gScan.line; }
const char* getScanText() { return gScan.text; }
U32 getScanTextLength() { return gScan.length; }
U32 getReadPosition() { return gScan.readPos; }
U32 getTokenStart() { return gScan.tokenStart; }

int nextToken()
{
  for (;;) {
    if (gScan.atEnd) {
      gScan.tokenStart = gScan.length;
      return 0;
    }
    U32 i = gScan.pos;
    gScan.tokenStart = i;
    char c = at(i);
    if (c == 0) {
      gScan.pos = gScan.length;
      return 0;
    }

    // whitespace, newlines and comments
    if (c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r') {
      gScan.pos++;
      continue;
    }
    if (c == '\n') {
      gScan.pos++;
      gScan.line++;
      continue;
    }
    if (c == '/') {
      U32 docLen = 0;
      for (U32 n; (n = docLineLength(i + docLen)) != 0;)
        docLen += n;
      if (docLen) {
        // the text without "///" and without carriage returns; each newline counts a line
        std::string body;
        for (U32 j = i; j < i + docLen; j++) {
          char d = gScan.text[j];
          if (d == '/' && j + 2 < i + docLen && gScan.text[j + 1] == '/' && gScan.text[j + 2] == '/') {
            j += 2;
            continue;
          }
          if (d == '\r')
            continue;
          if (d == '\n')
            gScan.line++;
          body += d;
        }
        gScan.pos = i + docLen;
        vsclval.str = Compiler::arenaCopy(body.c_str(), U32(body.size()));
        return DOCBLOCK;
      }
      if (at(i + 1) == '/') {
        U32 j = i + 2;
        while (at(j) != '\n' && at(j) != 0)
          j++;
        gScan.pos = j;
        continue;
      }
      if (at(i + 1) == '*') {
        U32 j = i + 2;
        for (;;) {
          char d = at(j);
          if (d == 0) {
            gScan.pos = gScan.length;
            Compiler::reportError("unexpected end of file found in comment");
            gScan.atEnd = true;
            return 0;
          }
          if (d == '*' && at(j + 1) == '/') {
            j += 2;
            break;
          }
          if (d == '\n')
            gScan.line++;
          j++;
        }
        gScan.pos = j;
        continue;
      }
    }

    // strings
    if (c == '"' || c == '\'') {
      U32 len = stringLength(i, c);
      if (len) {
        gScan.pos = i + len;
        char* str = arenaText(i + 1, len - 2);
        if (!Con::collapseEscape(str))
          return -1;
        vsclval.str = str;
        return c == '"' ? STRATOM : TAGATOM;
      }
      gScan.pos = i + 1;
      vsclval.i = c;
      return ILLEGAL_TOKEN;
    }

    // variables; "$" followed by a digit is illegal
    if (c == '$' || c == '%') {
      U32 len = variableLength(i);
      if (len) {
        std::string name(gScan.text + i, len);
        gScan.pos = i + len;
        vsclval.s = StringTable::insert(name.c_str());
        return VAR;
      }
      if (c == '$' && isDigit(at(i + 1))) {
        U32 j = i + 1;
        while (isIdentChar(at(j)))
          j++;
        gScan.pos = j;
        vsclval.i = c;
        return ILLEGAL_TOKEN;
      }
    }

    // operators, longest first ("$=" and "!$=" before a lone "$")
    for (const Operator& op : kOperators) {
      U32 n = U32(std::strlen(op.text));
      U32 k = 0;
      while (k < n && at(i + k) == op.text[k])
        k++;
      if (k == n) {
        gScan.pos = i + n;
        vsclval.i = op.token;
        return op.token;
      }
    }
    if (c == '@') {
      gScan.pos = i + 1;
      vsclval.i = 0;
      return opCAT;
    }
    if (c != 0 && std::strchr(kSingleChars, c)) {
      gScan.pos = i + 1;
      vsclval.i = c;
      return c;
    }

    // words: keywords, the concatenation words, true and false, identifiers
    if (isIdentStart(c)) {
      U32 j = i + 1;
      while (isIdentChar(at(j)))
        j++;
      U32 len = j - i;
      const char* word = gScan.text + i;
      if (len == 6 && !std::strncmp(word, "switch", 6) && at(j) == '$') {
        gScan.pos = j + 1;
        vsclval.i = gScan.line;
        return kwSWITCHSTR;
      }
      gScan.pos = j;
      for (const Keyword& kw : kKeywords) {
        if (std::strlen(kw.text) == len && !std::strncmp(word, kw.text, len)) {
          vsclval.i = gScan.line;
          return kw.token;
        }
      }
      struct CatWord
      {
        const char* text;
        S32 ch;
      };
      static const CatWord catWords[] = {{"NL", '\n'}, {"TAB", '\t'}, {"SPC", ' '}};
      for (const CatWord& cw : catWords) {
        if (std::strlen(cw.text) == len && !std::strncmp(word, cw.text, len)) {
          vsclval.i = cw.ch;
          return opCAT;
        }
      }
      if (len == 4 && !std::strncmp(word, "true", 4)) {
        vsclval.i = 1;
        return INTCONST;
      }
      if (len == 5 && !std::strncmp(word, "false", 5)) {
        vsclval.i = 0;
        return INTCONST;
      }
      std::string name(word, len);
      vsclval.s = StringTable::insert(name.c_str());
      return IDENT;
    }

    // numbers: hexadecimal, float, decimal (longest wins)
    if (isDigit(c)) {
      if (c == '0' && (at(i + 1) == 'x' || at(i + 1) == 'X') && isHex(at(i + 2))) {
        U32 j = i + 2;
        while (isHex(at(j)))
          j++;
        gScan.pos = j;
        vsclval.i = S32(NumberParse::hexDigits(gScan.text + i + 2, j - i - 2));
        return INTCONST;
      }
      U32 flen = floatLength(i);
      U32 j = i;
      while (isDigit(at(j)))
        j++;
      if (flen > j - i) {
        gScan.pos = i + flen;
        std::string number(gScan.text + i, flen);
        vsclval.f = NumberParse::parseFloat(number.c_str());
        return FLTCONST;
      }
      gScan.pos = j;
      vsclval.i = S32(NumberParse::decimalDigits(gScan.text + i, j - i));
      return INTCONST;
    }

    // anything else is one illegal character
    gScan.pos = i + 1;
    vsclval.i = c;
    return ILLEGAL_TOKEN;
  }
}

std::string dumpTokens(const char* text)
{
  setScanBuffer(text, nullptr);
  std::string out;
  char buf[64];
  for (int guard = 0; guard < 1000000; guard++) {
    int tok = nextToken();
    if (tok <= 0) {
      out += tok == 0 ? "END\n" : "BADESCAPE\n";
      break;
    }
    switch (tok) {
    case IDENT: out += std::string("IDENT ") + vsclval.s + "\n"; break;
    case VAR: out += std::string("VAR ") + vsclval.s + "\n"; break;
    case STRATOM: out += std::string("STR ") + vsclval.str + "\n"; break;
    case TAGATOM: out += std::string("TAG ") + vsclval.str + "\n"; break;
    case DOCBLOCK: out += std::string("DOC ") + vsclval.str + "\n"; break;
    case INTCONST: std::snprintf(buf, sizeof(buf), "INT %d\n", vsclval.i); out += buf; break;
    case FLTCONST: std::snprintf(buf, sizeof(buf), "FLOAT %.17g\n", vsclval.f); out += buf; break;
    case opCAT: std::snprintf(buf, sizeof(buf), "CAT %d\n", vsclval.i); out += buf; break;
    case ILLEGAL_TOKEN: std::snprintf(buf, sizeof(buf), "ILLEGAL %c\n", char(vsclval.i)); out += buf; break;
    default:
      if (tok < 256) {
        std::snprintf(buf, sizeof(buf), "'%c'\n", char(tok));
        out += buf;
      } else {
        const char* name = nullptr;
        for (const Keyword& kw : kKeywords)
          if (kw.token == tok)
            name = kw.text;
        if (tok == kwSWITCHSTR)
          name = "switch$";
        for (const Operator& op : kOperators)
          if (op.token == tok)
            name = op.text;
        out += std::string(name ? name : "?") + "\n";
      }
      break;
    }
  }
  return out;
}

} // namespace ScriptLexer

namespace ScriptLexer {

bool isReservedWord(const char* word, U32 length)
{
  for (const Keyword& kw : kKeywords)
    if (std::strlen(kw.text) == length && !std::strncmp(word, kw.text, length))
      return true;
  static const char* const others[] = {"NL", "TAB", "SPC", "true", "false"};
  for (const char* other : others)
    if (std::strlen(other) == length && !std::strncmp(word, other, length))
      return true;
  return false;
}

} // namespace ScriptLexer

// --- escapes of string literals

namespace Con {

bool collapseEscape(char* buf)
{
  // Reads at r and writes at w; w never passes r (each escape shrinks), so the in-place move is safe.
  U32 len = U32(std::strlen(buf));
  U32 r = 0, w = 0;
  while (r < len) {
    char c = buf[r];
    if (c != '\\') {
      buf[w++] = c;
      r++;
      continue;
    }
    char n = buf[r + 1];
    switch (n) {
    case 'x': {
      if (!isHex(buf[r + 2]) || !isHex(buf[r + 3])) {
        buf[w] = 0;
        return false;
      }
      buf[w++] = char(NumberParse::hexDigits(buf + r + 2, 2));
      r += 4;
      break;
    }
    case 'c': {
      static const U8 colours[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};
      char d = buf[r + 2];
      U8 value;
      if (d >= '0' && d <= '9')
        value = colours[d - '0'];
      else if (d == 'r')
        value = 15;
      else if (d == 'p')
        value = 16;
      else if (d == 'o')
        value = 17;
      else {
        buf[w] = 0;
        return false;
      }
      r += 3;
      if (value == 1 && w == 0) {
        // a leading byte 1 marks a tagged string, so colour 0 at the start is written as 2, 1
        buf[w++] = 2;
        buf[w++] = 1;
      } else {
        buf[w++] = char(value);
      }
      break;
    }
    case 'n': buf[w++] = '\n'; r += 2; break;
    case 'r': buf[w++] = '\r'; r += 2; break;
    case 't': buf[w++] = '\t'; r += 2; break;
    case 0:
      // a trailing lone backslash: keep nothing of it
      r += 1;
      break;
    default:
      buf[w++] = n;
      r += 2;
      break;
    }
  }
  buf[w] = 0;
  return true;
}

void expandEscape(char* dest, const char* src)
{
  static const char hexDigit[] = "0123456789ABCDEF";
  U8 c;
  while ((c = U8(*src++)) != 0) {
    switch (c) {
    case '\t': *dest++ = '\\'; *dest++ = 't'; continue;
    case '\n': *dest++ = '\\'; *dest++ = 'n'; continue;
    case '\r': *dest++ = '\\'; *dest++ = 'r'; continue;
    case '"': case '\'': case '\\': *dest++ = '\\'; *dest++ = char(c); continue;
    default: break;
    }
    char colour = 0;
    switch (c) {
    case 1: colour = '0'; break;
    case 2: colour = '1'; break;
    case 3: colour = '2'; break;
    case 4: colour = '3'; break;
    case 5: colour = '4'; break;
    case 6: colour = '5'; break;
    case 7: colour = '6'; break;
    case 11: colour = '7'; break;
    case 12: colour = '8'; break;
    case 14: colour = '9'; break;
    case 15: colour = 'r'; break;
    case 16: colour = 'p'; break;
    case 17: colour = 'o'; break;
    default: break;
    }
    if (colour) {
      *dest++ = '\\';
      *dest++ = 'c';
      *dest++ = colour;
      continue;
    }
    if (c == 8 || (c >= 18 && c <= 31)) {
      *dest++ = '\\';
      *dest++ = 'x';
      *dest++ = hexDigit[c >> 4];
      *dest++ = hexDigit[c & 15];
      continue;
    }
    *dest++ = char(c);
  }
  *dest = 0;
}

} // namespace Con
