#pragma once

#include <memory>
#include <span>

#include "io/InputFile.h"
#include "las/Compression.h"

namespace las {

// Decodes the points of one chunk that follow its first, which is stored as a plain record.
class ChunkDecoder {
 public:
  virtual ~ChunkDecoder() = default;

  virtual void Decode(uint8_t* record) = 0;
  // Call after the last point: checks what can be checked and returns the offset at which the chunk ended.
  virtual uint64_t Finish() const = 0;
};

// `body` counts the points of the whole chunk, but begins after the first record and may extend beyond the chunk.
std::unique_ptr<ChunkDecoder> OpenPointwiseChunk(const io::InputFile& file, const ChunkExtent& body,
                                                 std::span<const Item> items, const uint8_t* firstRecord);
std::unique_ptr<ChunkDecoder> OpenLayeredChunk(const io::InputFile& file, const ChunkExtent& body,
                                               std::span<const Item> items, const uint8_t* firstRecord);

}  // namespace las
