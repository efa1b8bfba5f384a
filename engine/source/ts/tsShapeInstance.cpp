/*
 * Keeps what one instance of a shape needs for itself: node transforms, a view of each mesh
 * object, materials and the threads that play sequences. Construction sets these up from the shape
 * and runs a first animation pass. Later calls change a thread and mark every subshape dirty, so
 * that the next pass sees the change. Calls that start, change or end a transition also maintain
 * the sets of blended nodes and a reference pose taken from the last node pass, which is why such
 * a pass has to run before the threads are altered.
 */
#include "ts/tsShapeInstance.h"

#include "console/console.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMesh.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsThread.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

TSMesh* TSShapeInstance::ObjectInstance::getMesh(S32 objectDetail) const
{
  if (!meshList || !object || objectDetail < 0 || objectDetail >= object->numMeshes)
    return nullptr;
  return meshList[objectDetail];
}

TSShapeInstance::TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials)
    : mShapeResource(shape), mShape(static_cast<TSShape*>(shape))
{
  construct(loadMaterials);
}

// Holds no resource, so the caller must keep the shape alive for as long as the instance exists.
TSShapeInstance::TSShapeInstance(TSShape* shape, bool loadMaterials) : mShape(shape)
{
  construct(loadMaterials);
}

void TSShapeInstance::construct(bool loadMaterials)
{
  // A null shape leaves an empty instance: addThread then returns null and updateSkins does
  // nothing.
  if (!mShape)
    return;
  if (loadMaterials)
    setMaterialList(mShape->materialList);

  mNodeTransforms.assign(size_t(mShape->nodes.count), MatrixF(true));
  mMeshObjects.resize(size_t(mShape->objects.count));
  for (S32 i = 0; i < mShape->objects.count; i++)
  {
    const TSShape::Object& object = mShape->objects[i];
    MeshObjectInstance& instance = mMeshObjects[size_t(i)];
    instance.object = &object;
    instance.nodeIndex = object.nodeIndex;
    // Points at the object's own run in the shape's mesh table, which getMesh indexes by detail.
    // With startMeshIndex 12, detail 2 is mesh 14.
    instance.meshList = object.numMeshes > 0 ? &mShape->meshes[object.startMeshIndex] : nullptr;
  }
  if (loadMaterials)
    for (const TSShape::IflMaterial& ifl : mShape->iflMaterials)
      mIflMaterialInstances.push_back(IflMaterialInstance{&ifl, -1});

  // Meshes of materials with a detail map take part in the detail-map pass.
  mMaxDetailMapDL = -1;
  if (loadMaterials && mMaterialList)
  {
    for (S32 d = 0; d < mShape->details.count; d++)
    {
      const TSShape::Detail& detail = mShape->details[d];
      if (detail.subShapeNum < 0)
        continue;
      const S32 start = mShape->subShapeFirstObject[detail.subShapeNum];
      const S32 end = start + mShape->subShapeNumObjects[detail.subShapeNum];
      for (S32 j = start; j < end; j++)
      {
        TSMesh* mesh = mMeshObjects[size_t(j)].getMesh(detail.objectDetailNum);
        if (!mesh)
          continue;
        for (const TSMesh::Primitive& primitive : mesh->primitives)
        {
          if (primitive.matIndex & TSMesh::Primitive::NoMaterial)
            continue;
          if (mMaterialList->getDetailMap(primitive.matIndex & TSMesh::Primitive::MaterialMask) >= 0)
          {
            // The flag is set on the shape's own mesh, so other instances of the shape see it too.
            mesh->setFlags(TSMesh::HasDetailTexture);
            if (d > mMaxDetailMapDL)
              mMaxDetailMapDL = d;
          }
        }
      }
    }
  }

  // One word for each subshape. The words and the node transforms get their sizes before the first
  // animation pass.
  mDirtyFlags.assign(size_t(mShape->subShapeFirstNode.count), 0u);
  animateSubtrees(true);
  if (loadMaterials)
    mShape->createBillboardDetails(this);

  // Collision details: their objects must be named for collision.
  for (S32 n = 1; n <= 16; n++)
  {
    char name[32];
    std::snprintf(name, sizeof name, "Collision-%d", n);
    const S32 nameIndex = mShape->findName(name);
    const S32 detailIndex = nameIndex < 0 ? -1 : mShape->findDetailByNameIndex(nameIndex);
    if (detailIndex < 0)
      continue;
    const TSShape::Detail& detail = mShape->details[detailIndex];
    if (detail.subShapeNum < 0)
      continue;
    const S32 start = mShape->subShapeFirstObject[detail.subShapeNum];
    const S32 end = start + mShape->subShapeNumObjects[detail.subShapeNum];
    for (S32 j = start; j < end; j++)
    {
      const TSShape::Object& object = mShape->objects[j];
      // An object without a mesh at this detail takes no part in it, so its name does not matter.
      if (object.numMeshes <= detail.objectDetailNum)
        continue;
      const char* objectName = mShape->getName(object.nameIndex);
      if (strncasecmp(objectName, "Col", 3) != 0 && strncasecmp(objectName, "LOSCol", 6) != 0)
      {
        const char* file = mShape->mSourceResource && mShape->mSourceResource->name ? mShape->mSourceResource->name
                                                                                    : "shape";
        Con::errorf("%s.dts - Collision mesh names should start with Col or LOSCol, encountered '%s' in detail "
                    "level %d",
                    file, objectName, detailIndex);
      }
    }
  }
}

