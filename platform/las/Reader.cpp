/*
 * Reads the point records of a LAS or LAZ file block by block and unpacks them into one common
 * form of point. The constructor reads the header and decides whether records come from the
 * decompressor or straight from the file. Reading points builds on reading records, so both
 * advance the same position and share one buffer. The older and newer record forms are reconciled
 * by narrowing the newer one's fields.
 */
#include "las/Reader.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "io/LittleEndian.h"
#include "las/LazRecords.h"
#include "las/RecordLayout.h"

namespace las {
namespace {

using io::Load;

// Blocks hold whole records only: with 20 bytes each, 6553 of them.
constexpr size_t kBlockBytes = 128 * 1024;
constexpr uint8_t kMaxNarrowReturn = 7;
constexpr uint8_t kMaxNarrowClass = 31;

template <class Block>
void UnpackCommonFields(const Block& block, Point& point) {
  point.position = {static_cast<int32_t>(block.x), static_cast<int32_t>(block.y), static_cast<int32_t>(block.z)};
  point.intensity = block.intensity;
  point.userData = block.userData;
  point.pointSourceId = block.sourceId;
}

void Unpack(const Point10& block, Point& point) {
  UnpackCommonFields(block, point);
  point.returnNumber = block.ReturnNumber();
  point.numberOfReturns = block.ReturnCount();
  point.classification = block.classification & kMaxNarrowClass;
  point.scanAngleRank = static_cast<int8_t>(block.scanAngle);
}

// Among more than seven returns, only the last one may look like the last.
uint8_t NarrowReturnNumber(uint8_t number, uint8_t count) {
  if (count <= kMaxNarrowReturn || number < kMaxNarrowReturn) return number & kMaxNarrowReturn;
  // Return 9 of 12 becomes 6, and return 12 of 12 becomes 7.
  return number >= count ? kMaxNarrowReturn : kMaxNarrowReturn - 1;
}

void Unpack(const Point14& block, Point& point) {
  UnpackCommonFields(block, point);
  point.returnNumber = NarrowReturnNumber(block.returnNumber, block.returnCount);
  point.numberOfReturns = std::min(uint8_t{block.returnCount}, kMaxNarrowReturn);
  // Masking would turn class 40 into class 8, which means something else, so classes that do not
  // fit become 0.
  point.classification = block.classification <= kMaxNarrowClass ? block.classification : 0;
  point.classificationFlags = block.classFlags;
  point.scanAngle = static_cast<int16_t>(block.scanAngle);
  point.gpsTime = std::bit_cast<double>(uint64_t{block.time});
}

void Unpack(const uint8_t* record, const RecordLayout& layout, Point& point) {
  if (layout.extended) {
    Unpack(Load<Point14>(record), point);
  } else {
    Unpack(Load<Point10>(record), point);
  }
  // An offset of 0 can stand for a missing block because every record starts with its point block.
  if (layout.time) point.gpsTime = Load<double>(record + layout.time);
  if (layout.color) point.rgb = Load<std::array<uint16_t, 3>>(record + layout.color);
  // Points into the record buffer, so it is valid no longer than the block itself.
  point.extraBytes = record + layout.length;
}

void CheckPlainPointCount(const io::InputFile& file, const Header& header) {
  // An incomplete record at the end does not count: 100 bytes hold three records of 28.
  const uint64_t stored = (header.pointDataEnd - header.pointDataBegin) / header.recordLength;
  if (stored >= header.pointCount) return;
  file.Fail("the header declares " + std::to_string(header.pointCount) + " points, but the file holds only " +
            std::to_string(stored));
}

}  // namespace

Reader::Reader(std::string path) : m_file(std::move(path)), m_header(ReadHeader(m_file)) {
  if (m_header.pointCount == 0 || !IsSupportedFormat(m_header.pointFormat)) return;
  m_compressed = LazRecords::Open(m_file, m_header);
  if (!m_compressed) CheckPlainPointCount(m_file, m_header);
}

// Defined here, where LazRecords is complete, as its unique_ptr requires.
Reader::~Reader() = default;

std::span<const uint8_t> Reader::ReadRecords() {
  // Tested before the format, so a file without points reads as empty even if its format is
  // unsupported.
  if (m_pointsRead == m_header.pointCount) return {};
  if (!IsSupportedFormat(m_header.pointFormat)) {
    m_file.Fail("point format " + std::to_string(m_header.pointFormat) + " is not supported");
  }
  const size_t count = std::min<uint64_t>(m_header.pointCount - m_pointsRead, kBlockBytes / m_header.recordLength);
  m_records.resize(count * m_header.recordLength);
  if (m_compressed) {
    m_compressed->Read(m_records);
  } else {
    m_file.Read(m_header.pointDataBegin + m_pointsRead * m_header.recordLength, m_records);
  }
  m_pointsRead += count;
  return m_records;
}

std::span<const Point> Reader::ReadPoints() {
  const auto records = ReadRecords();
  if (records.empty()) return {};
  // The index is in range, because ReadRecords has already refused formats without a layout.
  const RecordLayout layout = kRecordLayouts[m_header.pointFormat];
  const size_t length = m_header.recordLength;
  // Points are reused from block to block. Fields that the format lacks are never written and so
  // stay zero.
  m_points.resize(records.size() / length);
  const uint8_t* record = records.data();
  for (Point& point : m_points) {
    Unpack(record, layout, point);
    record += length;
  }
  return m_points;
}

}  // namespace las
