/*
 * Opens an E57 file and prepares its scans for reading. The file header leads to the XML section,
 * the XML yields the scans, and LocatePackets then finds the packets of each scan that has
 * cartesian points and records. Sizes and offsets are checked along the way, so that a scan's
 * extent and record count are plausible before a reader relies on them.
 */
#include "e57/ScanFile.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "e57/PagedFile.h"
#include "e57/ScanXml.h"
#include "io/LittleEndian.h"

namespace e57 {
namespace {

constexpr std::string_view kSignature = "ASTM-E57";
constexpr uint8_t kPointsSectionId = 1;

// Loaded straight from the file's bytes, so order and sizes are part of the format. The members
// need no padding and take 48 bytes.
struct FileHeader {
  char signature[kSignature.size()];
  uint32_t majorVersion, minorVersion;
  uint64_t fileLength;
  uint64_t xmlOffset, xmlLength;
  uint64_t pageSize;
};

struct SectionHeader {
  uint8_t id;
  uint8_t reserved[7];
  uint64_t length;
  uint64_t dataOffset, indexOffset;
};

// Looks before checking the page, so that a file of another kind is not called damaged.
FileHeader ReadFileHeader(const io::InputFile& file, PagedFile& pages) {
  if (!file.Holds(0, kSignature.size()) || !std::ranges::equal(file.Read(0, kSignature.size()), kSignature)) {
    file.Fail("it is not an E57 file");
  }
  const auto header = io::Load<FileHeader>(file.Read(0, sizeof(FileHeader)).data());
  if (header.majorVersion != 1) file.Fail("E57 version " + std::to_string(header.majorVersion) + " is not supported");
  if (header.pageSize != kPageSize) file.Fail("its page size is not supported");
  if (header.fileLength > file.Size()) file.Fail("the file is cut short");
  // Read for the checksum alone: the header above came from the raw file, unchecked.
  pages.Read(0, sizeof header);
  return header;
}

// Constant fields take no space at all, so the count of records that have no others needs a limit of its own.
uint64_t MaxRecordCount(const Scan& scan) {
  constexpr uint64_t kMaxConstantRecords = 65536;
  const uint64_t packetBits = 8 * (scan.packetsEnd - scan.packetsBegin);
  unsigned recordBits = 0;
  for (const auto& field : scan.fields) recordBits += field ? field->bits : 0;
  // An upper bound, as packet headers count as room too. With 1000 bytes of packets and three
  // fields of 32 bits it is 8000 / 96 = 83 records.
  return recordBits > 0 ? packetBits / recordBits : std::max(packetBits, kMaxConstantRecords);
}

void LocatePackets(PagedFile& pages, Scan& scan) {
  const uint64_t begin = pages.ToLogical(scan.sectionOffset);
  const auto header = io::Load<SectionHeader>(pages.Read(begin, sizeof(SectionHeader)).data());
  constexpr char kDamaged[] = "the header of a scan's points is damaged";
  if (header.id != kPointsSectionId || !pages.Holds(begin, header.length)) pages.Fail(kDamaged);
  scan.packetsEnd = begin + header.length;
  // No data offset means no packets: the extent is empty, which still suits a scan whose fields
  // are all constant.
  scan.packetsBegin = header.dataOffset == 0 ? scan.packetsEnd : pages.ToLogical(header.dataOffset);
  if (scan.packetsBegin < begin + sizeof header || scan.packetsBegin > scan.packetsEnd) pages.Fail(kDamaged);
  if (scan.recordCount > MaxRecordCount(scan)) {
    pages.Fail("a scan declares " + std::to_string(scan.recordCount) + " points, but the file holds fewer");
  }
}

}  // namespace

ScanFile::ScanFile(std::string path) : m_file(std::move(path)) {
  PagedFile pages(m_file);
  const FileHeader header = ReadFileHeader(m_file, pages);
  // The XML bytes last until the next read, so the scans are parsed completely before
  // LocatePackets reads again.
  m_scans = ParseScans(m_file, pages.Read(pages.ToLogical(header.xmlOffset), header.xmlLength));
  uint64_t packetBytes = 0;
  for (Scan& scan : m_scans) {
    if (!scan.HasCartesian() || scan.recordCount == 0) continue;
    LocatePackets(pages, scan);
    packetBytes += scan.packetsEnd - scan.packetsBegin;
    // Sections that share no bytes cannot add up to more than the file, so a larger sum proves an
    // overlap.
    if (packetBytes > pages.Size()) m_file.Fail("the points of its scans overlap");
  }
}

}  // namespace e57
