/*
 * Formats a stored GET or POST, sends it when the connection stands, and strips the HTTP framing
 * from what comes back. The request must be stored before connecting, because onConnected builds
 * the text from the fields. Received bytes pass through onReceive, which limits them to the
 * current chunk, and reach onLine, which advances mParseState. The two share mChunkBytesLeft and
 * mSavedLine, so a text line can span several chunks. Script handlers may run during parent calls,
 * so members are touched afterwards only under a guard.
 */
#include "game/net/httpObject.h"

#include "console/console.h"

#include <cctype>
#include <cstring>
#include <strings.h>

IMPLEMENT_CONOBJECT(HTTPObject);

HTTPObject::HTTPObject() = default;
HTTPObject::~HTTPObject() = default;

// Leaves the response state alone: onDisconnect still needs it to settle a line cut off in a
// chunked body.
void HTTPObject::clearRequest()
{
  mHost.clear();
  mPath.clear();
  mQuery.clear();
  mBody.clear();
  mHasQuery = false;
  mHasBody = false;
}

void HTTPObject::setRequest(const char* address, const char* path, const char* query, const char* body)
{
  mHost = address;
  mPath = path;
  mHasQuery = query != nullptr;
  mQuery = query ? query : "";
  mHasBody = body != nullptr;
  mBody = body ? body : "";
}

void HTTPObject::get(const char* address, const char* path, const char* query)
{
  setRequest(address, path, query, nullptr);
  connect(address);
}

// An empty query counts as none, so no '?' is added. A null body becomes an empty one, which keeps
// the request a POST with Content-Length 0.
void HTTPObject::post(const char* address, const char* path, const char* query, const char* body)
{
  setRequest(address, path, query && *query ? query : nullptr, body ? body : "");
  connect(address);
}

// ---------------------------------------------------------------------------------------------------------------
// The request

bool HTTPObject::escapeURL(const char* url, std::string& out)
{
  static const char hexDigits[] = "0123456789ABCDEF";
  out.clear();
  // '%' is itself escaped, so the path must come unescaped: "%20" would go out as "%2520". On
  // failure, out holds only the part done so far.
  for (const U8* walk = reinterpret_cast<const U8*>(url); *walk; ++walk) {
    const U8 c = *walk;
    const bool escaped = c <= 32 || c >= 128 || std::strchr("\"#$%&'+-_~", c);
    if (out.size() + (escaped ? 3 : 1) > MaxEscapedURLLength)
      return false;
    if (escaped) {
      out += '%';
      out += hexDigits[c >> 4];
      out += hexDigits[c & 15];
    }
    else
      out += char(c);
  }
  return true;
}

std::string HTTPObject::hostOf(const char* address)
{
  if (!strncasecmp(address, "ip:", 3))
    address += 3;
  const char* colon = std::strchr(address, ':');
  return colon ? std::string(address, colon - address) : std::string(address);
}

bool HTTPObject::buildRequest(std::string& request) const
{
  std::string url = mPath;
  if (mHasQuery) {
    url += '?';
    url += mQuery;
  }
  std::string escaped;
  if (url.size() > MaxURLLength || !escapeURL(url.c_str(), escaped)) {
    Con::errorf("HTTPObject: the request address is too long (%u bytes); no request is sent.", U32(url.size()));
    return false;
  }
  request = mHasBody ? "POST " : "GET ";
  request += escaped;
  request += " HTTP/1.1\r\nHost: ";
  request += hostOf(mHost.c_str());
  request += "\r\nConnection: close\r\n";
  if (mHasBody) {
    request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
    request += std::to_string(mBody.size());
    request += "\r\n\r\n";
    request += mBody;
  }
  else
    request += "\r\n";
  return true;
}

void HTTPObject::beginResponse()
{
  mParseState = StatusLine;
  mChunked = false;
  mChunkBytesLeft = 0;
  mSavedLine.clear();
  mLineBuffer.clear();
}

void HTTPObject::onConnected()
{
  SimObjectPtr<HTTPObject> self(this);
  Parent::onConnected();
  // The parent's handler may have deleted this object or closed the socket.
  if (!self || getSocketTag() == InvalidSocket)
    return;
  std::string request;
  if (!buildRequest(request)) {
    disconnect();
    onDisconnect();
    return;
  }
  // The parser is reset before sending, so leftovers of an earlier response cannot mix with the
  // answer.
  beginResponse();
  send(reinterpret_cast<const U8*>(request.data()), U32(request.size()));
}

void HTTPObject::onConnectFailed()
{
  // Cleared before the parent's handler runs, so a request stored by that handler is not wiped.
  clearRequest();
  Parent::onConnectFailed();
}

