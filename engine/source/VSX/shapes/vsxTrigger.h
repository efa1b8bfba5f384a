// An invisible area of a scene that tells scripts which objects entered it, stayed in it and left it.
//
// Every tick the trigger gathers the ids of the objects it collided with (as either party) into the current
// inside set; at the end of the tick it compares that set with the previous tick's and raises "onEnter",
// "onStay" and "onLeave" on itself, each with the object's id. The trigger takes part in collision detection
// like any scene object but is detection-only: nothing bounces off it or is pushed out of it.
//
// The sets and the callback lists hold ids, never pointers: a callback may delete any object, the trigger
// included. Each id is looked up again just before its callback, and an object that is gone by then is skipped.
#pragma once

#include "VSX/object/vsxSceneObject.h"
#include "core/tVector.h"

#include <vector>

class vsxTrigger : public vsxSceneObject
{
  typedef vsxSceneObject Parent;

public:
  /// A set of object ids as a chained hash table: buckets of a prime count, walked in bucket order and each
  /// chain from its newest entry.
  class IdSet
  {
  public:
    /// Adds the id unless it is present; the bucket count grows to the next prime once the entries fill it.
    void insert(U32 id);
    bool contains(U32 id) const;
    U32 size() const { return mCount; }
    bool empty() const { return mCount == 0; }
    /// Releases the buckets and entries.
    void clear();
    /// Calls f(id) for every id in walking order.
    template <class F> void forEach(F f) const
    {
      for (const std::vector<U32>& chain : mBuckets)
        for (size_t i = chain.size(); i-- > 0;)
          f(chain[i]);
    }

  private:
    void rehash(U32 bucketCount);
    std::vector<std::vector<U32>> mBuckets;
    U32 mCount = 0;
  };

  vsxTrigger();

  DECLARE_CONOBJECT(vsxTrigger);
  static void initPersistFields();

  bool onAdd() override;
  void copyTo(SimObject* object) override;
  void onCollision(vsxCollisionStatus* status) override;
  void preIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  void postIntegrate(F32 sceneTime, F32 elapsed, vsxDebugStats* stats) override;
  bool loadStream(Stream& stream, vsxSceneGraph* sceneGraph, vsxLoadedObjects& loadedObjects,
                  bool copying) override;
  bool saveStream(Stream& stream, U32 serialiseKey, U32 serialiseIndex) override;

  void setEnterCallback(bool on) { mEnterCallback = on; }
  void setStayCallback(bool on) { mStayCallback = on; }
  void setLeaveCallback(bool on) { mLeaveCallback = on; }
  bool getEnterCallback() const { return mEnterCallback; }
  bool getStayCallback() const { return mStayCallback; }
  bool getLeaveCallback() const { return mLeaveCallback; }

  /// The ids gathered so far in this tick.
  const IdSet& getCurrentInside() const { return mInside[mCurrent]; }

private:
  /// Fills the enter, stay and leave lists from the two sets, raises the callbacks and swaps the sets; false
  /// when the trigger went during a callback.
  bool checkCollisions();
  /// Raises callback for every id of the list whose object still exists; false when the trigger went.
  bool raiseCallbacks(const char* callback, const Vector<U32>& ids);

  static bool setFieldEnterCallback(void* object, const char* data);
  static bool setFieldStayCallback(void* object, const char* data);
  static bool setFieldLeaveCallback(void* object, const char* data);

  bool mEnterCallback;
  bool mStayCallback;
  bool mLeaveCallback;
  IdSet mInside[2];
  U32 mCurrent;
  Vector<U32> mEnterList;
  Vector<U32> mStayList;
  Vector<U32> mLeaveList;
  U32 mTriggerSaveKey;
};
