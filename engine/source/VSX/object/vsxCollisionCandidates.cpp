// Candidate lists lent to collision queries, and the one place for a look-ahead's candidates.
#include "VSX/object/vsxCollisionCandidates.h"

#include <memory>
#include <vector>

namespace {

/// Lists not lent at the moment. As many exist as queries ever ran at once (one, unless a hook starts another),
/// each as long as the most candidates it held: together linear in the number of objects.
std::vector<std::unique_ptr<Vector<vsxSceneObject*>>>& spareLists()
{
  static std::vector<std::unique_ptr<Vector<vsxSceneObject*>>> spare;
  return spare;
}

struct AheadPlace
{
  const vsxSceneObject* owner = nullptr;
  U32 ownerId = 0;
  Vector<vsxSceneObject*> candidates;
  RectF sweptBox;
};

AheadPlace& aheadPlace()
{
  static AheadPlace place;
  return place;
}

} // namespace

vsxCandidateList::vsxCandidateList()
{
  auto& spare = spareLists();
  if (spare.empty())
    mList = new Vector<vsxSceneObject*>;
  else {
    mList = spare.back().release();
    spare.pop_back();
  }
}

vsxCandidateList::~vsxCandidateList()
{
  mList->clear();
  spareLists().emplace_back(mList);
}

namespace vsxAheadCandidates {

void keep(const vsxSceneObject* owner, U32 ownerId, Vector<vsxSceneObject*>& found, const RectF& sweptBox)
{
  AheadPlace& place = aheadPlace();
  place.owner = owner;
  place.ownerId = ownerId;
  place.candidates.swap(found);
  place.sweptBox = sweptBox;
}

const Vector<vsxSceneObject*>* find(const vsxSceneObject* owner, U32 ownerId, RectF& sweptBox)
{
  const AheadPlace& place = aheadPlace();
  if (!owner || place.owner != owner || place.ownerId != ownerId)
    return nullptr;
  sweptBox = place.sweptBox;
  return &place.candidates;
}

} // namespace vsxAheadCandidates
