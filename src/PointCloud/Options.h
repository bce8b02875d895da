#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "q7g/values/Vector.h"

namespace PointCloud {

class Folder;

inline constexpr std::string_view kLasFormat = "las";
inline constexpr std::string_view kE57Format = "e57";

struct Options {
  bool HasFlag(std::string_view flag) const { return std::find(flags.begin(), flags.end(), flag) != flags.end(); }

  std::vector<std::string> sources;  // Only the first is converted.
  const Folder* workDir = nullptr;   // Where the work files are written, read and removed.
  std::string fileName;
  std::string method;  // "poisson" or "random".
  std::string format;
  // "keep-chunks", "unit-scale", and one of "clear-origin", "file-origin", "set-origin" and "add-file-origin".
  std::vector<std::string> flags;
  float unitScale = 1;
  MbCartPoint3D origin;
  uint64_t chunkPointCap = 10'000'000;
  uint64_t chunkDivisor = 20;
  int32_t nodeLimit = 10'000;
  uint64_t grid256Threshold = 100'000'000;
  uint64_t grid512Threshold = 500'000'000;
};

enum Pass : int32_t {
  kNotStarted,
  kCounting,
  kCounted,
  kDistributing,
  kDistributed,
  kTreeWritten,
  kHierarchyWritten,
  kFinished
};

// What a conversion has found so far.
struct State {
  std::string name;
  uint16_t bytesPerPoint = 0;
  uint64_t pointsTotal = 0;
  uint64_t pointsProcessed = 0;
  uint64_t fileSize = 0;
  int32_t octreeDepth = -1;  // Before sampling, which may empty the deepest nodes.
  uint64_t nodeCount = 0;
  int32_t deepestLevel = -1;
  uint64_t nodePoints = 0;
  int32_t passCount = 3;
  int32_t pass = kNotStarted;
};

}  // namespace PointCloud
