/*
 * Turns the packets of a scan into blocks of points. ReadPoints fills one column per field:
 * TakeField reads packets until that field's queue holds the whole block, then unpacks it. Each
 * data packet feeds the queues of all known fields, so a later field may find its values already
 * waiting. The columns are finally joined into points.
 */
#include "e57/ScanReader.h"

#include <algorithm>
#include <cmath>

#include "io/LittleEndian.h"

namespace e57 {
namespace {

constexpr uint64_t kBlockPoints = 2048;
constexpr char kDamagedPacket[] = "a packet of a scan's points is damaged";

enum PacketType : uint8_t { kIndexPacket, kDataPacket, kEmptyPacket };

struct PacketHeader {
  uint8_t type;
  uint8_t flags;
  uint16_t lengthMinusOne;
};

bool IsFinite(const std::array<double, 3>& position) {
  return std::isfinite(position[0]) && std::isfinite(position[1]) && std::isfinite(position[2]);
}

}  // namespace

ScanReader::ScanReader(const ScanFile& file, const Scan& scan)
    : m_pages(file.Input()),
      m_scan(scan),
      m_nextPacket(scan.packetsBegin),
      m_recordsLeft(scan.HasCartesian() ? scan.recordCount : 0) {
  for (size_t name = 0; name < kFieldNameCount; ++name) {
    if (scan.fields[name]) m_queues[name].emplace(*scan.fields[name]);
  }
}

std::span<const ScanPoint> ScanReader::ReadPoints() {
  // The last block may be shorter: 5000 records come as 2048, 2048 and 904.
  const size_t count = std::min(m_recordsLeft, kBlockPoints);
  for (size_t name = 0; name < kFieldNameCount; ++name) TakeField(static_cast<FieldName>(name), count);
  m_recordsLeft -= count;
  m_points.resize(count);
  for (size_t i = 0; i < count; ++i) {
    ScanPoint& point = m_points[i];
    point.position = {m_columns[kX][i], m_columns[kY][i], m_columns[kZ][i]};
    point.intensity = m_columns[kIntensity][i];
    point.color = {m_columns[kRed][i], m_columns[kGreen][i], m_columns[kBlue][i]};
    // A scan without an invalid state has zeros in that column, so the position alone decides.
    point.valid = m_columns[kInvalidState][i] == 0 && IsFinite(point.position);
  }
  return m_points;
}

void ScanReader::TakeField(FieldName name, size_t count) {
  // New elements are zero, and nothing else writes the column of a field that the scan lacks.
  m_columns[name].resize(count);
  std::optional<FieldQueue>& queue = m_queues[name];
  if (!queue) return;
  while (!queue->Holds(count)) ReadPacket();
  queue->Take(m_columns[name]);
}

void ScanReader::ReadPacket() {
  const uint64_t bytesLeft = m_scan.packetsEnd - m_nextPacket;
  if (bytesLeft < sizeof(PacketHeader)) {
    m_pages.Fail("a scan declares " + std::to_string(m_scan.recordCount) + " points, but the file holds fewer");
  }
  const auto header = io::Load<PacketHeader>(m_pages.Read(m_nextPacket, sizeof(PacketHeader)).data());
  // Computed as int, so a stored 65535 gives 65536 and does not wrap to 0.
  const size_t length = header.lengthMinusOne + 1;
  // A length of at least the header's makes every packet move the position on, so the loop in
  // TakeField must end.
  if (header.type > kEmptyPacket || length < sizeof header || length > bytesLeft) m_pages.Fail(kDamagedPacket);
  // The first read covered the header alone. Append copies the bytes, so the span may die at the
  // next read.
  if (header.type == kDataPacket) QueueStreams(m_pages.Read(m_nextPacket, length).subspan(sizeof header));
  m_nextPacket += length;
}

// After its header a data packet has the number of streams, the length of each, and their bytes.
void ScanReader::QueueStreams(std::span<const uint8_t> packet) {
  const auto number = [packet](size_t index) { return io::Load<uint16_t>(&packet[index * sizeof(uint16_t)]); };
  // Three streams put 2 * (1 + 3) = 8 bytes before the first stream. This size is compared first,
  // so that the count and lengths are read within the packet.
  size_t position = (1 + m_scan.streamCount) * sizeof(uint16_t);
  if (position > packet.size() || number(0) != m_scan.streamCount) m_pages.Fail(kDamagedPacket);
  for (size_t stream = 0; stream < m_scan.streamCount; ++stream) {
    const size_t length = number(1 + stream);
    // Position never exceeds the packet's size here, so the subtraction cannot wrap.
    if (length > packet.size() - position) m_pages.Fail(kDamagedPacket);
    for (std::optional<FieldQueue>& queue : m_queues) {
      if (queue && queue->Stream() == stream) queue->Append(packet.subspan(position, length));
    }
    position += length;
  }
}

}  // namespace e57
