// The lists that hold an object's collision candidates while it tests them. A crowd of N overlapping objects
// gives every one of them N candidates: a list kept on each object would hold N x N entries once all have
// queried, so the lists are lent to a query for as long as it runs, and one list keeps what an object's
// look-ahead found until its next query of the same step.
#pragma once

#include "core/tVector.h"
#include "math/mRect.h"

class vsxSceneObject;

/// A candidate list lent for the lifetime of this handle, empty when lent and emptied when given back. Lists are
/// reused from handle to handle; a query that runs while another holds its list (a hook that starts one) gets a
/// list of its own.
class vsxCandidateList
{
public:
  vsxCandidateList();
  ~vsxCandidateList();
  vsxCandidateList(const vsxCandidateList&) = delete;
  vsxCandidateList& operator=(const vsxCandidateList&) = delete;

  Vector<vsxSceneObject*>& get() { return *mList; }

private:
  Vector<vsxSceneObject*>* mList;
};

/// What the last look-ahead that kept its candidates found: the candidates, the box its query swept and whose
/// they are. One object's at a time; another object's look-ahead takes the place.
namespace vsxAheadCandidates
{
/// Keeps the candidates (taken from `found`, which is left with other contents) for the owner.
void keep(const vsxSceneObject* owner, U32 ownerId, Vector<vsxSceneObject*>& found, const RectF& sweptBox);
/// The owner's kept candidates and their box, or null when the place holds another object's.
const Vector<vsxSceneObject*>* find(const vsxSceneObject* owner, U32 ownerId, RectF& sweptBox);
} // namespace vsxAheadCandidates
