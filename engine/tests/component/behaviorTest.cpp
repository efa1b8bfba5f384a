// Behaviors: templates and their fields, instances on an owner, the records they are saved as and re-created
// from, and the routing that runs a behavior's methods before the owner's.
#include "component/behaviors/behaviorComponent.h"
#include "console/scriptPathsTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
class BehaviorTest : public ScriptPathsTest
{
protected:
  void SetUp() override
  {
    ScriptPathsTest::SetUp();
    eval("new BehaviorTemplate(MoverBehavior) { friendlyName = \"Mover\"; behaviorType = \"Movement\"; };"
         "MoverBehavior.addBehaviorField(speed, \"How fast\", \"float\", 1);"
         "MoverBehavior.addBehaviorField(label, \"A label\", \"default\");"
         "new BehaviorTemplate(OtherBehavior);");
  }
  BehaviorInstance* instance(const char* expression)
  {
    BehaviorInstance* bi = nullptr;
    Sim::findObject(eval(expression).c_str(), bi);
    return bi;
  }
};
} // namespace

TEST_F(BehaviorTest, TemplateFieldsAndInstances)
{
  expectOnBothPaths({
      {"return MoverBehavior.getBehaviorFieldCount();", "2"},
      {"return MoverBehavior.getBehaviorField(0);", "speed\tfloat\t1"},
      {"return MoverBehavior.getBehaviorField(1);", "label\tdefault\t"},
      {"return MoverBehavior.getBehaviorField(2) @ \"|\" @ MoverBehavior.getBehaviorField(-1);", "|"},
      {"return MoverBehavior.getBehaviorFieldDescription(0);", "How fast"},
      {"MoverBehavior.addBehaviorField(speed, \"again\", \"int\", 5); return MoverBehavior.getBehaviorField(0);",
       "speed\tfloat\t1"},
      {"return BehaviorSet.isMember(MoverBehavior);", "1"},
  });
  BehaviorInstance* bi = instance("return MoverBehavior.createInstance();");
  ASSERT_NE(bi, nullptr);
  EXPECT_TRUE(bi->isProperlyAdded());
  EXPECT_EQ(bi->getGroup(), nullptr);
  EXPECT_STREQ(bi->getTemplateName(), "MoverBehavior");
  // the default "1" becomes a field; the empty default makes none
  EXPECT_STREQ(bi->getDataField(StringTable::insert("speed"), nullptr), "1");
  EXPECT_EQ(eval(("return " + idText(bi) + ".getDynamicFieldCount() SPC " + idText(bi) +
                  ".getTemplateName() SPC " + idText(bi) + ".template;").c_str()),
            "1 MoverBehavior MoverBehavior");
  bi->deleteObject();
}

TEST_F(BehaviorTest, RecordsListFieldsThatDifferFromTheirDefaults)
{
  BehaviorInstance* bi = instance("return MoverBehavior.createInstance();");
  ASSERT_NE(bi, nullptr);
  EXPECT_EQ(bi->buildBehaviorRecord(), "MoverBehavior");
  bi->setDataField(StringTable::insert("speed"), nullptr, "2");
  bi->setDataField(StringTable::insert("label"), nullptr, "x");
  EXPECT_EQ(bi->buildBehaviorRecord(), "MoverBehavior\tspeed\t2\tlabel\tx");
  // a cleared value whose default is not empty is written as "0"
  bi->setDataField(StringTable::insert("speed"), nullptr, "");
  EXPECT_EQ(bi->buildBehaviorRecord(), "MoverBehavior\tspeed\t0\tlabel\tx");
  // quotes, backslashes and line breaks are escaped so the record stays one string literal
  bi->setDataField(StringTable::insert("label"), nullptr, "say \"hi\"\n\\");
  EXPECT_EQ(bi->buildBehaviorRecord(), "MoverBehavior\tspeed\t0\tlabel\tsay \\\"hi\\\"\\n\\\\");
  bi->deleteObject();

  BehaviorInstance loose; // no template: an empty record
  EXPECT_EQ(loose.buildBehaviorRecord(), "");
}

