#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace io {
class InputFile;
}

namespace las {

struct Header;

enum class Compressor : uint16_t { kNone, kPointwise, kPointwiseChunks, kLayeredChunks };

enum class ItemType : uint16_t {
  kBytes = 0,
  kPoint10 = 6,
  kTime = 7,
  kColor = 8,
  kWavePacket = 9,
  kPoint14 = 10,
  kLayeredColor = 11,
  kLayeredBytes = 14
};

// A block of the point record that is compressed in its own way.
struct Item {
  ItemType type;
  size_t offset;
  size_t size;
  uint16_t version = 0;
};

struct Compression {
  Compressor compressor = Compressor::kNone;
  uint32_t chunkPoints = 0;  // 0 when the chunks vary.
  std::vector<Item> items;   // They cover the record, in order.
};

struct ChunkExtent {
  uint64_t points;
  uint64_t begin, end;
};

// The header's point format must be a supported one.
Compression ReadCompression(const io::InputFile& file, const Header& header);

// In a chunked file, the offset of the chunk table precedes the chunks.
inline constexpr size_t kChunkTableOffsetSize = sizeof(uint64_t);

// The chunks that have points; none if the table was never written or has been cut off.
std::vector<ChunkExtent> ReadChunkTable(const io::InputFile& file, const Header& header,
                                        const Compression& compression);

}  // namespace las
