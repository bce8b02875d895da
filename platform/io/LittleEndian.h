#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace io {

static_assert(std::endian::native == std::endian::little);

// Reads a little-endian number at any alignment.
template <class T>
T Load(const uint8_t* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Writes a little-endian number at any alignment.
template <class T>
void Store(uint8_t* bytes, T value) {
  std::memcpy(bytes, &value, sizeof value);
}

}  // namespace io