TEST_F(BehaviorTest, RecordsAreTurnedIntoBehaviorsAtRegistration)
{
  eval("function MoverBehavior::onBehaviorAdd(%this) { $added = $added SPC %this.speed; }"
       "function Catcher::onBehaviorMissing(%this, %name) { $missing = $missing SPC %name; }");
  ConsoleCapture capture;
  expectOnBothPaths({
      {"$added = \"\"; $missing = \"\";"
       "$o = new BehaviorComponent(Catcher) { _behavior0 = \"MoverBehavior\tspeed\t3\"; _behavior1 = \"MoverBehavior\";"
       "  _behavior2 = \"NoSuchBehavior\"; _behavior4 = \"MoverBehavior\"; };"
       "$rec = $o.getBehaviorCount() SPC $o.getBehaviorByIndex(0).speed SPC $o.getBehaviorByIndex(1).speed"
       "  SPC $o._behavior0 @ $o._behavior1 @ $o._behavior2 SPC $o._behavior4 SPC $o.getDynamicFieldCount();"
       "$o.delete(); return $rec @ \"|\" @ $added @ \"|\" @ $missing;",
       // records stop at the first gap; each one read is removed, a missing template included
       "2 3 1  MoverBehavior 1| 3 1| NoSuchBehavior"},
  });
  EXPECT_FALSE(capture.contains("Missing Behavior"));
}

TEST_F(BehaviorTest, MissingTemplateWithoutHandlerIsAWarning)
{
  ConsoleCapture capture;
  eval("$o = new BehaviorComponent() { _behavior0 = \"NoSuchBehavior\tspeed\t3\"; }; $fields = $o._behavior0;"
       "$o.delete();");
  EXPECT_TRUE(capture.contains("BehaviorComponent::addBehaviors - Missing Behavior NoSuchBehavior"));
  EXPECT_EQ(std::string(Con::getVariable("$fields")), "");
}

TEST_F(BehaviorTest, AddingRemovingAndOrdering)
{
  eval("new BehaviorComponent(Holder);"
       "$b0 = MoverBehavior.createInstance(); $b1 = OtherBehavior.createInstance();"
       "$b2 = MoverBehavior.createInstance();"
       "function OtherBehavior::onBehaviorRemove(%this) { $removed = %this; }");
  EXPECT_EQ(eval("return Holder.addBehavior($b0) @ Holder.addBehavior($b1) @ Holder.addBehavior($b2) @ "
                 "Holder.addBehavior(Holder) @ Holder.getBehaviorCount();"),
            "11103");
  EXPECT_EQ(eval("return Holder.getBehaviorByIndex(-1) @ Holder.getBehaviorByIndex(3) @ "
                 "(Holder.getBehaviorByIndex(1) == $b1);"),
            "001");
  EXPECT_EQ(eval("return (Holder.getBehavior(OtherBehavior) == $b1) @ (Holder.getBehavior(MoverBehavior) == $b0) @ "
                 "Holder.getBehavior(NoSuch);"),
            "110");
  // reOrder moves an instance to the front; the first stays first; anything else gives false
  EXPECT_EQ(eval("return Holder.reOrder($b2) @ (Holder.getBehaviorByIndex(0) == $b2) @ "
                 "(Holder.getBehaviorByIndex(1) == $b0) @ Holder.reOrder($b2) @ Holder.reOrder(MoverBehavior) @ "
                 "Holder.reOrder(NoSuch);"),
            "111100");
  EXPECT_EQ(eval("return $b0.Owner;"), "Holder");
  // removing without deleting keeps the instance; its "onBehaviorRemove" runs
  EXPECT_EQ(eval("$removed = 0; return Holder.removeBehavior($b1, false) @ isObject($b1) @ ($removed == $b1) @ "
                 "Holder.getBehaviorCount() @ Holder.removeBehavior($b1);"),
            "11120");
  EXPECT_EQ(eval("Holder.addBehavior($b1); Holder.clearBehaviors(); return isObject($b0) @ isObject($b1) @ "
                 "isObject($b2) @ Holder.getBehaviorCount();"),
            "0000");

  // reOrder from C++: to the end with the count, refused above it
  BehaviorComponent* holder = nullptr;
  ASSERT_TRUE(Sim::findObject("Holder", holder));
  BehaviorInstance* first = instance("$b = MoverBehavior.createInstance(); Holder.addBehavior($b); return $b;");
  BehaviorInstance* second = instance("$b = OtherBehavior.createInstance(); Holder.addBehavior($b); return $b;");
  EXPECT_FALSE(holder->reOrder(first, 3));
  EXPECT_TRUE(holder->reOrder(first, 2));
  EXPECT_EQ(holder->getBehavior(S32(0)), second);
  EXPECT_EQ(holder->getBehavior(S32(1)), first);

  // an instance deleted from outside leaves the list; a deleted owner leaves its instances without one
  second->deleteObject();
  EXPECT_EQ(holder->getBehaviorCount(), 1u);
  holder->removeBehavior(first, false);
  holder->deleteObject();
  EXPECT_EQ(first->getBehaviorOwner(), nullptr);
  first->deleteObject();
}

