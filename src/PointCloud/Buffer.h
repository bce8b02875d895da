#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <span>

namespace PointCloud {

// An uninitialised block from `malloc`, so that the store can take it over. `data` is never null.
struct Buffer {
  explicit Buffer(int64_t size) : data(static_cast<uint8_t*>(std::malloc(std::max<int64_t>(size, 1)))), size(size) {
    if (!data) throw std::bad_alloc();
  }
  ~Buffer() {
    if (ownsData) std::free(data);
  }
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  std::span<uint8_t> Bytes() const { return {data, static_cast<size_t>(size)}; }

  // There must be room at `pos`.
  void Write(const void* bytes, int64_t count) {
    std::memcpy(data + pos, bytes, count);
    pos += count;
  }

  uint8_t* data;
  int64_t size;
  int64_t pos = 0;
  bool ownsData = true;
};

}  // namespace PointCloud
