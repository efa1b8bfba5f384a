// The packing tree places every rectangle where a plain depth-first walk from the root over the same guillotine
// tree places it (the walk is written out below as the reference): for runs of equal cells, for frames offered
// shortest first as an image map offers them, and for sizes in any order, on pages of several shapes. And a
// tall stack of cells, which makes the tree as deep as it has cells, is placed without a walk per cell.
#include "VSX/sprites/vsxPackingTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

/// The guillotine tree walked from its root for every rectangle, first child before second.
class ReferenceTree
{
public:
  ReferenceTree(U32 width, U32 height) { mNodes.push_back(Node{0, 0, width, height, -1, -1, false}); }

  bool insert(U32 w, U32 h, S32& x, S32& y)
  {
    const S32 node = insertAt(0, w, h);
    if (node < 0)
      return false;
    x = S32(mNodes[size_t(node)].x);
    y = S32(mNodes[size_t(node)].y);
    return true;
  }

private:
  struct Node
  {
    U32 x, y, w, h;
    S32 first, second;
    bool used;
  };

  S32 insertAt(S32 index, U32 w, U32 h)
  {
    if (mNodes[size_t(index)].first >= 0) {
      const S32 first = mNodes[size_t(index)].first, second = mNodes[size_t(index)].second;
      const S32 found = insertAt(first, w, h);
      return found >= 0 ? found : insertAt(second, w, h);
    }
    const Node leaf = mNodes[size_t(index)];
    if (leaf.used || w > leaf.w || h > leaf.h)
      return -1;
    if (w == leaf.w && h == leaf.h) {
      mNodes[size_t(index)].used = true;
      return index;
    }
    Node a, b;
    if (leaf.w - w > leaf.h - h) {
      a = Node{leaf.x, leaf.y, w, leaf.h, -1, -1, false};
      b = Node{leaf.x + w, leaf.y, leaf.w - w, leaf.h, -1, -1, false};
    } else {
      a = Node{leaf.x, leaf.y, leaf.w, h, -1, -1, false};
      b = Node{leaf.x, leaf.y + h, leaf.w, leaf.h - h, -1, -1, false};
    }
    const S32 firstIndex = S32(mNodes.size());
    mNodes.push_back(a);
    mNodes.push_back(b);
    mNodes[size_t(index)].first = firstIndex;
    mNodes[size_t(index)].second = firstIndex + 1;
    return insertAt(firstIndex, w, h);
  }

  std::vector<Node> mNodes;
};

struct Rect
{
  U32 w, h;
};

/// Every rectangle goes where the reference puts it (or fails where it fails).
void expectSamePlaces(U32 pageW, U32 pageH, const std::vector<Rect>& rects)
{
  vsxPackingTree tree(pageW, pageH);
  ReferenceTree reference(pageW, pageH);
  for (size_t i = 0; i < rects.size(); i++) {
    S32 x = -1, y = -1, rx = -1, ry = -1;
    const bool placed = tree.insert(rects[i].w, rects[i].h, x, y);
    const bool referencePlaced = reference.insert(rects[i].w, rects[i].h, rx, ry);
    ASSERT_EQ(placed, referencePlaced) << "rectangle " << i << " (" << rects[i].w << " x " << rects[i].h << ")";
    if (placed) {
      ASSERT_EQ(x, rx) << "rectangle " << i;
      ASSERT_EQ(y, ry) << "rectangle " << i;
    }
  }
}

} // namespace

TEST(vsxPackingTree, PlacesEveryRectangleWhereTheWalkFromTheRootDoes)
{
  struct Page
  {
    U32 w, h;
  };
  // (small pages: the reference walks the whole tree for every rectangle)
  const Page pages[] = {{64, 64}, {128, 32}, {32, 128}, {96, 40}, {128, 8}};
  std::mt19937 random(20240613u);
  for (const Page& page : pages) {
    SCOPED_TRACE(testing::Message() << "page " << page.w << " x " << page.h);
    // Runs of equal cells, more than fit.
    for (const Rect cell : {Rect{1, 1}, Rect{3, 2}, Rect{2, 3}, Rect{16, 16}, Rect{7, 5}}) {
      std::vector<Rect> cells(size_t(page.w) * page.h / (cell.w * cell.h) + 3, cell);
      expectSamePlaces(page.w, page.h, cells);
    }
    // Frames offered as an image map offers them: shortest first, widths in any order.
    for (int round = 0; round < 4; round++) {
      std::vector<Rect> frames(300);
      for (Rect& r : frames)
        r = Rect{1 + U32(random() % 40), 1 + U32(random() % 40)};
      std::stable_sort(frames.begin(), frames.end(), [](const Rect& a, const Rect& b) { return a.h < b.h; });
      expectSamePlaces(page.w, page.h, frames);
    }
    // Sizes in any order, with repeats (the tree goes on from its last place only for one no smaller).
    for (int round = 0; round < 4; round++) {
      std::vector<Rect> rects;
      while (rects.size() < 400) {
        const Rect r{1 + U32(random() % 24), 1 + U32(random() % 24)};
        for (U32 repeat = U32(random() % 4); repeat-- > 0;)
          rects.push_back(r);
      }
      expectSamePlaces(page.w, page.h, rects);
    }
  }
}

TEST(vsxPackingTree, AColumnOfCellsAsDeepAsItIsTallIsPlacedInOrder)
{
  // A page one pixel wide: each cell splits the leaf below the last, so the tree is as deep as the page is tall.
  const U32 height = 65536;
  vsxPackingTree tree(1, height);
  for (U32 i = 0; i < height; i++) {
    S32 x = -1, y = -1;
    ASSERT_TRUE(tree.insert(1, 1, x, y));
    ASSERT_EQ(x, 0);
    ASSERT_EQ(y, S32(i));
  }
  S32 x, y;
  EXPECT_FALSE(tree.insert(1, 1, x, y));
}
