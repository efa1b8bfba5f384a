// The per-object copy of a shared shape: which mesh of each object is drawn, each object's visibility and frames,
// every node's transform, the animation threads, the detail level, the fade of the whole shape and, when it needs
// its own skins, a private material list.
#pragma once

#include "core/resManager.h"
#include "math/mMatrix.h"
#include "math/mQuat.h"
#include "ts/tsBitSet.h"
#include "ts/tsShape.h"
#include "ts/tsTransform.h"

#include <vector>

class GBitmap;
class TSMaterialList;
class TSMesh;
class TSThread;

class TSShapeInstance
{
  friend class TSThread;

public:
  /// Animation dirty bits, one word per sub-shape.
  enum : U32
  {
    TransformDirty = 0x01,
    VisDirty = 0x02,
    FrameDirty = 0x04,
    MatFrameDirty = 0x08,
    DecalDirty = 0x10,
    IflDirty = 0x20,
    ThreadDirty = 0x40,
    AllDirtyMask = 0x7F,
  };

  struct ObjectInstance
  {
    S32 nodeIndex = -1;
    TSMesh* const* meshList = nullptr; ///< the object's meshes in the shape's table, one per object detail
    const TSShape::Object* object = nullptr;
    S32 frame = 0;
    S32 matFrame = 0;
    F32 visible = 1.0f;

    virtual ~ObjectInstance() = default;
    /// The mesh of an object detail, or null.
    TSMesh* getMesh(S32 objectDetail) const;
    /// The node transform of the instance being drawn, or null when the object hangs from no node.
    const MatrixF* getTransform() const;

    // The passes over an object at an object detail; plain objects draw nothing.
    virtual void render(S32, TSMaterialList*) {}
    virtual void renderEnvironmentMap(S32, TSMaterialList*) {}
    virtual void renderDetailMap(S32, TSMaterialList*) {}
    virtual void renderFog(S32, TSMaterialList*) {}
  };
  struct MeshObjectInstance : ObjectInstance
  {
    /// Draws the mesh (blended through the mesh fade below visibility 0.99; nothing at 0.01 or less).
    void render(S32 objectDetail, TSMaterialList* materials) override;
    /// Draws the mesh again in the detail-map pass when it uses a detail-mapped material.
    void renderDetailMap(S32 objectDetail, TSMaterialList* materials) override;
    // No environment map or fog is ever drawn here.
    void renderEnvironmentMap(S32, TSMaterialList*) override {}
    void renderFog(S32, TSMaterialList*) override {}
  };
  struct IflMaterialInstance
  {
    const TSShape::IflMaterial* iflMaterial = nullptr;
    S32 frame = -1;
  };

  /// An instance of a loaded shape resource (the instance keeps the resource locked).
  TSShapeInstance(const Resource<TSShape>& shape, bool loadMaterials);
  /// An instance of a shape the caller keeps alive longer than the instance.
  TSShapeInstance(TSShape* shape, bool loadMaterials);
  TSShapeInstance(const TSShapeInstance&) = delete;
  TSShapeInstance& operator=(const TSShapeInstance&) = delete;
  virtual ~TSShapeInstance();

  TSShape* getShape() const { return mShape; }

  // Detail levels and fade.
  void setDetailLevel(S32 level, F32 intraLevel = 1.0f);
  S32 getCurrentDetailLevel() const { return mCurrentDetailLevel; }
  F32 getCurrentIntraDetailLevel() const { return mCurrentIntraDetailLevel; }
  S32 getDetailLevelCount() const { return mShape ? mShape->details.count : 0; }
  void setAlpha(F32 alpha);
  bool getAlphaAlways() const { return mAlphaAlways; }
  F32 getAlphaAlwaysValue() const { return mAlphaAlwaysValue; }

  // Drawing (GL, main thread).
  /// Draws the current detail level, cross-faded with the next one where the level's fade widths ask for it.
  virtual void render(const Point3F* objectScale = nullptr);
  /// Draws one detail level; nothing for a level outside the shape's detail table.
  virtual void renderDetail(S32 detailLevel, F32 intraDetailLevel, const Point3F* objectScale = nullptr);
  /// Chooses how detail maps are drawn for the level.
  void setupTexturing(S32 detailLevel, F32 intraDetailLevel);
  /// The last detail level with a detail-mapped mesh, -1 when none.
  S32 getMaxDetailMapLevel() const { return mMaxDetailMapDL; }

  /// A picture of the current detail level seen through the camera matrix, alpha from drawing over black and
  /// over white: a new RGBA bitmap, or null when the window has no area, a size is 0 or the picture does not fit
  /// the window. Leaves the viewport and matrices as it set them.
  GBitmap* snapshot(U32 width, U32 height, bool mips, const MatrixF& camera, bool highQuality);
  GBitmap* snapshotDetail(U32 width, U32 height, bool mips, const MatrixF& camera, S32 detailLevel,
                          F32 intraDetailLevel, bool highQuality);
  /// The supersampling factor of a snapshot: 2 in high quality when twice the picture fits the window, else 1.
  static U32 snapshotFactor(S32 windowWidth, S32 windowHeight, U32 width, U32 height, bool highQuality);
  /// One output pixel from its factor x factor samples drawn over black and over white (RGB bytes each).
  static void snapshotPixel(const U8* const* overBlack, const U8* const* overWhite, U32 samples, bool highQuality,
                            U8 out[4]);

