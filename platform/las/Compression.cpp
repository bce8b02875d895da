/*
 * Turns the payload of the LAZ record into a checked list of items, and the chunk table into the
 * extents of the chunks. ReadCompression has to run first, because its result tells ReadChunkTable
 * whether the chunks share one number of points. The list of items is derived from the point
 * format; the stored items must agree with it and add only their versions.
 */
#include "las/Compression.h"

#include "io/LittleEndian.h"
#include "las/ArithmeticDecoder.h"
#include "las/Header.h"
#include "las/RecordLayout.h"

namespace las {
namespace {

using io::Load;

namespace at {
constexpr size_t kCompressor = 0, kCoder = 2, kChunkPoints = 12, kItemCount = 32, kItems = 34;
}

constexpr size_t kTableHeadSize = 8;
constexpr char kDamagedTable[] = "the LAZ chunk table is damaged";

struct StoredItem {
  ItemType type;
  uint16_t size;
  uint16_t version;
};

// An offset of zero in the layout stands for a field that the format lacks. That is unambiguous
// because the point item always occupies the start of the record.
std::vector<Item> ItemsOfFormat(const Header& header) {
  const RecordLayout& layout = kRecordLayouts[header.pointFormat];
  const bool layered = layout.extended;
  std::vector<Item> items{layered ? Item{ItemType::kPoint14, 0, sizeof(Point14)}
                                  : Item{ItemType::kPoint10, 0, sizeof(Point10)}};
  if (layout.time) items.push_back({ItemType::kTime, layout.time, sizeof(uint64_t)});
  if (layout.color)
    items.push_back({layered ? ItemType::kLayeredColor : ItemType::kColor, layout.color, sizeof(ColorBytes)});
  if (layout.wavePacket) items.push_back({ItemType::kWavePacket, layout.wavePacket, sizeof(WavePacket)});
  if (header.extraByteCount) {
    items.push_back({layered ? ItemType::kLayeredBytes : ItemType::kBytes, layout.length, header.extraByteCount});
  }
  return items;
}

bool IsKnownVersion(const StoredItem& item, bool layered) {
  if (layered) return item.version >= 2 && item.version <= 4;
  return item.version == 1 || (item.version == 2 && item.type != ItemType::kWavePacket);
}

std::vector<Item> ReadItems(const io::InputFile& file, const Header& header, bool layered) {
  constexpr char kMismatch[] = "the LAZ compression does not match the point format";
  const std::vector<uint8_t>& bytes = header.compression;
  std::vector<Item> items = ItemsOfFormat(header);
  // The caller has made sure that the fixed part of the payload is there, so the count can be
  // read. The size test then keeps the loop below inside the payload: two items need 34 + 2 * 6 =
  // 46 bytes.
  if (layered != kRecordLayouts[header.pointFormat].extended ||
      Load<uint16_t>(&bytes[at::kItemCount]) != items.size() ||
      bytes.size() < at::kItems + items.size() * sizeof(StoredItem)) {
    file.Fail(kMismatch);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    const auto stored = Load<StoredItem>(&bytes[at::kItems + i * sizeof(StoredItem)]);
    if (stored.type != items[i].type || stored.size != items[i].size) file.Fail(kMismatch);
    if (!IsKnownVersion(stored, layered)) {
      file.Fail("LAZ item version " + std::to_string(stored.version) + " is not supported");
    }
    items[i].version = stored.version;
  }
  return items;
}

// A writer that could not seek leaves all bits set and appends the offset to the file.
uint64_t ReadTableOffset(const io::InputFile& file, const Header& header) {
  const auto offsetAt = [&](uint64_t position) {
    return Load<uint64_t>(file.Read(position, kChunkTableOffsetSize).data());
  };
  const uint64_t offset = offsetAt(header.pointDataBegin);
  return offset == UINT64_MAX ? offsetAt(file.Size() - kChunkTableOffsetSize) : offset;
}

}  // namespace

Compression ReadCompression(const io::InputFile& file, const Header& header) {
  const std::vector<uint8_t>& bytes = header.compression;
  if (bytes.empty()) return {};
  if (bytes.size() < at::kItems) file.Fail("the record that describes the LAZ compression is cut short");
  const auto compressor = Load<Compressor>(&bytes[at::kCompressor]);
  if (compressor == Compressor::kNone) return {};
  if (compressor > Compressor::kLayeredChunks || Load<uint16_t>(&bytes[at::kCoder]) != 0) {
    file.Fail("this kind of LAZ compression is not supported");
  }
  const auto chunkPoints = Load<uint32_t>(&bytes[at::kChunkPoints]);
  return {compressor, chunkPoints == UINT32_MAX ? 0 : chunkPoints,
          ReadItems(file, header, compressor == Compressor::kLayeredChunks)};
}

std::vector<ChunkExtent> ReadChunkTable(const io::InputFile& file, const Header& header,
                                        const Compression& compression) {
  const uint64_t tableBegin = ReadTableOffset(file, header);
  uint64_t position = header.pointDataBegin + kChunkTableOffsetSize;
  // A table that would start before the first chunk or outside the file counts as absent, which
  // leaves it to the caller to decide whether it can do without.
  if (tableBegin < position || !file.Holds(tableBegin, kTableHeadSize)) return {};
  const auto [version, count] = Load<std::array<uint32_t, 2>>(file.Read(tableBegin, kTableHeadSize).data());
  // There cannot be more chunks than bytes between the first chunk and the table, so a damaged
  // count cannot make the loop run on for long.
  if (version != 0 || count > tableBegin - position) file.Fail(kDamagedTable);
  if (count == 0) return {};

  ArithmeticDecoder decoder(ByteStream(file, tableBegin + kTableHeadSize, file.Size()));
  Corrector corrector(32, 2);
  std::vector<ChunkExtent> chunks;
  // Both values serve as the prediction for the next entry. With a fixed chunk size `points` is
  // never decoded and keeps that size.
  uint32_t points = compression.chunkPoints, size = 0;
  for (uint32_t i = 0; i < count; ++i, position += size) {
    if (compression.chunkPoints == 0) points = corrector.Decode(decoder, points, 0);
    size = corrector.Decode(decoder, size, 1);
    // Keeps `position` from passing the table, without which the subtraction would wrap for the
    // next entry.
    if (size > tableBegin - position) file.Fail(kDamagedTable);
    // A chunk holds at least its first record in plain form. An entry that fails this is left out,
    // but the loop still adds its size, so the chunks after it keep their places.
    if (points > 0 && size >= header.recordLength) chunks.push_back({points, position, position + size});
  }
  if (chunks.empty()) file.Fail(kDamagedTable);
  return chunks;
}

}  // namespace las
