#pragma once

#include <vector>

#include "e57/PagedFile.h"
#include "io/Crc32c.h"
#include "io/LittleEndian.h"

// Pads the bytes of an E57 file to whole pages and gives every page the right checksum.
inline std::vector<uint8_t> WithPageChecksums(std::vector<uint8_t> file) {
  file.resize((file.size() + e57::kPageSize - 1) / e57::kPageSize * e57::kPageSize);
  for (size_t page = 0; page < file.size(); page += e57::kPageSize) {
    io::Store(&file[page + e57::kPageContent], __builtin_bswap32(io::Crc32c({&file[page], e57::kPageContent})));
  }
  return file;
}
