#pragma once

#include <cstdint>
#include <string_view>

// What the writer and the reader of the image agree on.
namespace q7g::image {

constexpr std::string_view kMagic = "Q7GM";
constexpr uint32_t kVersion = 1;

// The header: magic, version, the length of the whole image, and the checksum of what follows the header.
constexpr size_t kVersionOffset = 4;
constexpr size_t kLengthOffset = 8;
constexpr size_t kChecksumOffset = 16;
constexpr size_t kHeaderSize = 20;

// A shared object is written where it is first met, and gets its number when it is complete.
enum Reference : uint64_t { kNull = 0, kNew = 1, kFirstNumber = 2 };

enum FaceFlags : uint8_t { kSameSense = 1, kImpliedPlane = 2, kHasAttributes = 4 };
enum EdgeFlags : uint8_t { kAlongCurve = 1, kHasCurve = 2, kHasBuildType = 4 };
enum class ShellState : uint8_t { kAbsent, kOpen, kClosed };

constexpr uint32_t kMostDepth = 64;

// Ends the writing or reading of an image.
struct Unsound {};

inline void Require(bool condition) {
  if (!condition) throw Unsound();
}

}  // namespace q7g::image
