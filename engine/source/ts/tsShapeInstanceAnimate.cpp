// The animation pass of a shape instance: node transforms from the threads' sequences (with scale, transitions
// and blend sequences), object visibility, frames and material frames, and the frames of image-file lists, each
// recomputed only when its dirty bit asks for it and only for the sub-shape about to be drawn.
#include "ts/tsShapeInstance.h"

#include "ts/tsThread.h"

#include <cmath>

namespace {

// How a scale is stored: one number, one factor per axis, or a factor per axis along rotated axes.
// The shape and each sequence have a kind of their own, and the two may differ. Node values are
// applied in the shape's kind, while sequence keys are read in the sequence's kind.
enum ScaleKind
{
  UniformKind = 0,
  AlignedKind = 1,
  ArbitraryKind = 2,
};

// Uniform is tested first, so it wins if both flags are set. A shape with neither flag falls to
// the arbitrary kind, the most general one.
ScaleKind shapeScaleKind(U32 shapeFlags)
{
  if (shapeFlags & TSShape::UniformScale)
    return UniformKind;
  if (shapeFlags & TSShape::AlignedScale)
    return AlignedKind;
  return ArbitraryKind;
}

// The fallback differs from the shape's: a sequence with neither flag is read as uniform, and
// aligned wins over arbitrary.
ScaleKind sequenceScaleKind(const TSSequence& sequence)
{
  if (sequence.flags & TSSequence::AlignedScale)
    return AlignedKind;
  if (sequence.flags & TSSequence::ArbitraryScale)
    return ArbitraryKind;
  return UniformKind;
}

// Gives a at t = 0 and b at t = 1. t is not clamped, so callers must pass a key position or
// transition position within 0 to 1.
Point3F lerp(const Point3F& a, const Point3F& b, F32 t)
{
  return Point3F(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

/// A scale as a sequence stores it, read in the sequence's own kind at the thread's keys.
struct ScaleValue
{
  // The kind records which table the value came from. Both uniform and factor are filled for each
  // kind, so the value can be stored in the work arrays without regard to the shape's own kind.
  ScaleKind kind = UniformKind;
  F32 uniform = 1.0f;
  Point3F factor = Point3F(1, 1, 1);
  QuatF rotation;
};

// Reads the scale of one member of the sequence between the thread's two keys. The member is the
// node's rank among the nodes set in scaleMatters, not its node index.
ScaleValue readScale(const TSShape& shape, const TSSequence& sequence, const TSThread& thread, S32 member)
{
  ScaleValue value;
  value.kind = sequenceScaleKind(sequence);
  // Keys are stored member by member. With baseScale 10, 4 keyframes and member 2, the track
  // starts at 10 + 2 * 4 = 18, so keys 1 and 2 are entries 19 and 20.
  const size_t base = size_t(sequence.baseScale) + size_t(member) * size_t(sequence.numKeyframes);
  const size_t k1 = base + size_t(thread.getKey1()), k2 = base + size_t(thread.getKey2());
  const F32 f = thread.getKeyPos();
  switch (value.kind)
  {
  case UniformKind:
  {
    const F32 a = shape.nodeUniformScales[k1], b = shape.nodeUniformScales[k2];
    value.uniform = a + (b - a) * f;
    value.factor.set(value.uniform, value.uniform, value.uniform);
    break;
  }
  case AlignedKind:
    value.factor = lerp(shape.nodeAlignedScales[k1], shape.nodeAlignedScales[k2], f);
    // A shape of uniform kind can apply only one number, so the x factor stands for all three
    // axes: factors (2, 3, 4) give a uniform scale of 2.
    value.uniform = value.factor.x;
    break;
  case ArbitraryKind:
    value.factor = lerp(shape.nodeArbitraryScaleFactors[k1], shape.nodeArbitraryScaleFactors[k2], f);
    TSTransform::interpolate(shape.nodeArbitraryScaleRots[k1].getQuatF(), shape.nodeArbitraryScaleRots[k2].getQuatF(),
                             f, &value.rotation);
    value.uniform = value.factor.x;
    break;
  }
  return value;
}

// Applies the value in the sequence's kind. Blend sequences use this on their own delta matrix;
// ordinary node scales go through applyNodeScale, which uses the shape's kind.
void applyScaleValue(const ScaleValue& value, MatrixF& matrix)
{
  switch (value.kind)
  {
  case UniformKind:
    TSTransform::applyScale(value.uniform, &matrix);
    break;
  case AlignedKind:
    TSTransform::applyScale(value.factor, &matrix);
    break;
  case ArbitraryKind:
    TSTransform::applyScale(value.rotation, value.factor, &matrix);
    break;
  }
}

} // namespace

// Brings the sub-shape behind a detail level up to date. Detail levels that share a sub-shape also
// share its dirty word, so once one of them has been animated the others find nothing left to do.
void TSShapeInstance::animate(S32 detailLevel)
{
  if (!mShape || !mShape->details.has(detailLevel))
    return;
  const S32 subShape = mShape->details[detailLevel].subShapeNum;
  // The sub-shape number indexes the dirty words, so a detail with a negative or too large number
  // is left alone.
  if (subShape < 0 || size_t(subShape) >= mDirtyFlags.size())
    return;
  // The tests below use this copy, so clearing bits inside a pass, as animateIfls does, cannot
  // change which passes run.
  const U32 dirty = mDirtyFlags[size_t(subShape)];
  // Sorting has to come first, because the passes below give a node, object or image-file list to
  // the first thread in the list that animates it.
  if (dirty & ThreadDirty)
    sortThreads();
  if (dirty & IflDirty)
    animateIfls();
  if (dirty & TransformDirty)
    animateNodes(subShape);
  if (dirty & VisDirty)
    animateVisibility(subShape);
  if (dirty & FrameDirty)
    animateFrame(subShape);
  if (dirty & MatFrameDirty)
    animateMatFrame(subShape);
  mDirtyFlags[size_t(subShape)] = 0;
}

// Updates node transforms for all sub-shapes, whatever the current detail level. Visibility, frame
// and other bits stay set, so a later animate still does that work. Without forceFull only
// sub-shapes already marked are recomputed.
void TSShapeInstance::animateNodeSubtrees(bool forceFull)
{
  if (forceFull)
    setDirty(TransformDirty);
  for (size_t s = 0; s < mDirtyFlags.size(); s++)
  {
    if (mDirtyFlags[s] & TransformDirty)
    {
      animateNodes(S32(s));
      mDirtyFlags[s] &= ~U32(TransformDirty);
    }
  }
}

// Runs the full animation pass over the sub-shapes reached through the detail table. The transform
// bit decides whether a sub-shape is visited; since animate clears it, a sub-shape used by several
// details is computed once, at the first of them.
void TSShapeInstance::animateSubtrees(bool forceFull)
{
  if (forceFull)
    setDirty(AllDirtyMask);
  for (S32 d = 0; mShape && d < mShape->details.count; d++)
  {
    const S32 subShape = mShape->details[d].subShapeNum;
    if (subShape < 0 || size_t(subShape) >= mDirtyFlags.size())
      continue;
    if (mDirtyFlags[size_t(subShape)] & TransformDirty)
    {
      animate(d);
      mDirtyFlags[size_t(subShape)] = 0;
    }
  }
}

// The null thread matters as much as the unit scale: it tells handleTransitionNodes that no
// sequence drives this node's scale, so it must look for a transition thread itself.
void TSShapeInstance::setDefaultScale(S32 node)
{
  mWorkUniformScales[size_t(node)] = 1.0f;
  mWorkScaleFactors[size_t(node)].set(1, 1, 1);
  mWorkScaleRotations[size_t(node)] = QuatF();
  mWorkScaleThreads[size_t(node)] = nullptr;
}

// Picks the work array that matches the shape's kind. The arrays not picked may hold values too,
// but they have no effect on the matrix.
void TSShapeInstance::applyNodeScale(S32 node, MatrixF& matrix) const
{
  switch (shapeScaleKind(mShape->flags))
  {
  case UniformKind:
    TSTransform::applyScale(mWorkUniformScales[size_t(node)], &matrix);
    break;
  case AlignedKind:
    TSTransform::applyScale(mWorkScaleFactors[size_t(node)], &matrix);
    break;
  case ArbitraryKind:
    TSTransform::applyScale(mWorkScaleRotations[size_t(node)], mWorkScaleFactors[size_t(node)], &matrix);
    break;
  }
}

// Rebuilds the transforms of one sub-shape's nodes in fixed stages: default pose, ordinary
// sequences, transitions, local matrices, blend sequences, then composition with the parents. Each
// stage works on the result of the one before, so their order must be kept. mNodeTransforms must
// already have an entry for each node.
void TSShapeInstance::animateNodes(S32 subShape)
{
  const S32 nodeCount = mShape->nodes.count;
  if (nodeCount == 0)
    return;
  const S32 first = mShape->subShapeFirstNode[subShape];
  const S32 end = first + mShape->subShapeNumNodes[subShape];
  const size_t n = size_t(nodeCount);
  // The work arrays cover the whole shape and keep their contents between calls. Only entries from
  // first up to end are refreshed here; those of other sub-shapes keep the values of their own
  // last pass.
  mWorkRotations.resize(n);
  mWorkTranslations.resize(n);
  mWorkRotationThreads.resize(n, nullptr);
  mWorkTranslationThreads.resize(n, nullptr);
  mWorkUniformScales.resize(n, 1.0f);
  mWorkScaleFactors.resize(n, Point3F(1, 1, 1));
  mWorkScaleRotations.resize(n);
  mWorkScaleThreads.resize(n, nullptr);
  sortThreads();

  TSBitSet rotationUnset, translationUnset, scaleUnset;
  rotationUnset.setAll(nodeCount);
  translationUnset.setAll(nodeCount);
  scaleUnset.setAll(nodeCount);
  // Stays at the list size when there is no blend thread, which makes the blend stage below run
  // zero times.
  size_t firstBlend = mThreadList.size();
  for (size_t t = 0; t < mThreadList.size(); t++)
  {
    const TSSequence& sequence = *mThreadList[t]->sequence;
    // From the first blend on, the rest of the list is handled as blends, so this relies on
    // sortThreads putting them last. Blends do not remove nodes from the unset sets, because their
    // deltas need a default pose beneath them.
    if (sequence.isBlend())
    {
      firstBlend = t;
      break;
    }
    rotationUnset.takeAway(sequence.rotationMatters);
    translationUnset.takeAway(sequence.translationMatters);
    scaleUnset.takeAway(sequence.scaleMatters);
  }

  for (S32 i = first; i < end; i++)
  {
    // Rotation, translation and scale are tracked apart: a node may take its rotation from a
    // thread and its translation from the defaults. Clearing the thread drops an owner left over
    // from an earlier pass.
    if (rotationUnset.test(i))
    {
      mShape->defaultRotations[i].getQuatF(&mWorkRotations[size_t(i)]);
      mWorkRotationThreads[size_t(i)] = nullptr;
    }
    if (translationUnset.test(i))
    {
      mWorkTranslations[size_t(i)] = mShape->defaultTranslations[i];
      mWorkTranslationThreads[size_t(i)] = nullptr;
    }
    if (mScaleCurrentlyAnimated && scaleUnset.test(i))
      setDefaultScale(i);
  }

  // Earlier threads (higher priority) take their nodes first.
  TSBitSet rotationSet, translationSet, scaleSet;
  // Fills the work arrays from the non-blend threads and records which thread supplied each value,
  // so that a transition can later use the position of the right thread.
  for (size_t t = 0; t < firstBlend; t++)
  {
    TSThread* thread = mThreadList[t];
    const TSSequence& sequence = *thread->sequence;
    const size_t keys = size_t(sequence.numKeyframes);
    const size_t k1 = size_t(thread->keyNum1), k2 = size_t(thread->keyNum2);
    const F32 f = thread->keyPos;
    S32 j = 0;
    // j is the track number and must advance for each member, even one that is skipped. If
    // rotationMatters holds nodes 2, 5 and 7 and first is 5, node 5 reads track 1; counting only
    // the used nodes would give it the track of node 2.
    for (S32 i = sequence.rotationMatters.start(); i < end; sequence.rotationMatters.next(i), j++)
    {
      if (i < first || rotationSet.test(i))
        continue;
      // With baseRotation 100, 10 keyframes and track 1, the track starts at 110, and keys 3 and 4
      // are entries 113 and 114.
      const size_t base = size_t(sequence.baseRotation) + size_t(j) * keys;
      TSTransform::interpolate(mShape->nodeRotations[base + k1].getQuatF(), mShape->nodeRotations[base + k2].getQuatF(),
                               f, &mWorkRotations[size_t(i)]);
      rotationSet.set(i);
      mWorkRotationThreads[size_t(i)] = thread;
    }
    j = 0;
    for (S32 i = sequence.translationMatters.start(); i < end; sequence.translationMatters.next(i), j++)
    {
      if (i < first || translationSet.test(i))
        continue;
      const size_t base = size_t(sequence.baseTranslation) + size_t(j) * keys;
      mWorkTranslations[size_t(i)] = lerp(mShape->nodeTranslations[base + k1], mShape->nodeTranslations[base + k2], f);
      translationSet.set(i);
      mWorkTranslationThreads[size_t(i)] = thread;
    }
    // Scale is the last part of the loop body, so continue skips only scale for this thread.
    if (!mScaleCurrentlyAnimated || !sequence.testFlags(TSSequence::AnyScale))
      continue;
    j = 0;
    for (S32 i = sequence.scaleMatters.start(); i < end; sequence.scaleMatters.next(i), j++)
    {
      if (i < first || scaleSet.test(i))
        continue;
      const ScaleValue value = readScale(*mShape, sequence, *thread, j);
      mWorkUniformScales[size_t(i)] = value.uniform;
      mWorkScaleFactors[size_t(i)] = value.factor;
      mWorkScaleRotations[size_t(i)] = value.rotation;
      scaleSet.set(i);
      mWorkScaleThreads[size_t(i)] = thread;
    }
  }

  // Transitions need the finished target pose in the work arrays and must change it before the
  // matrices are built from it.
  if (!mTransitionThreads.empty())
    handleTransitionNodes(first, end);

  // These matrices are still relative to the parent node; the walk at the end turns them into
  // shape space.
  for (S32 i = first; i < end; i++)
  {
    MatrixF& m = mNodeTransforms[size_t(i)];
    mWorkRotations[size_t(i)].setMatrix(&m);
    m.setPosition(mWorkTranslations[size_t(i)]);
    if (mScaleCurrentlyAnimated)
      applyNodeScale(i, m);
  }

  // Blends change the local matrices before composition, so the children of a blended node inherit
  // the change.
  for (size_t t = firstBlend; t < mThreadList.size(); t++)
    handleBlendSequence(mThreadList[t], first, end);

  // Into shape space, parents before children: the walk follows the child lists from the roots, so a parent
  // stored after its child is still composed first.
  std::vector<S32> stack;
  for (S32 i = 0; i < nodeCount; i++)
    if (mShape->nodes[i].parentIndex < 0)
      stack.push_back(i);
  // Each node needs at most one visit. The count ends the walk if a child list leads back to an
  // ancestor.
  size_t visited = 0;
  while (!stack.empty() && visited < n)
  {
    const S32 i = stack.back();
    stack.pop_back();
    visited++;
    const S32 parent = mShape->nodes[i].parentIndex;
    // Nodes outside the sub-shape are walked to reach their children but not multiplied: their
    // matrices were not rebuilt in this call, and composing them again would apply their parent
    // twice. Roots need no parent and are already in shape space.
    if (parent >= 0 && i >= first && i < end)
    {
      // The destination is also one of the factors, so the local matrix is copied before it is
      // overwritten.
      const MatrixF local = mNodeTransforms[size_t(i)];
      mNodeTransforms[size_t(i)].mul(mNodeTransforms[size_t(parent)], local);
    }
    for (S32 child = mShape->nodes[i].firstChild; child >= 0; child = mShape->nodes[child].nextSibling)
      stack.push_back(child);
  }
}

// Moves the work values of nodes in transition from the captured reference pose towards the pose
// just computed. A transition position of 0 gives the reference and 1 gives the target. Nodes for
// which no transition thread is found keep the target as it is.
void TSShapeInstance::handleTransitionNodes(S32 first, S32 end)
{
  auto findThread = [&](S32 node, TSThread* owner, TSBitSet TSThread::TransitionData::*oldSet,
                        TSBitSet TSSequence::*newSet) -> TSThread* {
    // The thread that supplied the value sets the pace if it is itself in transition. Otherwise
    // the first transition thread whose old node set or current sequence contains the node is
    // used. The old set covers nodes that the new sequence no longer animates, so they fade to
    // their new value instead of jumping.
    if (owner && owner->transitionData.inTransition)
      return owner;
    for (TSThread* thread : mTransitionThreads)
      if ((thread->transitionData.*oldSet).test(node) || (thread->sequence->*newSet).test(node))
        return thread;
    return nullptr;
  };

  for (S32 i = mTransitionRotationNodes.start(); i < end; mTransitionRotationNodes.next(i))
  {
    // A node without a captured reference entry has nothing to fade from, so it is skipped and
    // shows the target at once.
    if (i < first || size_t(i) >= mNodeReferenceRotations.size())
      continue;
    TSThread* thread = findThread(i, mWorkRotationThreads[size_t(i)], &TSThread::TransitionData::oldRotationNodes,
                                  &TSSequence::rotationMatters);
    if (!thread)
      continue;
    // Copied because the result is written to the same element that holds the target.
    const QuatF target = mWorkRotations[size_t(i)];
    TSTransform::interpolate(mNodeReferenceRotations[size_t(i)].getQuatF(), target, thread->transitionData.pos,
                             &mWorkRotations[size_t(i)]);
  }
  for (S32 i = mTransitionTranslationNodes.start(); i < end; mTransitionTranslationNodes.next(i))
  {
    if (i < first || size_t(i) >= mNodeReferenceTranslations.size())
      continue;
    TSThread* thread = findThread(i, mWorkTranslationThreads[size_t(i)],
                                  &TSThread::TransitionData::oldTranslationNodes, &TSSequence::translationMatters);
    if (!thread)
      continue;
    mWorkTranslations[size_t(i)] =
        lerp(mNodeReferenceTranslations[size_t(i)], mWorkTranslations[size_t(i)], thread->transitionData.pos);
  }
  if (!mScaleCurrentlyAnimated)
    return;
  // The reference scale is read in the shape's kind, as applyNodeScale does, so only the values
  // that will be applied are faded.
  const ScaleKind kind = shapeScaleKind(mShape->flags);
  for (S32 i = mTransitionScaleNodes.start(); i < end; mTransitionScaleNodes.next(i))
  {
    if (i < first)
      continue;
    TSThread* thread = findThread(i, mWorkScaleThreads[size_t(i)], &TSThread::TransitionData::oldScaleNodes,
                                  &TSSequence::scaleMatters);
    if (!thread)
      continue;
    const F32 t = thread->transitionData.pos;
    if (kind == UniformKind && size_t(i) < mNodeReferenceUniformScales.size())
    {
      const F32 from = mNodeReferenceUniformScales[size_t(i)];
      // For example, from a reference of 2 to a target of 1 at t = 0.25, the scale is 2 + (1 - 2)
      // * 0.25 = 1.75.
      mWorkUniformScales[size_t(i)] = from + (mWorkUniformScales[size_t(i)] - from) * t;
    }
    else if (kind != UniformKind && size_t(i) < mNodeReferenceScaleFactors.size())
    {
      mWorkScaleFactors[size_t(i)] = lerp(mNodeReferenceScaleFactors[size_t(i)], mWorkScaleFactors[size_t(i)], t);
      if (kind == ArbitraryKind && size_t(i) < mNodeReferenceArbitraryScaleRots.size())
      {
        const QuatF target = mWorkScaleRotations[size_t(i)];
        TSTransform::interpolate(mNodeReferenceArbitraryScaleRots[size_t(i)].getQuatF(), target, t,
                                 &mWorkScaleRotations[size_t(i)]);
      }
    }
  }
}

// Multiplies a blend sequence's change onto local matrices that are already built. Several blends
// therefore add up, one after another in list order, instead of the first one taking the node.
void TSShapeInstance::handleBlendSequence(TSThread* thread, S32 first, S32 end)
{
  const TSSequence& sequence = *thread->sequence;
  const size_t keys = size_t(sequence.numKeyframes);
  const size_t k1 = size_t(thread->keyNum1), k2 = size_t(thread->keyNum2);
  const F32 f = thread->keyPos;
  // The union of the three sets lets one walk build a single delta per node. The sets may differ,
  // so each keeps its own track counter.
  TSBitSet members = sequence.rotationMatters;
  members.overlap(sequence.translationMatters);
  members.overlap(sequence.scaleMatters);
  S32 jr = 0, jt = 0, js = 0;
  for (S32 i = members.start(); i < end; members.next(i))
  {
    const bool rotates = sequence.rotationMatters.test(i);
    const bool moves = sequence.translationMatters.test(i);
    // A node in scaleMatters adds no scale when the sequence carries no scale flag, though its
    // counter still advances below.
    const bool scales = sequence.scaleMatters.test(i) && sequence.testFlags(TSSequence::AnyScale);
    if (i >= first)
    {
      // Starts as the identity, so a part the sequence does not animate leaves the node unchanged.
      MatrixF delta(true);
      if (rotates)
      {
        const size_t base = size_t(sequence.baseRotation) + size_t(jr) * keys;
        QuatF q;
        TSTransform::interpolate(mShape->nodeRotations[base + k1].getQuatF(), mShape->nodeRotations[base + k2].getQuatF(),
                                 f, &q);
        q.setMatrix(&delta);
      }
      if (moves)
      {
        const size_t base = size_t(sequence.baseTranslation) + size_t(jt) * keys;
        delta.setPosition(lerp(mShape->nodeTranslations[base + k1], mShape->nodeTranslations[base + k2], f));
      }
      if (scales)
        applyScaleValue(readScale(*mShape, sequence, *thread, js), delta);
      mNodeTransforms[size_t(i)].mul(delta);
    }
    // Counters advance outside the range test, so nodes before first are counted too. With
    // rotation on nodes 1 and 4 and translation on node 4 only, node 4 reads rotation track 1 and
    // translation track 0.
    jr += rotates ? 1 : 0;
    jt += moves ? 1 : 0;
    js += sequence.scaleMatters.test(i) ? 1 : 0;
  }
}

namespace {

/// Where an object's state of key k lies for a sequence: the members of its object set in order.
struct ObjectKeys
{
  const TSShape& shape;
  const TSSequence& sequence;
  const TSThread& thread;

  const TSShape::ObjectState& state(S32 member, S32 key) const
  {
    // One entry holds visibility, frame and material frame together. With baseObjectState 20, 5
    // keyframes, member 2 and key 3, the entry is 20 + 2 * 5 + 3 = 33.
    return shape.objectStates[sequence.baseObjectState + member * sequence.numKeyframes + key];
  }
};

} // namespace

// Sets each object's visibility from the first thread that animates it, or from its default state
// if no thread does. mMeshObjects is indexed by object number, like the shape's object table.
void TSShapeInstance::animateVisibility(S32 subShape)
{
  if (mMeshObjects.empty())
    return;
  const S32 objectCount = mShape->objects.count;
  const S32 first = mShape->subShapeFirstObject[subShape];
  const S32 end = first + mShape->subShapeNumObjects[subShape];
  TSBitSet unset;
  unset.setAll(objectCount);
  for (TSThread* thread : mThreadList)
    unset.takeAway(thread->sequence->visMatters);
  for (S32 i = first; i < end; i++)
    if (unset.test(i))
      mMeshObjects[size_t(i)].visible = mShape->objectStates[i].vis;

  TSBitSet done;
  for (TSThread* thread : mThreadList)
  {
    const TSSequence& sequence = *thread->sequence;
    const ObjectKeys keys{*mShape, sequence, *thread};
    // An object has a single track in the state table if any of its three properties is animated.
    // The track number therefore has to be counted over the union; counting visMatters alone would
    // read another object's states whenever the sets differ.
    TSBitSet members = sequence.visMatters;
    members.overlap(sequence.frameMatters);
    members.overlap(sequence.matFrameMatters);
    S32 j = 0;
    for (S32 i = members.start(); i < end; members.next(i), j++)
    {
      if (done.test(i) || !sequence.visMatters.test(i))
        continue;
      const F32 p = keys.state(j, thread->keyNum1).vis, q = keys.state(j, thread->keyNum2).vis;
      const F32 f = thread->keyPos;
      // A change of almost the full range is a switch, not a fade: from 1 to 0 the value stays 1
      // until f reaches 0.5 and is then 0. Smaller changes are interpolated: from 1 to 0.5 at f =
      // 0.3 gives 0.7 + 0.15 = 0.85.
      mMeshObjects[size_t(i)].visible = (p - q) * (p - q) > 0.99f ? (f < 0.5f ? p : q) : p * (1.0f - f) + q * f;
      done.set(i);
    }
  }
}

// Works like animateVisibility, with the same default states and track counting, but a frame is an
// index and cannot be interpolated.
void TSShapeInstance::animateFrame(S32 subShape)
{
  if (mMeshObjects.empty())
    return;
  const S32 first = mShape->subShapeFirstObject[subShape];
  const S32 end = first + mShape->subShapeNumObjects[subShape];
  TSBitSet unset;
  unset.setAll(mShape->objects.count);
  for (TSThread* thread : mThreadList)
    unset.takeAway(thread->sequence->frameMatters);
  for (S32 i = first; i < end; i++)
    if (unset.test(i))
      mMeshObjects[size_t(i)].frame = mShape->objectStates[i].frameIndex;

  TSBitSet done;
  for (TSThread* thread : mThreadList)
  {
    const TSSequence& sequence = *thread->sequence;
    const ObjectKeys keys{*mShape, sequence, *thread};
    TSBitSet members = sequence.visMatters;
    members.overlap(sequence.frameMatters);
    members.overlap(sequence.matFrameMatters);
    S32 j = 0;
    for (S32 i = members.start(); i < end; members.next(i), j++)
    {
      // Objects that are in the union only for another property are skipped here, yet j still
      // advances past their track.
      if (done.test(i) || !sequence.frameMatters.test(i))
        continue;
      // Takes the nearer key: at keyPos 0.4 the first one, at 0.5 or above the second.
      const S32 key = thread->keyPos < 0.5f ? thread->keyNum1 : thread->keyNum2;
      mMeshObjects[size_t(i)].frame = keys.state(j, key).frameIndex;
      done.set(i);
    }
  }
}

// The same scheme as animateFrame, for the material frame. Its done set is separate, so an object
// may take its frame from one thread and its material frame from another.
void TSShapeInstance::animateMatFrame(S32 subShape)
{
  if (mMeshObjects.empty())
    return;
  const S32 first = mShape->subShapeFirstObject[subShape];
  const S32 end = first + mShape->subShapeNumObjects[subShape];
  TSBitSet unset;
  unset.setAll(mShape->objects.count);
  for (TSThread* thread : mThreadList)
    unset.takeAway(thread->sequence->matFrameMatters);
  for (S32 i = first; i < end; i++)
    if (unset.test(i))
      mMeshObjects[size_t(i)].matFrame = mShape->objectStates[i].matFrameIndex;

  TSBitSet done;
  for (TSThread* thread : mThreadList)
  {
    const TSSequence& sequence = *thread->sequence;
    const ObjectKeys keys{*mShape, sequence, *thread};
    TSBitSet members = sequence.visMatters;
    members.overlap(sequence.frameMatters);
    members.overlap(sequence.matFrameMatters);
    S32 j = 0;
    for (S32 i = members.start(); i < end; members.next(i), j++)
    {
      if (done.test(i) || !sequence.matFrameMatters.test(i))
        continue;
      const S32 key = thread->keyPos < 0.5f ? thread->keyNum1 : thread->keyNum2;
      mMeshObjects[size_t(i)].matFrame = keys.state(j, key).matFrameIndex;
      done.set(i);
    }
  }
}

// Chooses the current frame of each image-file list. The first thread in the list whose sequence
// includes it decides; a list that no thread includes goes back to frame 0.
void TSShapeInstance::animateIfls()
{
  for (size_t k = 0; k < mIflMaterialInstances.size(); k++)
  {
    IflMaterialInstance& instance = mIflMaterialInstances[k];
    instance.frame = 0;
    const TSShape::IflMaterial& ifl = *instance.iflMaterial;
    for (TSThread* thread : mThreadList)
    {
      const TSSequence& sequence = *thread->sequence;
      if (!sequence.iflMatters.test(S32(k)))
        continue;
      const S32 count = ifl.numFrames;
      const size_t firstTime = size_t(ifl.firstFrameOffTimeIndex);
      if (count <= 0 || firstTime + size_t(count) > mShape->iflFrameOffTimes.size())
        break; // a list without frames stays on frame 0
      const F32* times = &mShape->iflFrameOffTimes[firstTime];
      const F32 total = times[count - 1];
      // The thread's position becomes a time in seconds of the sequence, shifted by toolBegin to
      // where the sequence starts on the list's own time line.
      F32 t = thread->pos * sequence.duration + sequence.toolBegin;
      // Off times are running totals, so the last one is the length of the list. With off times
      // 0.1, 0.3 and 0.6, a time of 1.4 loses two whole rounds and becomes 0.2, which selects
      // frame 1. A total of 0 skips the wrap and so avoids dividing by zero.
      if (total > 0.0f && total < t)
        t -= total * std::trunc(t / total);
      S32 frame = 0;
      // A time equal to an off time still belongs to that frame, and the search stops at the last
      // frame at the latest.
      while (frame < count - 1 && t > times[frame])
        frame++;
      instance.frame = frame;
      break;
    }
  }
  // The list frames belong to the whole instance and not to one sub-shape, so the bit is cleared
  // without naming a sub-shape.
  clearDirty(IflDirty);
}
