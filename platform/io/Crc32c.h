#pragma once

#include <cstdint>
#include <span>

namespace io {

// The CRC-32C (Castagnoli) checksum.
uint32_t Crc32c(std::span<const uint8_t> bytes);

}  // namespace io
