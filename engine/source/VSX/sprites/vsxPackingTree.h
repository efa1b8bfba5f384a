// The guillotine tree an image map packs its frames onto a texture page with.
#pragma once

#include "platform/types.h"

#include <vector>

/// A guillotine tree of rectangles on one page: a leaf is free or used; an insert into a free leaf larger than
/// the rectangle splits it along the side with more room left over. A rectangle goes into the first free leaf
/// that holds it, in depth-first order (first child before second).
///
/// Finding that leaf costs no walk over the whole tree: each node knows the widest and the tallest free leaf
/// below it, so a subtree where nothing fits is passed over whole, and a rectangle no smaller than the one placed
/// just before it goes on from where that one went (every leaf before that point failed a rectangle no larger,
/// and space is only ever taken); one no smaller than one that found no room finds none at once. A run of equal
/// frames, as a CELL grid cuts, is placed (or refused, page after page) in time linear in the size of the tree, and
/// no depth of the tree costs native stack.
class vsxPackingTree
{
public:
  vsxPackingTree(U32 width, U32 height);

  /// The place of a w x h rectangle, or false when it does not fit.
  bool insert(U32 w, U32 h, S32& x, S32& y);

private:
  struct Node
  {
    U32 x, y, w, h;
    S32 first, second;
    bool used;
    U32 freeW, freeH; ///< the widest and the tallest free leaf of the subtree (0 when none is free)
  };
  struct Step
  {
    S32 node;
    U8 tried; ///< 0: not entered yet, 1: in its first child, 2: in its second
  };

  /// Brings the free sizes up the path after its last node was used, stopping where they no longer change.
  void updateFreeSizes();

  std::vector<Node> mNodes;
  /// The depth-first walk where the last insert stopped, from the root.
  std::vector<Step> mPath;
  U32 mLastW = 0, mLastH = 0;
  bool mResumable = false;
  /// The size that last found no room (0 x 0 while every one found some).
  U32 mFailedW = 0, mFailedH = 0;
};
