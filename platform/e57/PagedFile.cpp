/*
 * Reads logical ranges of a paged file through a buffer of whole, verified pages. Read serves a
 * request from that buffer if it lies entirely inside; otherwise LoadPages replaces the buffer,
 * which ends the life of earlier spans.
 */
#include "e57/PagedFile.h"

#include <cstring>
#include <utility>

#include "io/Crc32c.h"
#include "io/LittleEndian.h"

namespace e57 {
namespace {

// The checksum is the format's only big-endian number.
bool IsIntact(const uint8_t* page) {
  return io::Crc32c({page, kPageContent}) == __builtin_bswap32(io::Load<uint32_t>(page + kPageContent));
}

}  // namespace

uint64_t PagedFile::ToLogical(uint64_t physicalOffset) const {
  if (physicalOffset % kPageSize >= kPageContent) Fail("an offset points into a page's checksum");
  // Physical 2050 is byte 2 of page 2, so it becomes 2 * 1020 + 2 = 2042.
  return physicalOffset / kPageSize * kPageContent + physicalOffset % kPageSize;
}

std::span<const uint8_t> PagedFile::Read(uint64_t offset, uint64_t length) {
  if (!Holds(offset, length)) Fail("a section lies beyond the end of the file");
  if (offset < m_contentOffset || offset + length > m_contentOffset + m_content.size()) {
    const uint64_t firstPage = offset / kPageContent;
    // The end is rounded up: 100 bytes at offset 1000 end at 1100 and need pages 0 and 1.
    LoadPages(firstPage, (offset + length + kPageContent - 1) / kPageContent - firstPage);
  }
  return std::span(m_content).subspan(offset - m_contentOffset, length);
}

void PagedFile::LoadPages(uint64_t firstPage, uint64_t pageCount) {
  // Nothing unchecked stays behind when this fails.
  std::vector<uint8_t> bytes = std::exchange(m_content, {});
  bytes.resize(pageCount * kPageSize);
  m_file.Read(firstPage * kPageSize, bytes);
  for (uint64_t i = 0; i < pageCount; ++i) {
    const uint8_t* page = &bytes[i * kPageSize];
    if (!IsIntact(page)) Fail("the checksum of page " + std::to_string(firstPage + i) + " is wrong");
    // Source and target overlap, as page 1 moves from 1024 to 1020. Going upwards overwrites no
    // page that is still unchecked.
    std::memmove(&bytes[i * kPageContent], page, kPageContent);
  }
  bytes.resize(pageCount * kPageContent);
  m_content = std::move(bytes);
  m_contentOffset = firstPage * kPageContent;
}

}  // namespace e57
