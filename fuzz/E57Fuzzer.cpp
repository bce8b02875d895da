// The page checksums are made right, so that mutations reach the parsers.

#include <cstdlib>

#include "e57/ScanReader.h"
#include "support/E57Pages.h"
#include "support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const MemoryFile input(WithPageChecksums({data, data + size}));
  // A ReadError is a proper answer to damaged input; any other exception escapes and counts as a
  // crash.
  try {
    const e57::ScanFile file(input.Path());
    for (const e57::Scan& scan : file.Scans()) {
      e57::ScanReader reader(file, scan);
      uint64_t count = 0;
      while (const size_t read = reader.ReadPoints().size()) count += read;
      // Reading that ends without an error must have delivered as many points as the scan
      // declares.
      if (scan.HasCartesian() && count != scan.recordCount) std::abort();
    }
  } catch (const io::ReadError&) {
  }
  return 0;
}