TSShapeInstance::~TSShapeInstance()
{
  // Each pass takes the last thread out of the list, which is what ends the loop.
  while (!mThreadList.empty())
    destroyThread(mThreadList.back());
  // Deletes the material list if this instance owns it and merely lets go of it otherwise.
  setMaterialList(nullptr);
}

void TSShapeInstance::setDetailLevel(S32 level, F32 intraLevel)
{
  mCurrentDetailLevel = level;
  // Limits the value to 0 to 1. The comparison of intraLevel with itself is true only for NaN,
  // which becomes 0.
  mCurrentIntraDetailLevel = intraLevel > 1.0f ? 1.0f : (intraLevel < 0.0f || intraLevel != intraLevel ? 0.0f : intraLevel);
}

void TSShapeInstance::setAlpha(F32 alpha)
{
  mAlphaAlwaysValue = alpha;
  mAlphaAlways = alpha < 0.99f;
}

void TSShapeInstance::setMaterialList(TSMaterialList* list)
{
  // Only a list made by cloneMaterialList is deleted. The new list is never owned here, so whoever
  // passes it in keeps that duty.
  if (mOwnMaterialList)
    delete mMaterialList;
  mOwnMaterialList = false;
  mMaterialList = list;
  if (!list || !mShape)
    return;
  const char* path = mShape->mSourceResource && mShape->mSourceResource->path ? mShape->mSourceResource->path : "";
  if (list == mShape->materialList)
    mShape->setupIflMaterials(path);
  list->setTextureType(HeldMipTexture);
  list->setClamp(true);
  for (U32 i = 0; i < list->size(); i++)
    list->load(i, path);
}

void TSShapeInstance::cloneMaterialList()
{
  // A second call keeps the copy already made, along with changes to it.
  if (mOwnMaterialList || !mMaterialList)
    return;
  mMaterialList = new TSMaterialList(*mMaterialList);
  mOwnMaterialList = true;
}

TSThread* TSShapeInstance::addThread()
{
  // A new thread starts on sequence 0, so a shape without sequences cannot have one.
  if (!mShape || mShape->sequences.empty())
    return nullptr;
  TSThread* thread = new TSThread(this);
  mThreadList.push_back(thread);
  thread->setSequence(0, 0.0f);
  setDirty(AllDirtyMask);
  updateScaleFlag(*thread->sequence);
  return thread;
}

void TSShapeInstance::destroyThread(TSThread* thread)
{
  if (!thread)
    return;
  // Comes before the delete, because it takes a thread in transition out of mTransitionThreads,
  // which would otherwise keep a pointer to freed memory.
  clearTransition(thread);
  const auto at = std::find(mThreadList.begin(), mThreadList.end(), thread);
  if (at == mThreadList.end())
    return;
  mThreadList.erase(at);
  delete thread;
  setDirty(AllDirtyMask);
  // Runs after the erase, so that the scaling of the removed thread no longer counts.
  checkScaleCurrentlyAnimated();
}

void TSShapeInstance::setSequence(TSThread* thread, S32 sequenceIndex, F32 position)
{
  // Brings the work arrays up to date while the old sequence is still set. updateTransitions
  // copies the reference pose from them, so after the change it would be too late.
  if (!mTransitionThreads.empty())
    animateNodeSubtrees(true);
  thread->setSequence(sequenceIndex, position);
  setDirty(AllDirtyMask);
  updateScaleFlag(*thread->sequence);
  updateTransitions();
}

