// The answer budget of a server's query replies. Ping and information answers go to whoever asks, are larger
// than the requests and each information answer runs a script: without a budget one forged source address could
// turn a server into an amplifier. Each source address has a token bucket, and so do all sources together; an
// answer spends one token from both, and a request that finds either bucket empty goes unanswered.
#pragma once

#include "platform/event.h"
#include "platform/types.h"

#include <vector>

namespace ServerQuery {

class RateLimiter
{
public:
  /// Answers per second and burst size, for one source and for all.
  RateLimiter(U32 perSourceRate = 10, U32 perSourceBurst = 20, U32 globalRate = 200, U32 globalBurst = 400);

  /// Spends one token of the source's bucket and of the global one; false (and nothing spent) when either is
  /// empty. nowMs is a clock in milliseconds that never goes back.
  bool allow(const NetAddress& source, U32 nowMs);
  void reset();

  /// Largest number of source buckets kept; beyond it the longest-idle bucket is reused.
  static constexpr U32 MaxSources = 1024;

private:
  struct Bucket
  {
    U8 netNum[4] = {};
    U32 lastMs = 0;
    U32 tokensMilli = 0; ///< tokens in thousandths
  };
  static void refill(Bucket& bucket, U32 nowMs, U32 rate, U32 burst);

  U32 mSourceRate, mSourceBurst, mGlobalRate, mGlobalBurst;
  Bucket mGlobal;
  bool mGlobalStarted = false;
  std::vector<Bucket> mSources;
};

} // namespace ServerQuery
