// The earliest collision of a source with its partners, worked out with as few contact stages as can be.
#include "VSX/object/vsxEarliestCollision.h"

#include <cmath>

namespace {

/// A collision the earliest-first search found: its pair, its place in the order the pairs are tested, its time,
/// and either the axis its contact stage is still to use or, for a pair tested in full, its status kept aside.
struct Candidate
{
  vsxSceneObject* object;
  vsxPhysics* physics;
  U32 id;
  U32 pair;
  F32 time;
  F32 elapsed;
  vsxPhysics::PendingContacts contacts;
  U32 complete;
};

/// The scratch lists of the search, kept from call to call: it runs no script and no hook, so it is never entered
/// again meanwhile.
struct SearchLists
{
  Vector<Candidate> candidates;
  Vector<vsxCollisionStatus> complete;
  Vector<vsxPhysics*> bodies;
  vsxCollisionStatus trial;
};

/// Whether a candidate is a collision, with its status in `out`, which comes in as the status of the search (the
/// source and what the tests leave for every pair). A pending one is finished there: the contact stage writes every
/// field the full test would have written after the axes, and the rest is the pair's.
bool takeCandidate(const Candidate& candidate, const SearchLists& lists, vsxCollisionStatus& out)
{
  if (!candidate.contacts.pending) {
    out = lists.complete[candidate.complete];
    return true;
  }
  out.destinationObject = candidate.object;
  out.destinationPhysics = candidate.physics;
  out.destinationId = candidate.id;
  out.collisionTime = candidate.time;
  out.elapsed = candidate.elapsed;
  return vsxPhysics::finishCollision(out, candidate.contacts);
}

/// The search of vsxFindEarliestCollision. Candidates are collected as the tests go, the contact stage of polygon
/// pairs left out and each candidate taken for a collision at its time; the limit of every later pair is the
/// earliest candidate so far. Their times fall strictly, so the last is the earliest, and when its contact stage
/// takes it, it is the collision the full tests keep: the earliest of those the contact stage takes and the first
/// among equal times, every pair refused on the way being later than a candidate, or at its time and after it.
/// When the contact stage refuses it, the candidates before it are tried, latest first; the pairs after the first
/// one refused were measured against a limit that no collision holds, so they are searched again from there. A
/// pair tested again is checked quietly: its warnings were given the first time.
///
/// A NaN time never becomes the limit and is kept only as the first collision found, before any other: it is
/// taken when no candidate came before it (its contact stage deciding), skipped once a collision is known, and
/// otherwise the search stops there to settle the candidates before it, then goes on past it.
bool searchEarliest(F32 elapsed, vsxCollisionStatus& status, const Vector<vsxSceneObject*>& partners,
                    const RectF& area, SearchLists& lists, vsxCollisionStatus& best)
{
  Vector<Candidate>& candidates = lists.candidates;
  bool haveBest = false;
  bool decided = false;
  F32 earliest = INFINITY;
  U32 first = 0;
  U32 visited = 0;
  for (;;) {
    candidates.clear();
    lists.complete.clear();
    U32 pair = 0;
    F32 limit = earliest;
    U32 stoppedAt = ~0u;
    vsxPhysics::PendingContacts later;
    for (U32 i = 0; i < partners.size() && stoppedAt == ~0u; i++) {
      vsxSceneObject* partner = partners[i];
      if (!vsxCollisionReceives(partner))
        continue;
      status.destinationObject = partner;
      status.destinationId = partner->getId();
      Vector<vsxPhysics*>& bodies = partner->getCollisionAreaPhysics(area, lists.bodies);
      for (U32 b = 0; b < bodies.size(); b++, pair++) {
        if (pair < first)
          continue;
        status.destinationPhysics = bodies[b];
        const bool again = pair < visited;
        if (!again)
          visited = pair + 1;
        if (decided) {
          // The answer is known; the pairs not yet seen still give their warnings.
          if (!again)
            vsxPhysics::checkCollisionInputs(elapsed, status);
          continue;
        }
        if (again && !vsxPhysics::checkCollisionInputs(elapsed, status, true))
          continue;
        if (!vsxPhysics::calculateCollision(elapsed, status, limit, false, &later))
          continue;
        if (status.collisionTime == status.collisionTime) {
          U32 complete = 0;
          if (!later.pending) {
            complete = lists.complete.size();
            lists.complete.push_back(status);
          }
          candidates.push_back({partner, bodies[b], status.destinationId, pair, status.collisionTime,
                                status.elapsed, later, complete});
          limit = status.collisionTime;
          continue;
        }
        if (haveBest)
          continue;
        if (candidates.empty()) {
          if (vsxPhysics::finishCollision(status, later)) {
            best = status;
            haveBest = true;
            decided = true;
          }
          continue;
        }
        stoppedAt = pair;
        break;
      }
    }
    // The latest candidate the contact stage takes.
    U32 k = candidates.size();
    while (k > 0) {
      lists.trial = status;
      if (takeCandidate(candidates[k - 1], lists, lists.trial))
        break;
      k--;
    }
    if (k > 0) {
      best = lists.trial;
      haveBest = true;
      earliest = best.collisionTime;
    }
    if (k < candidates.size())
      first = candidates[k].pair + 1;
    else if (stoppedAt != ~0u)
      first = stoppedAt + 1;
    else
      return haveBest;
  }
}

} // namespace

bool vsxFindEarliestCollision(F32 elapsed, vsxCollisionStatus& status, const Vector<vsxSceneObject*>& partners,
                              const RectF& area, vsxCollisionStatus& earliest)
{
  static SearchLists lists;
  return searchEarliest(elapsed, status, partners, area, lists, earliest);
}
