// Writes the 3D-shape object benchmark's shape file: the skinned tube of the animation benchmark (1024 vertices, 8
// bones, one cyclic sequence "walk"), with bounds that make the object's view 8 units square around the tube.
// Usage: vorant_shape3d_bench_data <file.dts>
#include "dtsWriter.h"
#include "shape3DBenchLayout.h"
#include "shapeBenchShape.h"

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <file.dts>\n", argv[0]);
    return 2;
  }
  DtsTest::Shape shape = ShapeBench::benchShape();
  // The object's projection is the bounds' x extent across and their y extent upwards (the tube stands along z,
  // which the object shows upwards): both 8 units, centred on the tube's middle.
  const float half = Shape3DBench::kViewUnits / 2;
  shape.bounds[0] = shape.bounds[1] = -half;
  shape.bounds[3] = shape.bounds[4] = half;
  shape.bounds[2] = Shape3DBench::kViewCentreHeight - half;
  shape.bounds[5] = Shape3DBench::kViewCentreHeight + half;
  shape.center = DtsTest::Vec3{0, 0, Shape3DBench::kViewCentreHeight};
  const DtsTest::Bytes bytes = DtsTest::writeShape(shape);
  FILE* file = std::fopen(argv[1], "wb");
  if (!file || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  std::fclose(file);
  return 0;
}
