#include <cstdlib>

#include "las/Reader.h"
#include "support/MemoryFile.h"

namespace {

// A few bytes can rightly hold millions of equal points, which would only slow the search.
constexpr uint64_t kEnoughPoints = 20000;

void ReadPoints(las::Reader& reader) {
  const las::Header& header = reader.GetHeader();
  for (uint64_t count = 0; count < kEnoughPoints;) {
    const auto points = reader.ReadPoints();
    if (points.empty()) {
      if (count != header.pointCount) std::abort();
      return;
    }
    count += points.size();
    if (header.extraByteCount > 0) {
      [[maybe_unused]] const volatile uint8_t last = points.back().extraBytes[header.extraByteCount - 1];
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile file({data, size});
  try {
    las::Reader reader(file.Path());
    ReadPoints(reader);
  } catch (const io::ReadError&) {
  }
  return 0;
}
