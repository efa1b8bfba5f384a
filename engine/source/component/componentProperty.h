// A component interface that carries one value: a component publishes a property for the components around it
// to read.
#pragma once

#include "component/componentInterface.h"

template <class T>
class ComponentProperty : public ComponentInterface
{
  typedef ComponentInterface Parent;

public:
  /// Valid while it holds a value and its providing component exists.
  bool isValid() override { return mHasValue && Parent::isValid(); }

  void set(const T& value)
  {
    mValue = value;
    mHasValue = true;
  }
  bool hasValue() const { return mHasValue; }
  const T& get() const { return mValue; }

private:
  T mValue{};
  bool mHasValue = false;
};
