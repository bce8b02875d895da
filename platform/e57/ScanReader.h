#pragma once

#include "e57/FieldQueue.h"
#include "e57/PagedFile.h"
#include "e57/ScanFile.h"

namespace e57 {

// One record, with its values as stored. Fields that the scan lacks are zero.
struct ScanPoint {
  std::array<double, 3> position{};  // In the scan's frame; see Pose.
  double intensity = 0;
  std::array<double, 3> color{};
  bool valid = false;  // Its invalid state is 0 and its position is finite.
};

// One pass over the records of a scan, in blocks of a fixed small size. It yields exactly Scan::recordCount points
// (none without cartesian coordinates) or throws io::ReadError, after which it must not be read again.
class ScanReader {
 public:
  // `scan` is one of the scans of `file`, which must outlive the reader.
  ScanReader(const ScanFile& file, const Scan& scan);

  // The next block, valid until the next read; empty at the end.
  std::span<const ScanPoint> ReadPoints();

 private:
  void ReadPacket();
  void QueueStreams(std::span<const uint8_t> packet);
  void TakeField(FieldName name, size_t count);

  PagedFile m_pages;
  const Scan& m_scan;
  uint64_t m_nextPacket;
  uint64_t m_recordsLeft;
  std::array<std::optional<FieldQueue>, kFieldNameCount> m_queues;
  std::array<std::vector<double>, kFieldNameCount> m_columns;
  std::vector<ScanPoint> m_points;
};

}  // namespace e57
