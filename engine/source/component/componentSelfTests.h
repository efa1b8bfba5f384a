// The component system's built-in self-tests (registered in unit/builtInTests.cpp).
#pragma once

#include "unit/unitTest.h"

/// A component finds the interface its sibling publishes, through their common owner.
class MoreAdvancedComponentTest : public UnitTesting::UnitTest
{
public:
  void run() override;
};

/// An interface is cached both in the component that offers it and in its owner.
class TestSimpleComponent : public UnitTesting::UnitTest
{
public:
  void run() override;
};
