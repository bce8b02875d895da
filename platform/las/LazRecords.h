#pragma once

#include "las/ChunkDecoder.h"
#include "las/Header.h"

namespace las {

// The point records of a LAZ file, decompressed chunk by chunk. The file and the header must outlive it.
class LazRecords {
 public:
  // Null when the points are not compressed. The file must have points, of a supported format.
  static std::unique_ptr<LazRecords> Open(const io::InputFile& file, const Header& header);

  LazRecords(const io::InputFile& file, const Header& header, Compression compression);

  // Fills `records` with the next whole records, no more than remain of the header's count.
  void Read(std::span<uint8_t> records);

 private:
  bool CanHoldDeclaredPoints() const;
  ChunkExtent NextChunk() const;
  void StartChunk(uint8_t* firstRecord);
  void FinishChunk();

  const io::InputFile& m_file;
  const Header& m_header;
  Compression m_compression;
  std::vector<ChunkExtent> m_table;  // Without one, each chunk starts where the previous one ended.
  size_t m_chunkIndex = 0;
  uint64_t m_nextChunkBegin;
  uint64_t m_pointsInLaterChunks;
  uint64_t m_pointsLeftInChunk = 0;
  std::unique_ptr<ChunkDecoder> m_chunk;
};

}  // namespace las