void TSShapeInstance::transitionToSequence(TSThread* thread, S32 sequenceIndex, F32 position, F32 duration,
                                           bool continuePlay)
{
  // Unconditional, unlike in setSequence, because this call starts a transition even when none was
  // running.
  animateNodeSubtrees(true);
  thread->transitionToSequence(sequenceIndex, position, duration, continuePlay);
  setDirty(AllDirtyMask);
  updateScaleFlag(*thread->sequence);
  // Nodes of both the old and the new sequence join the sets, since a node moved by only one of
  // them has to blend as well.
  mTransitionRotationNodes.overlap(thread->transitionData.oldRotationNodes);
  mTransitionRotationNodes.overlap(thread->sequence->rotationMatters);
  mTransitionTranslationNodes.overlap(thread->transitionData.oldTranslationNodes);
  mTransitionTranslationNodes.overlap(thread->sequence->translationMatters);
  mTransitionScaleNodes.overlap(thread->transitionData.oldScaleNodes);
  mTransitionScaleNodes.overlap(thread->sequence->scaleMatters);
  // A thread that is already in transition must not be entered twice.
  if (std::find(mTransitionThreads.begin(), mTransitionThreads.end(), thread) == mTransitionThreads.end())
    mTransitionThreads.push_back(thread);
  updateTransitions();
}

void TSShapeInstance::clearTransition(TSThread* thread)
{
  if (!thread || !thread->transitionData.inTransition)
    return;
  // With other transitions still running, their reference pose is about to be taken again and
  // needs a current node pass. If this is the only one, updateTransitions returns at once.
  if (mTransitionThreads.size() > 1)
    animateNodeSubtrees(true);
  thread->transitionData.inTransition = false;
  const auto at = std::find(mTransitionThreads.begin(), mTransitionThreads.end(), thread);
  if (at != mTransitionThreads.end())
    mTransitionThreads.erase(at);
  // The sets are rebuilt from the threads that remain; taking out this thread's nodes would also
  // drop those it shares with another.
  mTransitionRotationNodes.clearAll();
  mTransitionTranslationNodes.clearAll();
  mTransitionScaleNodes.clearAll();
  for (TSThread* other : mTransitionThreads)
  {
    mTransitionRotationNodes.overlap(other->transitionData.oldRotationNodes);
    mTransitionRotationNodes.overlap(other->sequence->rotationMatters);
    mTransitionTranslationNodes.overlap(other->transitionData.oldTranslationNodes);
    mTransitionTranslationNodes.overlap(other->sequence->translationMatters);
    mTransitionScaleNodes.overlap(other->transitionData.oldScaleNodes);
    mTransitionScaleNodes.overlap(other->sequence->scaleMatters);
  }
  setDirty(ThreadDirty);
  updateTransitions();
}

void TSShapeInstance::setTimeScale(TSThread* thread, F32 scale)
{
  if (thread)
    thread->setTimeScale(scale);
}

void TSShapeInstance::advanceTime(F32 elapsed, TSThread* thread)
{
  if (thread)
    thread->advanceTime(elapsed);
}

void TSShapeInstance::setTriggerState(U32 bits, bool on)
{
  if (on)
    mTriggerStates |= bits;
  else
    mTriggerStates &= ~bits;
}

bool TSShapeInstance::getTriggerState(U32 stateNum, bool clearState)
{
  if (stateNum < 1 || stateNum > 32)
    return false;
  // State 1 is bit 0 and state 32 is bit 31; the range check above keeps the shift below the width
  // of the word. setTriggerState takes the mask itself, so its bits = 4 is state 3 here.
  const U32 bit = 1u << (stateNum - 1);
  const bool set = (mTriggerStates & bit) != 0;
  if (clearState)
    mTriggerStates &= ~bit;
  return set;
}

void TSShapeInstance::updateScaleFlag(const TSSequence& sequence)
{
  const bool scales = sequence.testFlags(TSSequence::AnyScale);
  // A scaling sequence can turn the flag on directly. When the flag is on and the new sequence
  // does not scale, the thread may have been the last that did, so all threads have to be looked
  // at.
  if (!mScaleCurrentlyAnimated)
    mScaleCurrentlyAnimated = scales;
  else if (!scales)
    checkScaleCurrentlyAnimated();
}

void TSShapeInstance::checkScaleCurrentlyAnimated()
{
  mScaleCurrentlyAnimated = false;
  for (TSThread* thread : mThreadList)
    if (thread->sequence && thread->sequence->testFlags(TSSequence::AnyScale))
      mScaleCurrentlyAnimated = true;
}

