/*
 * Meters replies with token buckets counted in thousandths of a token. allow() tops up the global
 * bucket, then finds or makes the source's bucket, and takes a whole token from both or from
 * neither. New buckets start full, so a burst can pass at once.
 */
#include "game/net/serverQueryRateLimiter.h"

#include <algorithm>
#include <cstring>

namespace ServerQuery {

RateLimiter::RateLimiter(U32 perSourceRate, U32 perSourceBurst, U32 globalRate, U32 globalBurst)
  : mSourceRate(perSourceRate), mSourceBurst(perSourceBurst), mGlobalRate(globalRate), mGlobalBurst(globalBurst)
{
}

void RateLimiter::reset()
{
  mSources.clear();
  mGlobalStarted = false;
}

void RateLimiter::refill(Bucket& bucket, U32 nowMs, U32 rate, U32 burst)
{
  const U32 elapsed = nowMs - bucket.lastMs; // unsigned: a wrapped clock still gives the time passed
  bucket.lastMs = nowMs;
  // Tokens per second times milliseconds gives thousandths directly: a rate of 10 over 250 ms adds
  // 2500, or 2.5 tokens. The 64-bit sum cannot overflow before the cap is applied.
  const U64 tokens = U64(bucket.tokensMilli) + U64(elapsed) * rate;
  bucket.tokensMilli = U32(std::min<U64>(tokens, U64(burst) * 1000));
}

bool RateLimiter::allow(const NetAddress& source, U32 nowMs)
{
  if (!mGlobalStarted) {
    mGlobal.lastMs = nowMs;
    mGlobal.tokensMilli = mGlobalBurst * 1000;
    mGlobalStarted = true;
  }
  refill(mGlobal, nowMs, mGlobalRate, mGlobalBurst);

  // One bucket per IPv4 number: the port is the sender's to choose.
  Bucket* bucket = nullptr;
  for (Bucket& walk : mSources)
    if (!std::memcmp(walk.netNum, source.netNum, 4)) {
      bucket = &walk;
      break;
    }
  if (!bucket) {
    if (mSources.size() < MaxSources)
      bucket = &mSources.emplace_back();
    else
      bucket = &*std::min_element(mSources.begin(), mSources.end(), [nowMs](const Bucket& a, const Bucket& b) {
        // Comparing idle times instead of clock values keeps the order right after the clock
        // wraps.
        return nowMs - a.lastMs > nowMs - b.lastMs;
      });
    std::memcpy(bucket->netNum, source.netNum, 4);
    bucket->lastMs = nowMs;
    bucket->tokensMilli = mSourceBurst * 1000;
  }
  else
    refill(*bucket, nowMs, mSourceRate, mSourceBurst);

  if (bucket->tokensMilli < 1000 || mGlobal.tokensMilli < 1000)
    return false;
  bucket->tokensMilli -= 1000;
  mGlobal.tokensMilli -= 1000;
  return true;
}

} // namespace ServerQuery
