/*
 * Parses the start of a LAS or LAZ file into a Header and fails on values that would make the
 * points unreadable. ReadHeader takes the fixed fields from a zero-padded copy of the header, then
 * adds the record format, the geometry and the variable-length records. The counts and the range
 * of the point data must be set before that: the check of the bounds depends on the point count,
 * and the search for records ends where the point data begins.
 */
#include "las/Header.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "io/InputFile.h"
#include "io/LittleEndian.h"
#include "las/RecordLayout.h"

namespace las {
namespace {

using io::Load;

namespace at {
constexpr size_t kVersionMajor = 24, kVersionMinor = 25, kHeaderSize = 94, kPointData = 96, kRecordCount = 100,
                 kPointFormat = 104, kRecordLength = 105, kPointCount = 107, kScale = 131, kOffset = 155, kBounds = 179,
                 kExtendedRecords = 235, kExtendedRecordCount = 243, kLongPointCount = 247;
}

constexpr size_t kShortHeaderSize = 227;
constexpr size_t kLongHeaderSize = 375;
constexpr uint8_t kCompressedFlag = 0x80;
constexpr uint8_t kPointFormatMask = 0x3F;

using HeaderBytes = std::array<uint8_t, kLongHeaderSize>;

struct RecordKey {
  std::string_view userId;
  uint16_t recordId;
};
constexpr RecordKey kCompressionRecord{"laszip encoded", 22204};
constexpr RecordKey kExtraBytesRecord{"LASF_Spec", 4};

// A run of variable-length records, of which `count` may be too large.
struct RecordList {
  uint64_t begin, end;
  uint32_t count;
  bool extended;
};

// A text that fills its whole field has no terminator; find() then returns npos and substr() keeps
// all of it.
std::string_view PaddedText(const uint8_t* bytes, size_t capacity) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), capacity);
  return text.substr(0, text.find('\0'));
}

// The payload of the first record with this key; empty if there is none.
std::vector<uint8_t> FindRecord(const io::InputFile& file, const RecordList& list, const RecordKey& key) {
  constexpr size_t kUserId = 2, kUserIdSize = 16, kRecordId = 18, kLength = 20;
  // The head of an extended record is six bytes longer because its length takes eight bytes
  // instead of two.
  const size_t headSize = list.extended ? 60 : 54;
  uint64_t position = list.begin;
  // When the count is too large, the end of the list stops the search. Comparing the position
  // first keeps the subtraction from wrapping.
  for (uint32_t i = 0; i < list.count && position <= list.end && headSize <= list.end - position; ++i) {
    const auto head = file.Read(position, headSize);
    const uint64_t length = list.extended ? Load<uint64_t>(&head[kLength]) : Load<uint16_t>(&head[kLength]);
    position += headSize;
    // A record that would run past the end makes the search stop as if the key were absent. Adding
    // the length to the position instead could overflow, as an extended length has 64 bits.
    if (length > list.end - position) break;
    if (PaddedText(&head[kUserId], kUserIdSize) == key.userId && Load<uint16_t>(&head[kRecordId]) == key.recordId) {
      return file.Read(position, length);
    }
    position += length;
  }
  return {};
}

void AppendDescriptors(const std::vector<uint8_t>& payload, std::vector<ExtraBytesDescriptor>& descriptors) {
  constexpr size_t kSize = 192, kDataType = 2, kOptions = 3, kName = 4, kNameSize = 32;
  // An incomplete descriptor at the end is ignored: a payload of 400 bytes yields those at 0 and
  // 192, as 384 + 192 exceeds 400.
  for (size_t start = 0; start + kSize <= payload.size(); start += kSize) {
    const uint8_t* bytes = &payload[start];
    descriptors.push_back({std::string(PaddedText(bytes + kName, kNameSize)), bytes[kDataType], bytes[kOptions]});
  }
}

// The fields that the file's version lacks are zero.
HeaderBytes ReadHeaderBytes(const io::InputFile& file) {
  HeaderBytes bytes{};
  file.Read(0, std::span(bytes).first(std::min<uint64_t>(bytes.size(), file.Size())));
  if (PaddedText(bytes.data(), 4) != "LASF") file.Fail("it is not a LAS or LAZ file");
  if (bytes[at::kVersionMajor] != 1) {
    file.Fail("LAS version " + std::to_string(bytes[at::kVersionMajor]) + " is not supported");
  }
  const size_t size = Load<uint16_t>(&bytes[at::kHeaderSize]);
  if (size < kShortHeaderSize || size > file.Size()) file.Fail("the LAS header is cut short");
  // After a shorter header these bytes belong to whatever follows it, and would otherwise be taken
  // for a 64-bit point count or the position of extended records.
  if (bytes[at::kVersionMinor] < 4 || size < kLongHeaderSize)
    std::fill(bytes.begin() + kShortHeaderSize, bytes.end(), 0);
  return bytes;
}