// Makes the pose of the last node pass the new starting point of every running transition, so that
// a change in the middle of one does not make the nodes jump.
void TSShapeInstance::updateTransitions()
{
  if (mTransitionThreads.empty())
    return;
  const size_t nodeCount = size_t(mShape->nodes.count);
  mNodeReferenceRotations.resize(nodeCount);
  mNodeReferenceTranslations.resize(nodeCount);
  // The work arrays hold the last node pass; a node never animated yet keeps its default.
  mWorkRotations.resize(nodeCount);
  mWorkTranslations.resize(nodeCount);
  // The bound is the node count and not the size of the set, so an empty set ends the loop at once
  // and no index goes past the arrays.
  for (S32 i = mTransitionRotationNodes.start(); i < S32(nodeCount); mTransitionRotationNodes.next(i))
    mNodeReferenceRotations[size_t(i)].set(mWorkRotations[size_t(i)]);
  for (S32 i = mTransitionTranslationNodes.start(); i < S32(nodeCount); mTransitionTranslationNodes.next(i))
    mNodeReferenceTranslations[size_t(i)] = mWorkTranslations[size_t(i)];

  // The shape's flags choose one form of scale for the references. The work arrays are filled with
  // 1 where they grow, so a node not yet scaled is copied at its natural size.
  if (mShape->flags & TSShape::AnyScale)
  {
    mWorkUniformScales.resize(nodeCount, 1.0f);
    mWorkScaleFactors.resize(nodeCount, Point3F(1, 1, 1));
    mWorkScaleRotations.resize(nodeCount);
    if (mShape->flags & TSShape::UniformScale)
    {
      mNodeReferenceUniformScales.resize(nodeCount);
      for (S32 i = mTransitionScaleNodes.start(); i < S32(nodeCount); mTransitionScaleNodes.next(i))
        mNodeReferenceUniformScales[size_t(i)] = mWorkUniformScales[size_t(i)];
    }
    else if (mShape->flags & TSShape::AlignedScale)
    {
      mNodeReferenceScaleFactors.resize(nodeCount);
      for (S32 i = mTransitionScaleNodes.start(); i < S32(nodeCount); mTransitionScaleNodes.next(i))
        mNodeReferenceScaleFactors[size_t(i)] = mWorkScaleFactors[size_t(i)];
    }
    else
    {
      mNodeReferenceScaleFactors.resize(nodeCount);
      mNodeReferenceArbitraryScaleRots.resize(nodeCount);
      for (S32 i = mTransitionScaleNodes.start(); i < S32(nodeCount); mTransitionScaleNodes.next(i))
      {
        mNodeReferenceScaleFactors[size_t(i)] = mWorkScaleFactors[size_t(i)];
        mNodeReferenceArbitraryScaleRots[size_t(i)].set(mWorkScaleRotations[size_t(i)]);
      }
    }
  }

  for (TSThread* thread : mTransitionThreads)
  {
    if (!thread->transitionData.inTransition)
      continue;
    // Blending restarts from the new reference pose, so only the time left is kept: duration 2 at
    // position 0.25 becomes duration 1.5 at position 0, and the transition still ends when it
    // would have.
    thread->transitionData.duration *= 1.0f - thread->transitionData.pos;
    thread->transitionData.pos = 0.0f;
  }
}

void TSShapeInstance::setDirty(U32 bits)
{
  for (U32& word : mDirtyFlags)
    word |= bits;
}

void TSShapeInstance::clearDirty(U32 bits)
{
  for (U32& word : mDirtyFlags)
    word &= ~bits;
}

void TSShapeInstance::sortThreads()
{
  // Sequences that do not blend come first, then the higher priority. A blend of priority 9 and
  // plain ones of 1 and 5 end up as 5, 1 and the blend. Every thread must have a sequence, as it
  // is read without a test.
  auto before = [](const TSThread* a, const TSThread* b) {
    const bool blendA = a->sequence->isBlend(), blendB = b->sequence->isBlend();
    if (blendA != blendB)
      return !blendA;
    return a->priority > b->priority;
  };
  // The stable sort keeps threads of equal rank in their former order, so repeated sorting does
  // not swap them.
  std::stable_sort(mThreadList.begin(), mThreadList.end(), before);
  std::stable_sort(mTransitionThreads.begin(), mTransitionThreads.end(), before);
}

void TSShapeInstance::updateSkins(S32 detailLevel)
{
  if (!mShape || !mShape->details.has(detailLevel))
    return;
  const TSShape::Detail& detail = mShape->details[detailLevel];
  if (detail.subShapeNum < 0)
    return;
  const S32 start = mShape->subShapeFirstObject[detail.subShapeNum];
  const S32 end = start + mShape->subShapeNumObjects[detail.subShapeNum];
  for (S32 j = start; j < end; j++)
  {
    TSMesh* mesh = mMeshObjects[size_t(j)].getMesh(detail.objectDetailNum);
    // The type test is what makes the cast valid. The skin is built from mNodeTransforms as they
    // stand, so the nodes must be animated first, and the mesh is the shape's own and not a copy
    // for this instance.
    if (mesh && mesh->getMeshType() == TSMesh::SkinMeshType)
      static_cast<TSSkinMesh*>(mesh)->updateSkin(mNodeTransforms);
  }
}
