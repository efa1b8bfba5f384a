// HTTPObject: one HTTP/1.1 request per call over a TCPObject's connection. The status line and the headers are
// read and dropped, chunked transfer coding is undone, and the body reaches the script method "onLine" line by
// line. Requests ask the server to close the connection after the response ("Connection: close"), so the end of
// the body is the end of the connection; redirects are not followed.
#pragma once

#include "game/net/tcpObject.h"

#include <string>

class HTTPObject : public TCPObject
{
  typedef TCPObject Parent;

public:
  enum ParseState : U32
  {
    StatusLine = 0,
    Headers = 1,
    ChunkSize = 2,
    Body = 3,
    Finished = 4,
  };

  /// Longest request address (path and query) before escaping, and after it.
  static constexpr U32 MaxURLLength = 8191;
  static constexpr U32 MaxEscapedURLLength = 8189;
  /// Longest chunk size line value: eight hex digits.
  static constexpr U32 MaxChunkSizeDigits = 8;

  HTTPObject();
  ~HTTPObject() override;

  DECLARE_CONOBJECT(HTTPObject);

  /// Stores the request and connects to the address; the request is sent once connected. With a body the
  /// request is a POST carrying it, else a GET.
  void get(const char* address, const char* path, const char* query);
  void post(const char* address, const char* path, const char* query, const char* body);
  /// Stores a request without connecting: a null query adds none, a null body makes it a GET.
  void setRequest(const char* address, const char* path, const char* query, const char* body);

  U32 onReceive(const U8* bytes, U32 length) override;
  void onLine(const char* line) override;
  void onConnected() override;
  void onConnectFailed() override;
  void onDisconnect() override;

  U32 getParseState() const { return mParseState; }
  bool isChunked() const { return mChunked; }
  /// Starts reading a response as if the request had just been sent (tests and the fuzz target).
  void beginResponse();

  /// The request text for the stored address, path, query and body; false (and a console error) when the
  /// address is too long.
  bool buildRequest(std::string& request) const;
  /// Escapes the bytes 0-32 and 128-255 and the characters "#$%&'+-_~ as %XX; false when the result would be
  /// longer than MaxEscapedURLLength.
  static bool escapeURL(const char* url, std::string& out);
  /// The Host header's value: the address without an "ip:" prefix, up to its first ':'.
  static std::string hostOf(const char* address);
  /// Whether a header line announces chunked coding: the name "Transfer-Encoding" in any case, blanks around the
  /// colon and the value allowed, and "chunked" as the last coding of the value.
  static bool isChunkedHeader(const char* line);

private:
  void clearRequest();

  std::string mHost;
  std::string mPath;
  std::string mQuery;
  bool mHasQuery = false;
  std::string mBody;
  bool mHasBody = false;
  U32 mParseState = StatusLine;
  bool mChunked = false;
  U32 mChunkBytesLeft = 0;
  std::string mSavedLine; ///< a body line cut by a chunk boundary, kept while the chunk size line is read
};
