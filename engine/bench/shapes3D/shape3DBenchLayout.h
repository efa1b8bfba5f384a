// What both sides of the 3D-shape object benchmark share: the window, the grid the shapes stand in, the frames
// measured and the shape's place inside its cell.
#pragma once

namespace Shape3DBench {

constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 480;
constexpr int kCellPixels = 48;   ///< each shape is drawn into a 48 x 48 pixel square
constexpr int kColumns = 13;      ///< 13 x 10 cells fill the window
constexpr int kWarmUpFrames = 20;
constexpr int kMeasuredFrames = 200;
/// The shape's view: 8 units across and upwards (the tube is 7 units tall, 1 wide), so 6 pixels a unit.
constexpr float kViewUnits = 8.0f;
constexpr float kPixelsPerUnit = float(kCellPixels) / kViewUnits;
/// The centre of the view in the tube's own units along its axis.
constexpr float kViewCentreHeight = 3.5f;

/// The pixel centre of cell i (top-left origin).
inline void cellCentre(int i, float& x, float& y)
{
  x = float((i % kColumns) * kCellPixels + kCellPixels / 2);
  y = float((i / kColumns) * kCellPixels + kCellPixels / 2);
}

} // namespace Shape3DBench
