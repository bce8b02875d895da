#pragma once

#include <cstdint>
#include <span>

namespace io {

// The CRC-32C (Castagnoli) checksum, by the processor's own instruction where it has one.
uint32_t Crc32c(std::span<const uint8_t> bytes);
// The same from tables, on any processor.
uint32_t Crc32cByTable(std::span<const uint8_t> bytes);

}  // namespace io