TEST_F(BehaviorTest, BehaviorsRunBeforeTheOwner)
{
  eval("function MoverBehavior::onTick(%this, %n) { $log = $log SPC \"mover\" @ (%this == $mover) @ %n;"
       "  %this.owner.onlyOwner(); }"
       "function OtherBehavior::onTick(%this, %n) { $log = $log SPC \"other\" @ %n; }"
       "function Walker::onTick(%this, %n) { $log = $log SPC \"owner\" @ %n; }"
       "function Walker::onlyOwner(%this) { $log = $log SPC \"only\"; }"
       "function MoverBehavior::onlyOwner(%this) { $log = $log SPC \"reentered\"; }"
       "function MoverBehavior::fromBehaviors(%this) { $log = $log SPC \"behavior\"; return 5; }"
       "new BehaviorComponent(Walker);"
       "$mover = MoverBehavior.createInstance(); Walker.addBehavior($mover);"
       "Walker.addBehavior(OtherBehavior.createInstance());");
  expectOnBothPaths({
      // a script call of a method that a behavior defines: the behaviors in order, then the owner; a behavior
      // calling its owner does not run in the behaviors again
      {"$log = \"\"; Walker.onTick(7); return $log;", " mover17 only other7 owner7"},
      // an engine callback takes the same road
      {"$log = \"\"; Walker.call(\"onTick\", 8); return $log;", " mover18 only other8 owner8"},
      // the owner lacks it: the behavior's result is not the call's result
      {"$log = \"\"; $r = Walker.fromBehaviors(); return $log @ \"|\" @ $r;", " behavior|"},
      // methods every object has are the owner's alone: renaming the owner leaves the behaviors unnamed
      {"Walker.setName(Walker); return $mover.getName();", ""},
  });
  ConsoleCapture capture;
  eval("Walker.fromBehaviors();");
  EXPECT_FALSE(capture.contains("Unknown command"));
}

TEST_F(BehaviorTest, DescriptionsFromFiles)
{
  char dir[] = "/tmp/vorant-behavior-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string text = std::string(dir) + "/desc.txt", empty = std::string(dir) + "/empty.txt";
  FILE* f = std::fopen(text.c_str(), "wb");
  std::fputs("Moves things\nalong.", f);
  std::fclose(f);
  std::fclose(std::fopen(empty.c_str(), "wb"));

  char* fromFile = BehaviorTemplate::getDescriptionText(text.c_str());
  char* fromEmpty = BehaviorTemplate::getDescriptionText(empty.c_str());
  char* plain = BehaviorTemplate::getDescriptionText("just words");
  ASSERT_NE(fromFile, nullptr);
  ASSERT_NE(fromEmpty, nullptr);
  EXPECT_STREQ(fromFile, "Moves things\nalong.");
  EXPECT_STREQ(fromEmpty, ""); // its own buffer, not the caller's text
  EXPECT_NE(fromEmpty, empty.c_str());
  EXPECT_STREQ(plain, "just words");
  EXPECT_EQ(BehaviorTemplate::getDescriptionText(nullptr), nullptr);
  delete[] fromFile;
  delete[] fromEmpty;
  delete[] plain;

  eval(("MoverBehavior.description = \"" + empty + "\";").c_str());
  EXPECT_EQ(eval("return MoverBehavior.description;"), "");
  eval("MoverBehavior.description = \"Plain text\";");
  EXPECT_EQ(eval("return MoverBehavior.description;"), "Plain text");

  std::remove(text.c_str());
  std::remove(empty.c_str());
  rmdir(dir);
}