  // Materials.
  /// Takes a material list (not owned); the shape's own list first gets its image-file lists resolved. Its
  /// textures are loaded from the shape's directory.
  void setMaterialList(TSMaterialList* list);
  /// Gives the instance its own copy of its material list (once).
  void cloneMaterialList();
  TSMaterialList* getMaterialList() const { return mMaterialList; }
  bool ownMaterialList() const { return mOwnMaterialList; }

  // Threads.
  /// A new thread on sequence 0, or null when the shape has no sequences.
  TSThread* addThread();
  void destroyThread(TSThread* thread);
  S32 threadCount() const { return S32(mThreadList.size()); }
  void setSequence(TSThread* thread, S32 sequenceIndex, F32 position);
  void transitionToSequence(TSThread* thread, S32 sequenceIndex, F32 position, F32 duration, bool continuePlay);
  void clearTransition(TSThread* thread);
  void setTimeScale(TSThread* thread, F32 scale);
  void advanceTime(F32 elapsed, TSThread* thread);
  void setTriggerState(U32 bits, bool on);
  bool getTriggerState(U32 stateNum, bool clearState = true);
  U32 getTriggerStateWord() const { return mTriggerStates; }

  // The animation pass.
  void animate() { animate(mCurrentDetailLevel); }
  void animate(S32 detailLevel);
  void animateNodeSubtrees(bool forceFull = true);
  void animateSubtrees(bool forceFull = true);
  void setDirty(U32 bits);
  void clearDirty(U32 bits);
  U32 getDirtyFlags(S32 subShape) const { return mDirtyFlags[size_t(subShape)]; }

  /// Recomputes every skin of the detail level's objects from the node transforms.
  void updateSkins(S32 detailLevel);

  std::vector<MeshObjectInstance> mMeshObjects;
  std::vector<IflMaterialInstance> mIflMaterialInstances;
  std::vector<MatrixF> mNodeTransforms;

private:
  void construct(bool loadMaterials);
  void setStatics(S32 detailLevel, F32 intraDetailLevel, const Point3F* objectScale);
  void clearStatics();
  void renderDetailMapPass(S32 subShape, S32 objectDetail);
  /// The objects of the sub-shape of a detail level: [first, end) in the object table; false when none.
  bool subShapeObjects(S32 subShape, S32& first, S32& end) const;
  void updateTransitions();
  void checkScaleCurrentlyAnimated();
  void updateScaleFlag(const TSSequence& sequence);
  void sortThreads();

  void animateNodes(S32 subShape);
  void animateVisibility(S32 subShape);
  void animateFrame(S32 subShape);
  void animateMatFrame(S32 subShape);
  void animateIfls();
  void handleTransitionNodes(S32 first, S32 end);
  void handleBlendSequence(TSThread* thread, S32 first, S32 end);
  void setDefaultScale(S32 node);
  void readSequenceScale(const TSSequence& sequence, TSThread* thread, S32 key, S32 node);
  void applyNodeScale(S32 node, MatrixF& matrix) const;

  // The transition reference pose, one entry per node.
  std::vector<TSPackedQuat> mNodeReferenceRotations;
  std::vector<Point3F> mNodeReferenceTranslations;
  std::vector<F32> mNodeReferenceUniformScales;
  std::vector<Point3F> mNodeReferenceScaleFactors;
  std::vector<TSPackedQuat> mNodeReferenceArbitraryScaleRots;

  // The values of the last node pass, per node (the reference pose is captured from them).
  std::vector<QuatF> mWorkRotations;
  std::vector<Point3F> mWorkTranslations;
  std::vector<TSThread*> mWorkRotationThreads;
  std::vector<TSThread*> mWorkTranslationThreads;
  std::vector<F32> mWorkUniformScales;
  std::vector<Point3F> mWorkScaleFactors;
  std::vector<QuatF> mWorkScaleRotations;
  std::vector<TSThread*> mWorkScaleThreads;

  Resource<TSShape> mShapeResource;
  TSShape* mShape = nullptr;
  S32 mCurrentDetailLevel = 0;
  F32 mCurrentIntraDetailLevel = 1.0f;
  TSMaterialList* mMaterialList = nullptr;
  bool mOwnMaterialList = false;
  S32 mMaxDetailMapDL = -1;
  bool mAlphaAlways = false;
  F32 mAlphaAlwaysValue = 1.0f;
  std::vector<TSThread*> mThreadList;
  std::vector<TSThread*> mTransitionThreads;
  TSBitSet mTransitionRotationNodes;
  TSBitSet mTransitionTranslationNodes;
  TSBitSet mTransitionScaleNodes;
  U32 mTriggerStates = 0;
  std::vector<U32> mDirtyFlags;
  bool mScaleCurrentlyAnimated = false;
  bool mMorphed = false; ///< the merge vertices of the drawn level are morphed
};
