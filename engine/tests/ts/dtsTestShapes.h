// Shapes for the loader's tests, each showing one feature of the file format, for any version from 19 to 24 where
// the format can hold it.
#pragma once

#include "dtsWriter.h"

namespace DtsTest {

enum class Feature
{
  Plain,        ///< the plate with a sequence that turns and moves its node, hides the object, and two triggers
  SharedParent, ///< a second detail whose mesh uses the first mesh's vertex data
  Skin,         ///< a skin on two bones following two nodes
  Sorted,       ///< a sorted mesh of two clusters
  Decal,        ///< a decal on the plate with two decal states
  Scales,       ///< sequences with uniform, aligned and arbitrary scale keys (22 on)
  GroundFrames, ///< a sequence with ground frames (24, and before 22 among the node transforms)
};

const char* featureName(Feature feature);
/// False where the version cannot hold the feature.
bool versionHolds(Feature feature, S32 version);
/// The shape as the file describes it.
Shape featureShape(Feature feature, S32 version);

/// A sequence with rotation and translation keys on node 0 and visibility keys on object 0, in the tables of the
/// shape (appended to them), with two triggers.
void addTurningSequence(Shape& shape);

/// The plate with three nodes: "root" and two nodes both named "arm" below it (the base of sequence imports).
Shape importBaseShape(S32 version = 24);
/// A sequence file of one cyclic sequence "turn" that turns and moves file node `node` over two key frames.
SequenceFile turningSequenceFile(const std::vector<std::string>& nodeNames, S32 node, S32 version = 24);

} // namespace DtsTest
