#include "VSX/sprites/vsxPackingTree.h"

#include <algorithm>

vsxPackingTree::vsxPackingTree(U32 width, U32 height)
{
  mNodes.push_back(Node{0, 0, width, height, -1, -1, false, width, height});
}

bool vsxPackingTree::insert(U32 w, U32 h, S32& x, S32& y)
{
  // No smaller than one that found no room: none for this one either.
  if (mFailedW && w >= mFailedW && h >= mFailedH)
    return false;
  if (!mResumable || w < mLastW || h < mLastH) {
    mPath.clear();
    mPath.push_back(Step{0, 0});
  }
  mLastW = w;
  mLastH = h;
  mResumable = true;
  while (!mPath.empty()) {
    const S32 index = mPath.back().node;
    const U8 tried = mPath.back().tried;
    if (tried == 0 && (mNodes[index].freeW < w || mNodes[index].freeH < h)) {
      mPath.pop_back();
      continue;
    }
    if (mNodes[index].first < 0) {
      // A free leaf that holds the rectangle (the test above saw its own size).
      const Node leaf = mNodes[index];
      if (w == leaf.w && h == leaf.h) {
        mNodes[index].used = true;
        mNodes[index].freeW = mNodes[index].freeH = 0;
        updateFreeSizes();
        x = S32(leaf.x);
        y = S32(leaf.y);
        return true;
      }
      Node a, b;
      if (leaf.w - w > leaf.h - h) {
        a = Node{leaf.x, leaf.y, w, leaf.h, -1, -1, false, w, leaf.h};
        b = Node{leaf.x + w, leaf.y, leaf.w - w, leaf.h, -1, -1, false, leaf.w - w, leaf.h};
      } else {
        a = Node{leaf.x, leaf.y, leaf.w, h, -1, -1, false, leaf.w, h};
        b = Node{leaf.x, leaf.y + h, leaf.w, leaf.h - h, -1, -1, false, leaf.w, leaf.h - h};
      }
      const S32 firstIndex = S32(mNodes.size());
      mNodes.push_back(a);
      mNodes.push_back(b);
      mNodes[index].first = firstIndex;
      mNodes[index].second = firstIndex + 1;
      // (the split leaf keeps its own free sizes, more than its parts have, until the rectangle is placed in the
      // first part and the path is brought up to date)
      mPath.back().tried = 1;
      mPath.push_back(Step{firstIndex, 0});
      continue;
    }
    if (tried == 0) {
      mPath.back().tried = 1;
      mPath.push_back(Step{mNodes[index].first, 0});
    } else if (tried == 1) {
      mPath.back().tried = 2;
      mPath.push_back(Step{mNodes[index].second, 0});
    } else {
      mPath.pop_back();
    }
  }
  mResumable = false;
  mFailedW = w;
  mFailedH = h;
  return false;
}

void vsxPackingTree::updateFreeSizes()
{
  // The free sizes go up a bounded number of levels: one kept too large only costs a look into a subtree, and
  // each only ever shrinks, so one left as it was is still large enough. (A tall stack of cells changes the sizes
  // of every node above it with each cell.) Beyond those levels only a subtree that became full is marked so,
  // which goes all the way up at no more cost in all than the number of nodes: a node fills once.
  U32 levels = 32;
  for (size_t i = mPath.size() - 1; i-- > 0;) {
    Node& node = mNodes[size_t(mPath[i].node)];
    const Node& a = mNodes[size_t(node.first)];
    const Node& b = mNodes[size_t(node.second)];
    const U32 freeW = std::max(a.freeW, b.freeW), freeH = std::max(a.freeH, b.freeH);
    if (levels > 0) {
      levels--;
      if (freeW == node.freeW && freeH == node.freeH)
        return;
      node.freeW = freeW;
      node.freeH = freeH;
    } else {
      if (freeW != 0 || freeH != 0)
        return;
      node.freeW = node.freeH = 0;
    }
  }
}