void HTTPObject::onDisconnect()
{
  clearRequest();
  // A line cut off by a chunk boundary and then by the end of the connection is still delivered.
  if (mParseState == ChunkSize) {
    mLineBuffer.swap(mSavedLine); // a partial chunk size line is no body text
    mSavedLine.clear();
    // In the ChunkSize state onLine would parse the rescued text as a size; Finished passes it on
    // to the parent.
    mParseState = Finished;
  }
  Parent::onDisconnect();
}

// ---------------------------------------------------------------------------------------------------------------
// The response

bool HTTPObject::isChunkedHeader(const char* line)
{
  static const char name[] = "transfer-encoding";
  const U32 nameLength = sizeof(name) - 1;
  while (*line == ' ' || *line == '\t')
    ++line;
  if (strncasecmp(line, name, nameLength))
    return false;
  line += nameLength;
  while (*line == ' ' || *line == '\t')
    ++line;
  if (*line != ':')
    return false;
  ++line;
  // The last coding of the list decides: "gzip, chunked" is chunked.
  const char* last = std::strrchr(line, ',');
  if (last)
    line = last + 1;
  while (*line == ' ' || *line == '\t')
    ++line;
  static const char chunked[] = "chunked";
  if (strncasecmp(line, chunked, sizeof(chunked) - 1))
    return false;
  line += sizeof(chunked) - 1;
  while (*line == ' ' || *line == '\t')
    ++line;
  // Only blanks may follow, so "chunkedx" does not match.
  return *line == 0;
}

void HTTPObject::onLine(const char* line)
{
  switch (mParseState) {
  case StatusLine: mParseState = Headers; return;
  case Headers:
    if (!*line)
      mParseState = mChunked ? ChunkSize : Body;
    else if (isChunkedHeader(line))
      mChunked = true;
    return;
  case ChunkSize: {
    while (*line == ' ' || *line == '\t')
      ++line;
    // The line break after a chunk's data arrives here as an empty line; the size line is still to
    // come.
    if (!*line)
      return;
    U32 size = 0;
    U32 digits = 0;
    // Stops at the first character that is no hex digit, so "1A;x=1" gives 1, then 1 * 16 + 10 =
    // 26. Eight digits just fill a U32; leading zeros count towards the limit.
    for (; std::isxdigit(U8(*line)); ++line, ++digits) {
      if (digits == MaxChunkSizeDigits) {
        Con::errorf("HTTPObject: a chunk size of more than %u hex digits; the rest of the response is dropped.",
                    MaxChunkSizeDigits);
        mSavedLine.clear();
        mParseState = Finished;
        return;
      }
      const char c = char(std::tolower(U8(*line)));
      size = size * 16 + U32(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    // The line cut by the chunk boundary continues in the next chunk.
    mLineBuffer.swap(mSavedLine);
    mSavedLine.clear();
    if (size == 0) {
      mParseState = Finished;
      if (!mLineBuffer.empty()) {
        // Moved out of the buffer first, so the line is not still there when the handler runs.
        std::string last;
        last.swap(mLineBuffer);
        Parent::onLine(last.c_str());
      }
      return;
    }
    mParseState = Body;
    mChunkBytesLeft = size;
    return;
  }
  default: Parent::onLine(line); return;
  }
}

U32 HTTPObject::onReceive(const U8* bytes, U32 length)
{
  // Reports everything as used, which discards trailers and any bytes after the last chunk.
  if (mParseState == Finished)
    return length;
  // A plain body needs nothing of the object after the split, which may delete it.
  if (mParseState != Body || !mChunked)
    return splitLine(bytes, length);

  SimObjectPtr<HTTPObject> self(this);
  if (length >= mChunkBytesLeft) {
    // With 5 bytes left and 12 received, only 5 are offered, so the next size line is not taken
    // for body text.
    const U32 used = splitLine(bytes, mChunkBytesLeft);
    if (!self)
      return used;
    mChunkBytesLeft -= used;
    if (mChunkBytesLeft == 0) {
      // The chunk may end in mid-line: "hel" waits in mSavedLine until the next size line is read,
      // then "lo" is appended to it.
      mSavedLine.swap(mLineBuffer);
      mLineBuffer.clear();
      mParseState = ChunkSize;
    }
    return used;
  }
  const U32 used = splitLine(bytes, length);
  // beginResponse sets the count to 0 and mChunked to false; subtracting after such a reset would
  // wrap around.
  if (self && mChunked)
    mChunkBytesLeft -= used;
  return used;
}

// ---------------------------------------------------------------------------------------------------------------
// Script methods

ConsoleMethod(HTTPObject, get, void, 4, 5, "(TransportAddress addr, string requirstURI, string query=NULL)")
{
  // Arguments start at argv[2]; an omitted query is passed as null and adds no '?'.
  object->get(argv[2], argv[3], argc > 4 ? argv[4] : nullptr);
}

ConsoleMethod(HTTPObject, post, void, 6, 6,
              "(TransportAddress addr, string requestURI, string query, string post)")
{
  object->post(argv[2], argv[3], argv[4], argv[5]);
}
