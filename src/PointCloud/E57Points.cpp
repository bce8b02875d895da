/*
 * Reads a scan block by block and hands each usable point to a visitor, posed both in double and
 * in single precision. Both poses start from the same coordinates, already narrowed to float, so
 * they differ only by the arithmetic of the pose.
 */
#include "PointCloud/E57Points.h"

namespace PointCloud {
namespace {

class SinglePrecisionPose {
 public:
  explicit SinglePrecisionPose(const e57::Pose& pose) {
    const auto narrow = [](double value) { return static_cast<float>(value); };
    const float w = narrow(pose.rotation.w), x = narrow(pose.rotation.x);
    const float y = narrow(pose.rotation.y), z = narrow(pose.rotation.z);
    const auto [shiftX, shiftY, shiftZ] = pose.translation;
    // The usual matrix of a unit quaternion, with the translation as fourth column. A quarter turn
    // about Z has w = z = 0.7071, which makes the first row about (0, -1, 0) and the second (1, 0,
    // 0), so (1, 0, 0) goes to (0, 1, 0).
    m_rows = {{{1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y, narrow(shiftX)},
               {2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x, narrow(shiftY)},
               {2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y, narrow(shiftZ)}}};
  }

  MbCartPoint3D Apply(float x, float y, float z) const {
    const auto times = [&](const Row& row) { return row[0] * x + row[1] * y + row[2] * z + row[3]; };
    return {times(m_rows[0]), times(m_rows[1]), times(m_rows[2])};
  }

 private:
  using Row = std::array<float, 4>;
  std::array<Row, 3> m_rows;
};

}  // namespace

void ForEachUsablePoint(const e57::ScanFile& file, const e57::Scan& scan,
                        const std::function<void(const PosedPoint&)>& visit) {
  const SinglePrecisionPose pose(scan.pose);
  e57::ScanReader reader(file, scan);
  uint64_t recordNumber = 0;
  for (auto block = reader.ReadPoints(); !block.empty(); block = reader.ReadPoints()) {
    for (const e57::ScanPoint& values : block) {
      // Counted before any test, so that skipped records keep their numbers: if the second of
      // three is invalid, the visitor sees 1 and 3.
      ++recordNumber;
      if (!values.valid) continue;
      const auto x = static_cast<float>(values.position[0]);
      const auto y = static_cast<float>(values.position[1]);
      const auto z = static_cast<float>(values.position[2]);
      const std::array<double, 3> precise = scan.pose.Apply({x, y, z});
      const PosedPoint point{values, {precise[0], precise[1], precise[2]}, pose.Apply(x, y, z), recordNumber};
      // The point refers to values in the current block, so a visitor must copy what it wants to
      // keep after it returns.
      if (IsStorable(ToVector(point.precise)) && IsStorable(ToVector(point.position))) visit(point);
    }
  }
}

}  // namespace PointCloud
