// The stack control: where it places its children in each direction and order, how it fits itself to them, and
// that every change of its children or of its own size restacks at once.
#include "gui/guiTestSupport.h"

#include "gui/containers/guiStackCtrl.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class GuiStackTest : public GuiTest
{
protected:
  void SetUp() override
  {
    GuiTest::SetUp();
    script("new GuiControl(Content) { extent = \"320 320\"; };");
    content = find("Content");
    canvas->setContent(content);
  }

  /// A stack at (5, 5), 100 x 100, with the fields given, holding children A, B and C of these extents.
  GuiStackControl* makeStack(const std::string& fields, Point2I a, Point2I b, Point2I c)
  {
    auto child = [](const char* name, Point2I e) {
      return std::string("new GuiControl(") + name + ") { extent = \"" + std::to_string(e.x) + " " +
             std::to_string(e.y) + "\"; };";
    };
    script("new GuiStackControl(Stack) { position = \"5 5\"; extent = \"100 100\"; " + fields + child("A", a) +
           child("B", b) + child("C", c) + "};");
    GuiStackControl* stack = find<GuiStackControl>("Stack");
    content->addObject(stack);
    return stack;
  }

  static RectI boundsOf(const char* name) { return find(name)->getBounds(); }

  GuiControl* content = nullptr;
};

} // namespace

TEST_F(GuiStackTest, ChildrenAreStackedInEachDirectionAndOrder)
{
  struct Case
  {
    const char* fields;
    Point2I stackExtent;
    RectI a, b, c;
  } cases[] = {
    // 20, 30 and 40 high with 2 pixels after each: 0, 22, 54, and the stack 96 high.
    {"Padding = 2;", {100, 96}, {0, 0, 100, 20}, {0, 22, 100, 30}, {0, 54, 100, 40}},
    // Mirrored: the first child at the bottom edge, the padding above each child.
    {"Padding = 2; VertStacking = \"Bottom to Top\";", {100, 96}, {0, 76, 100, 20}, {0, 44, 100, 30},
     {0, 2, 100, 40}},
    // Across, the widths 20, 30, 40: the stack keeps its width of 100 (it never narrows).
    {"Padding = 2; StackingType = Horizontal;", {100, 100}, {0, 0, 20, 100}, {22, 0, 30, 100},
     {54, 0, 40, 100}},
    {"Padding = 2; StackingType = Horizontal; HorizStacking = \"Right to Left\";", {100, 100},
     {80, 0, 20, 100}, {48, 0, 30, 100}, {6, 0, 40, 100}},
    // Dynamic on a square stack: nothing moves.
    {"Padding = 2; StackingType = Dynamic;", {100, 100}, {0, 0, 20, 20}, {0, 0, 30, 30}, {0, 0, 40, 40}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fields);
    GuiStackControl* stack = makeStack(c.fields, {20, 20}, {30, 30}, {40, 40});
    EXPECT_EQ(stack->getExtent(), c.stackExtent);
    EXPECT_EQ(stack->getPosition(), Point2I(5, 5));
    EXPECT_EQ(boundsOf("A"), c.a);
    EXPECT_EQ(boundsOf("B"), c.b);
    EXPECT_EQ(boundsOf("C"), c.c);
    stack->deleteObject();
  }

  // Dynamic follows the longer side.
  GuiStackControl* stack = makeStack("StackingType = Dynamic;", {20, 20}, {30, 30}, {40, 40});
  stack->resize(Point2I(5, 5), Point2I(60, 100)); // narrow: vertical, and it fits its height to 90
  EXPECT_EQ(stack->getExtent(), Point2I(60, 90));
  EXPECT_EQ(boundsOf("C"), RectI(0, 50, 60, 40));
  stack->resize(Point2I(5, 5), Point2I(200, 30)); // wide: horizontal, each child as wide as the last layout left it
  EXPECT_EQ(boundsOf("C"), RectI(120, 0, 60, 30));
  EXPECT_EQ(stack->getExtent(), Point2I(200, 30));
}

