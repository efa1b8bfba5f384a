// Objects that hold behaviors: an ordered list of behavior instances that see a script method call on the
// object before its components and the object itself do. Behaviors are saved with their owner as
// "_behavior%d" fields and made again from those fields when the owner is registered.
#pragma once

#include "component/dynamicConsoleMethodComponent.h"
#include "component/behaviors/behaviorInstance.h"
#include "component/behaviors/behaviorTemplate.h"

class BehaviorComponent;

/// The services of a BehaviorComponent, published to the components above it under the name "behaviors".
class BehaviorInterface : public ComponentInterface
{
  typedef ComponentInterface Parent;

public:
  virtual bool addBehavior(BehaviorInstance* bi);
  /// Removes and deletes the instance.
  virtual bool removeBehavior(BehaviorInstance* bi);
  virtual const SimSet* getBehaviors();
  virtual BehaviorInstance* getBehavior(S32 index);
  virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
  virtual void clearBehaviors();
  virtual bool reOrder(BehaviorInstance* bi, U32 index);
  virtual U32 getBehaviorCount();
  virtual const char* callMethod(S32 argc, const char* argv[]);

private:
  BehaviorComponent* component() const;
};

class BehaviorComponent : public DynamicConsoleMethodComponent
{
  typedef DynamicConsoleMethodComponent Parent;
  friend class BehaviorInterface;

public:
  BehaviorComponent();
  ~BehaviorComponent() override;

  DECLARE_CONOBJECT(BehaviorComponent);
  static void initPersistFields();

  bool onAdd() override;
  void onRemove() override;
  /// The text form with one "_behavior%d" record per behavior in place of the components.
  void write(Stream& stream, U32 tabStop, U32 flags = 0) override;
  void registerInterfaces(SimComponent* owner) override;
  bool handlesConsoleMethod(const char* name, S32* routing) override;
  const char* callMethodArgList(U32 argc, const char* argv[], bool callThis = true) override;

  /// Creates the instances recorded in the "_behavior%d" dynamic fields and removes those fields.
  virtual void addBehaviors();
  /// Classes that add their behaviors later themselves (scene objects, once in their scene) answer true.
  virtual bool isBehaviorLoadDeferred() { return false; }
  virtual bool addBehavior(BehaviorInstance* bi);
  virtual bool removeBehavior(BehaviorInstance* bi, bool deleteBehavior = true);
  virtual const SimSet& getBehaviors() const { return mBehaviors; }
  virtual BehaviorInstance* getBehavior(S32 index);
  virtual BehaviorInstance* getBehavior(StringTableEntry templateName);
  virtual void clearBehaviors();
  virtual bool reOrder(BehaviorInstance* bi, U32 desiredIndex = 0);
  virtual U32 getBehaviorCount() const { return mBehaviors.size(); }

  /// Whether a behavior's method is running through the routing.
  bool isInBehaviorCall() const { return mInBehaviorCall; }

protected:
  SimSet mBehaviors;
  BehaviorInterface mBehaviorInterface;
  bool mInBehaviorCall = false;
};