void ReadGeometry(const io::InputFile& file, const HeaderBytes& bytes, Header& header) {
  const auto number = [&](size_t start, size_t index) { return Load<double>(&bytes[start + index * sizeof(double)]); };
  for (size_t axis = 0; axis < 3; ++axis) {
    header.scale[axis] = number(at::kScale, axis);
    header.offset[axis] = number(at::kOffset, axis);
    // The bounds are stored in pairs, the maximum first: for y they are at 179 + 16 = 195 and 179
    // + 24 = 203.
    header.max[axis] = number(at::kBounds, 2 * axis);
    header.min[axis] = number(at::kBounds, 2 * axis + 1);
    if (header.scale[axis] == 0 || !std::isfinite(header.scale[axis])) {
      file.Fail("a scale factor of the LAS header is zero or not finite");
    }
    if (!std::isfinite(header.offset[axis])) file.Fail("an offset of the LAS header is not finite");
    // The difference is infinite or NaN if either bound is, and also if two finite bounds lie too
    // far apart for a double. A file without points may state any bounds.
    if (header.pointCount > 0 && !std::isfinite(header.max[axis] - header.min[axis])) {
      file.Fail("the bounds of the LAS header are not finite");
    }
  }
}

void ReadRecordFormat(const io::InputFile& file, const HeaderBytes& bytes, Header& header) {
  // The top bit marks compression and is tested on its own, so 0x83 is a compressed file of format
  // 3.
  header.pointFormat = bytes[at::kPointFormat] & kPointFormatMask;
  header.recordLength = Load<uint16_t>(&bytes[at::kRecordLength]);
  // The layout table may only be indexed with a supported format. Others are not rejected here, so
  // callers have to check the format themselves.
  if (!IsSupportedFormat(header.pointFormat)) return;
  const size_t standardLength = kRecordLayouts[header.pointFormat].length;
  if (header.recordLength < standardLength) file.Fail("the point records are too short for their format");
  header.extraByteCount = header.recordLength - standardLength;
}

void ReadVariableRecords(const io::InputFile& file, const HeaderBytes& bytes, Header& header) {
  const RecordList records{Load<uint16_t>(&bytes[at::kHeaderSize]), header.pointDataBegin,
                           Load<uint32_t>(&bytes[at::kRecordCount]), false};
  if (records.begin > records.end) file.Fail("the point data starts inside the LAS header");
  if (bytes[at::kPointFormat] & kCompressedFlag) {
    header.compression = FindRecord(file, records, kCompressionRecord);
    if (header.compression.empty()) file.Fail("the record that describes the LAZ compression is missing");
  }
  AppendDescriptors(FindRecord(file, records, kExtraBytesRecord), header.extraBytesDescriptors);

  const RecordList extended{Load<uint64_t>(&bytes[at::kExtendedRecords]), file.Size(),
                            Load<uint32_t>(&bytes[at::kExtendedRecordCount]), true};
  // Extended records are used only if they start at or after the point data. They then also mark
  // its end, so that they are not taken for points.
  if (extended.count == 0 || extended.begin < header.pointDataBegin || extended.begin > extended.end) return;
  header.pointDataEnd = extended.begin;
  AppendDescriptors(FindRecord(file, extended, kExtraBytesRecord), header.extraBytesDescriptors);
}

}  // namespace

Header ReadHeader(const io::InputFile& file) {
  const HeaderBytes bytes = ReadHeaderBytes(file);
  Header header;
  header.pointCount =
      std::max<uint64_t>(Load<uint32_t>(&bytes[at::kPointCount]), Load<uint64_t>(&bytes[at::kLongPointCount]));
  // Limiting the start to the file's size keeps it at or below pointDataEnd, so the length of the
  // point data can be computed without wrapping.
  header.pointDataBegin = std::min<uint64_t>(Load<uint32_t>(&bytes[at::kPointData]), file.Size());
  header.pointDataEnd = file.Size();
  ReadRecordFormat(file, bytes, header);
  ReadGeometry(file, bytes, header);
  ReadVariableRecords(file, bytes, header);
  return header;
}

}  // namespace las