TEST_F(GuiStackTest, TheStackFitsItselfToItsVisibleChildren)
{
  GuiStackControl* stack = makeStack("Padding = 2;", {20, 20}, {30, 30}, {40, 40});
  GuiControl* b = find("B");

  // An invisible child keeps its place and size and takes no room.
  b->setVisible(false);
  EXPECT_EQ(boundsOf("B"), RectI(0, 22, 100, 30));
  EXPECT_EQ(boundsOf("C"), RectI(0, 22, 100, 40));
  EXPECT_EQ(stack->getExtent(), Point2I(100, 64));

  // Growing the stack restacks it back to its content; so does a child that changes size.
  stack->resize(stack->getPosition(), Point2I(120, 300));
  EXPECT_EQ(stack->getExtent(), Point2I(120, 64));
  EXPECT_EQ(boundsOf("C"), RectI(0, 22, 120, 40));
  find("A")->resize(Point2I(0, 0), Point2I(120, 50));
  EXPECT_EQ(boundsOf("C"), RectI(0, 52, 120, 40));
  EXPECT_EQ(stack->getExtent(), Point2I(120, 94));

  // Adding, removing and reordering restack at once.
  script("new GuiControl(D) { extent = \"10 5\"; }; Stack.add(D);");
  EXPECT_EQ(boundsOf("D"), RectI(0, 94, 120, 5));
  EXPECT_EQ(stack->getExtent(), Point2I(120, 101));
  script("Stack.reorderChild(D, A);");
  EXPECT_EQ(boundsOf("D"), RectI(0, 0, 120, 5));
  EXPECT_EQ(boundsOf("A"), RectI(0, 7, 120, 50));
  script("Stack.remove(A);");
  EXPECT_EQ(boundsOf("D"), RectI(0, 0, 120, 5));
  EXPECT_EQ(boundsOf("C"), RectI(0, 7, 120, 40));
  EXPECT_EQ(stack->getExtent(), Point2I(120, 49));

  // Not below the minimum height of 24.
  script("C.setVisible(false);");
  EXPECT_EQ(stack->getExtent(), Point2I(120, 24));
  EXPECT_EQ(stack->getMinExtent(), Point2I(24, 24));

  // A horizontal stack grows to its children but never narrows.
  stack->deleteObject();
  stack = makeStack("StackingType = Horizontal;", {60, 10}, {60, 10}, {60, 10});
  EXPECT_EQ(stack->getExtent(), Point2I(180, 100));
  script("B.setVisible(false); C.setVisible(false);");
  EXPECT_EQ(stack->getExtent(), Point2I(180, 100));
}

// A stack inside a stack: the inner one restacks when the outer one resizes it, and its fitting to its own
// children reaches the outer one.
// Filling a stack one child at a time places only the new child when nothing else changed; whatever happens
// between the adds (a child resized or hidden, the padding or direction changed, the stack resized), every child
// ends where a whole restack puts it.
TEST_F(GuiStackTest, ChildrenAddedOneAtATimeEndWhereARestackPutsThem)
{
  struct Case
  {
    const char* fields;
    const char* between; // script run after the third add, with %s the stack
  } cases[] = {
    {"Padding = 3;", ""},
    {"Padding = -4;", ""},
    {"StackingType = Horizontal; Padding = 2;", ""},
    {"Padding = 2; VertStacking = \"Bottom to Top\";", ""},
    {"StackingType = Dynamic;", ""},
    {"Padding = 1;", "K1.resize(0, 0, 10, 33);"},
    {"Padding = 1;", "K2.setVisible(false);"},
    {"Padding = 1;", "K2.extent = \"10 50\";"},
    {"Padding = 1;", "%s.Padding = 9;"},
    {"Padding = 1;", "%s.StackingType = Horizontal;"},
    {"Padding = 1;", "%s.resize(5, 5, 140, 10);"},
    {"StackingType = Horizontal;", "%s.resize(5, 5, 10, 100);"},
  };
  for (const Case& c : cases) {
    script(std::string("new GuiStackControl(Stack) { position = \"5 5\"; extent = \"100 100\"; ") + c.fields +
           " }; Content.add(Stack);");
    for (int k = 0; k < 8; ++k) {
      const std::string name = "K" + std::to_string(k);
      script("new GuiControl(" + name + ") { extent = \"" + std::to_string(12 + 3 * k) + " " +
             std::to_string(10 + 7 * (k % 3)) + "\"; visible = " + (k == 5 ? "false" : "true") + "; }; Stack.add(" +
             name + ");");
      if (k == 2 && *c.between) {
        std::string between = c.between;
        if (between.rfind("%s", 0) == 0)
          between.replace(0, 2, "Stack");
        script(between);
      }
    }
    std::vector<RectI> added;
    for (int k = 0; k < 8; ++k)
      added.push_back(boundsOf(("K" + std::to_string(k)).c_str()));
    const RectI stackAdded = boundsOf("Stack");
    script("Stack.updateStack();");
    for (int k = 0; k < 8; ++k)
      EXPECT_EQ(added[size_t(k)], boundsOf(("K" + std::to_string(k)).c_str())) << c.fields << " " << c.between
                                                                              << " child " << k;
    EXPECT_EQ(stackAdded, boundsOf("Stack")) << c.fields << " " << c.between;
    script("Stack.delete();");
  }
}

