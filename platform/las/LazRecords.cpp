/*
 * Delivers the points of a LAZ file in order, opening one chunk at a time. StartChunk copies a
 * chunk's first record as it stands and opens a decoder for the others, and FinishChunk closes it
 * and notes where it ended. Chunk extents come from the chunk table or, without one, from the end
 * of the chunk before.
 */
#include "las/LazRecords.h"

#include <algorithm>
#include <utility>

namespace las {
namespace {

// No symbol is ever certain, so even identical points take more than a four-thousandth of a byte each.
constexpr uint64_t kMaxPointsPerByte = 4096;

}  // namespace

std::unique_ptr<LazRecords> LazRecords::Open(const io::InputFile& file, const Header& header) {
  Compression compression = ReadCompression(file, header);
  if (compression.compressor == Compressor::kNone) return nullptr;
  return std::make_unique<LazRecords>(file, header, std::move(compression));
}

LazRecords::LazRecords(const io::InputFile& file, const Header& header, Compression compression)
    : m_file(file),
      m_header(header),
      m_compression(std::move(compression)),
      m_nextChunkBegin(header.pointDataBegin),
      m_pointsInLaterChunks(header.pointCount) {
  if (m_compression.compressor != Compressor::kPointwise) {
    m_table = ReadChunkTable(file, header, m_compression);
    // Without a table, only a fixed number of points tells where one chunk stops and the next
    // begins.
    if (m_table.empty() && m_compression.chunkPoints == 0) file.Fail("the LAZ chunk table is missing");
    m_nextChunkBegin += kChunkTableOffsetSize;
  }
  if (!CanHoldDeclaredPoints()) {
    file.Fail("the header declares " + std::to_string(header.pointCount) + " points, but the file holds fewer");
  }
}

bool LazRecords::CanHoldDeclaredPoints() const {
  // Dividing the count avoids an overflow that multiplying the size could cause. A header with
  // 8,192,000 points needs at least 2,000 bytes.
  if (m_header.pointCount / kMaxPointsPerByte > m_header.pointDataEnd - m_header.pointDataBegin) return false;
  uint64_t listed = 0;
  for (const ChunkExtent& chunk : m_table) listed += chunk.points;
  return m_table.empty() || listed >= m_header.pointCount;
}

void LazRecords::Read(std::span<uint8_t> records) {
  for (size_t offset = 0; offset < records.size(); offset += m_header.recordLength) {
    if (m_pointsLeftInChunk == 0) {
      StartChunk(&records[offset]);
    } else {
      m_chunk->Decode(&records[offset]);
    }
    // A chunk of one point is finished right after it was started, without a call to Decode.
    if (--m_pointsLeftInChunk == 0) FinishChunk();
  }
}

ChunkExtent LazRecords::NextChunk() const {
  // The constructor has checked that the listed chunks cover all declared points, so the index
  // stays valid while callers keep to that count.
  if (!m_table.empty()) return m_table[m_chunkIndex];
  const bool chunked = m_compression.compressor != Compressor::kPointwise;
  return {chunked ? m_compression.chunkPoints : m_header.pointCount, m_nextChunkBegin, m_header.pointDataEnd};
}

void LazRecords::StartChunk(uint8_t* firstRecord) {
  const ChunkExtent chunk = NextChunk();
  m_file.Read(chunk.begin, {firstRecord, m_header.recordLength});
  // The last chunk may be only partly filled: with 120,000 points in chunks of 50,000, the third
  // has 20,000.
  const ChunkExtent body{std::min(chunk.points, m_pointsInLaterChunks), chunk.begin + m_header.recordLength, chunk.end};
  const auto open = m_compression.compressor == Compressor::kLayeredChunks ? OpenLayeredChunk : OpenPointwiseChunk;
  m_chunk = open(m_file, body, m_compression.items, firstRecord);
  m_pointsLeftInChunk = body.points;
  m_pointsInLaterChunks -= body.points;
}

// The format has no checksum; a decoder that has gone astray shows by not ending on the chunk's last byte.
void LazRecords::FinishChunk() {
  m_nextChunkBegin = m_chunk->Finish();
  m_chunk.reset();
  if (!m_table.empty() && m_nextChunkBegin != m_table[m_chunkIndex].end) {
    m_file.Fail("the compressed data is damaged in chunk " + std::to_string(m_chunkIndex));
  }
  ++m_chunkIndex;
}

}  // namespace las
