#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace io {
class InputFile;
}

namespace las {

// Describes a run of a point's extra bytes. The runs follow each other in the order of their descriptors, and a
// file may describe more bytes than its points have.
struct ExtraBytesDescriptor {
  std::string name;
  uint8_t dataType = 0;
  uint8_t options = 0;  // For data type 0, the length of the run.
};

struct Header {
  uint8_t pointFormat = 0;
  uint16_t recordLength = 0;
  uint64_t pointCount = 0;  // The larger of the 32-bit and the 64-bit count.

  // A coordinate is its integer times scale plus offset. Both are finite and no scale is zero.
  std::array<double, 3> scale{};
  std::array<double, 3> offset{};
  // As the writer stated them: finite in a file with points, but points may lie outside.
  std::array<double, 3> min{};
  std::array<double, 3> max{};

  uint16_t extraByteCount = 0;  // Per point; 0 for an unsupported point format.
  std::vector<ExtraBytesDescriptor> extraBytesDescriptors;

  // The part of the file that can hold points.
  uint64_t pointDataBegin = 0;
  uint64_t pointDataEnd = 0;
  std::vector<uint8_t> compression;  // The payload of the LAZ record; empty for a plain file.
};

// Reads and checks the header and the variable-length records of a LAS or LAZ file.
Header ReadHeader(const io::InputFile& file);

}  // namespace las
