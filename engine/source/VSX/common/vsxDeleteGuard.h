// A scope that notices when its object is unregistered or destroyed while the scope lasts.
//
// Script callbacks may delete scene objects, and whole scene graphs, at any point where they are raised. Code that
// goes on after such a call opens a guard on the object first and checks isNull() before it touches the object
// again. A guard costs two pointer stores and no search: the guarded class tells the open guards (markGone) when
// an object of it is going. Guards nest like the calls that open them; main thread only.
#pragma once

template <class T> class vsxDeleteGuard
{
public:
  explicit vsxDeleteGuard(T* object) : mObject(object), mOuter(sInnermost) { sInnermost = this; }
  ~vsxDeleteGuard() { sInnermost = mOuter; }
  vsxDeleteGuard(const vsxDeleteGuard&) = delete;
  vsxDeleteGuard& operator=(const vsxDeleteGuard&) = delete;

  bool isNull() const { return mObject == nullptr; }

  /// Clears every open guard of the object.
  static void markGone(const T* object)
  {
    for (vsxDeleteGuard* guard = sInnermost; guard; guard = guard->mOuter)
      if (guard->mObject == object)
        guard->mObject = nullptr;
  }

private:
  T* mObject;
  vsxDeleteGuard* mOuter;
  static inline vsxDeleteGuard* sInnermost = nullptr;
};