TEST_F(GuiStackTest, NestedStacksRestackEachOther)
{
  script("new GuiStackControl(Outer) { extent = \"100 100\";"
         "  new GuiControl(Top) { extent = \"10 10\"; };"
         "  new GuiStackControl(Inner) { Padding = 1; new GuiControl(I1) { extent = \"10 30\"; };"
         "                                            new GuiControl(I2) { extent = \"10 30\"; }; };"
         "  new GuiControl(Bottom) { extent = \"10 10\"; }; };");
  content->addObject(find("Outer"));
  EXPECT_EQ(boundsOf("Inner"), RectI(0, 10, 100, 62));
  EXPECT_EQ(boundsOf("I2"), RectI(0, 31, 100, 30));
  EXPECT_EQ(boundsOf("Bottom"), RectI(0, 72, 100, 10));
  EXPECT_EQ(boundsOf("Outer"), RectI(0, 0, 100, 82));

  script("I1.setVisible(false);");
  EXPECT_EQ(boundsOf("Inner"), RectI(0, 10, 100, 31));
  EXPECT_EQ(boundsOf("Bottom"), RectI(0, 41, 100, 10));
  script("Outer.resize(0, 0, 150, 10);");
  EXPECT_EQ(boundsOf("I2"), RectI(0, 0, 150, 30));
  EXPECT_EQ(boundsOf("Outer"), RectI(0, 0, 150, 51));
}

TEST_F(GuiStackTest, ItSavesAndLoadsAsAScreenFile)
{
  GuiStackControl* stack = makeStack("Padding = 3; StackingType = Horizontal; HorizStacking = \"Right to Left\";"
                                     "VertStacking = \"Bottom to Top\";",
                                     {20, 20}, {30, 30}, {40, 40});
  script("Stack.save(\"stack.gui\");");
  stack->deleteObject();
  script("exec(\"stack.gui\");");
  stack = find<GuiStackControl>("Stack");
  ASSERT_NE(stack, nullptr);
  script("$fields = Stack.StackingType TAB Stack.HorizStacking TAB Stack.VertStacking TAB Stack.Padding;");
  EXPECT_STREQ(Con::getVariable("$fields"), "Horizontal\tRight to Left\tBottom to Top\t3");
  content->addObject(stack);
  EXPECT_EQ(boundsOf("A"), RectI(stack->getExtent().x - 20, 0, 20, stack->getExtent().y));
  // The stacking fields come before the common ones in the file.
  const std::string path = mDir / "written.gui";
  ASSERT_TRUE(stack->save(path.c_str()));
  std::ifstream file(path);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t stacking = text.find("StackingType = \"Horizontal\";");
  ASSERT_NE(stacking, std::string::npos) << text;
  EXPECT_LT(stacking, text.find("Position = ")) << text;
}
