// Shared set-up for the object-system tests: a running console and a fresh object system per test, console-line
// capture, and helpers that call console functions and methods by name.
#pragma once

#include "console/console.h"
#include "console/simBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// Collects the console lines printed while it exists.
class ConsoleCapture
{
public:
  // Captures nest: an inner capture starts the list afresh, and the consumer is registered once.
  ConsoleCapture()
  {
    lines().clear();
    if (depth()++ == 0)
      Con::addConsumer(&consume);
  }
  ~ConsoleCapture()
  {
    if (--depth() == 0)
      Con::removeConsumer(&consume);
  }

  static std::vector<std::string>& lines()
  {
    static std::vector<std::string> captured;
    return captured;
  }
  bool contains(const std::string& text) const
  {
    return std::any_of(lines().begin(), lines().end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
  }
  size_t count(const std::string& text) const
  {
    return size_t(std::count_if(lines().begin(), lines().end(),
                                [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }

private:
  static int& depth()
  {
    static int nesting = 0;
    return nesting;
  }
  static void consume(S32, const char* line) { lines().push_back(line); }
};

/// A console running for the whole process and an object system made anew for each test.
class SimTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!Con::isActive())
      Con::init();
    Con::setStdoutEcho(false);
    Sim::init();
    SimDataBlock::resetCounters();
  }
  void TearDown() override { Sim::shutdown(); }

  /// Calls a global console function by name.
  template <class... Args>
  static std::string call(const char* name, Args... args)
  {
    const char* argv[] = {name, args...};
    return Con::execute(S32(sizeof...(Args) + 1), argv);
  }

  /// Calls a console method of an object by name.
  template <class... Args>
  static std::string callMethod(SimObject* object, const char* name, Args... args)
  {
    const char* argv[] = {name, "", args...};
    return Con::execute(object, S32(sizeof...(Args) + 2), argv);
  }

  /// A registered object of class T, optionally named, added to the root group so that shutdown frees it.
  template <class T = SimObject>
  static T* make(const char* name = nullptr, SimGroup* group = nullptr)
  {
    T* object = new T;
    EXPECT_TRUE(name ? object->registerObject(name) : object->registerObject());
    (group ? group : Sim::getRootGroup())->addObject(object);
    return object;
  }

  static std::string idText(SimObject* object) { return std::to_string(S32(object->getId())); }
};
