/*
 * Checks the E57 reader against fixture clouds with listed points and against small files built in
 * memory. OneScan assembles such a file: header, points section, packets, XML, then page
 * checksums. IntegerField writes prototype entries, and BitPacked and DataPacket make the streams
 * that belong to them, one for each field in the same order. WorldPoints goes all the way through
 * ScanFile, ScanReader and the pose, while FirstScan stops at the description of the scan.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>

#include "e57/ScanReader.h"
#include "support/CloudFixtures.h"
#include "support/E57Pages.h"
#include "support/MemoryFile.h"

namespace {

using Bytes = std::vector<uint8_t>;
using io::Store;
using testing::ElementsAre;
using testing::FieldsAre;
using testing::HasSubstr;
using testing::Optional;
using testing::ThrowsMessage;

template <class T>
void Append(Bytes& bytes, T value) {
  bytes.resize(bytes.size() + sizeof value);
  Store(&bytes[bytes.size() - sizeof value], value);
}

// Packs the values without gaps, lowest bit first, and rounds up to whole bytes. With a width of
// 3, the values 1 and 2 give the bits 100 010 in stream order, which is the byte 0x11.
Bytes BitPacked(const std::vector<uint64_t>& values, size_t width) {
  Bytes bytes((values.size() * width + 7) / 8);
  for (size_t bit = 0; bit < values.size() * width; ++bit)
    bytes[bit / 8] |= (values[bit / width] >> bit % width & 1) << bit % 8;
  return bytes;
}

Bytes DataPacket(const std::vector<Bytes>& streams) {
  Bytes packet{1, 0, 0, 0};
  Append<uint16_t>(packet, streams.size());
  for (const Bytes& stream : streams) Append<uint16_t>(packet, stream.size());
  for (const Bytes& stream : streams) packet.insert(packet.end(), stream.begin(), stream.end());
  // Packets are padded to a multiple of 4 bytes, and the header holds the length minus one:
  // streams of 2, 0 and 0 bytes need 4 + 2 + 6 + 2 = 14 bytes, padded to 16, so 15 is stored.
  packet.resize((packet.size() + 3) / 4 * 4);
  Store<uint16_t>(&packet[2], packet.size() - 1);
  return packet;
}

std::string IntegerField(const std::string& name, int64_t minimum, int64_t maximum) {
  return "<" + name + " type='Integer' minimum='" + std::to_string(minimum) + "' maximum='" + std::to_string(maximum) +
         "'/>";
}

// With equal limits a value takes no bits: the streams stay empty and each point gets 4 and 5 from
// the limits.
const std::string kConstantYZ = IntegerField("cartesianY", 4, 4) + IntegerField("cartesianZ", 5, 5);

// A file of one scan; as it stands, of the points (1, 4, 5) and (2, 4, 5).
struct OneScan {
  std::string prototype = IntegerField("cartesianX", 0, 255) + kConstantYZ;
  uint64_t recordCount = 2;
  std::vector<Bytes> packets = {DataPacket({{1, 2}, {}, {}})};
  std::string more;

  Bytes Build() const {
    constexpr size_t kSection = 48, kPackets = 80;
    // Offsets in the file also count the 4 checksum bytes of each page before them, so the first
    // byte of the second page lies at kPageContent + 4. Offsets within the first page, such as 48,
    // stay as they are.
    const auto physical = [](uint64_t offset) { return offset + offset / e57::kPageContent * 4; };
    Bytes content{'A', 'S', 'T', 'M', '-', 'E', '5', '7', 1};
    content.resize(kPackets);
    for (const Bytes& packet : packets) content.insert(content.end(), packet.begin(), packet.end());
    const std::string xml = "<e57Root><data3D><vectorChild>" + more + "<points fileOffset='48' recordCount='" +
                            std::to_string(recordCount) + "'><prototype type='Structure'>" + prototype +
                            "</prototype></points></vectorChild></data3D></e57Root>";
    // This has to come before the XML is appended, while content.size() is still both the XML's
    // offset and the end of the section.
    Store(&content[24], std::array<uint64_t, 3>{physical(content.size()), xml.size(), e57::kPageSize});
    Store(&content[kSection], std::array<uint64_t, 3>{1, content.size() - kSection, kPackets});
    content.insert(content.end(), xml.begin(), xml.end());
    Bytes file(physical(content.size()));
    for (size_t i = 0; i < content.size(); ++i) file[physical(i)] = content[i];
    return WithPageChecksums(file);
  }
};

std::vector<e57::ScanPoint> WorldPoints(const Bytes& bytes) {
  const e57::ScanFile file(MemoryFile(bytes).Path());
  std::vector<e57::ScanPoint> points;
  for (const e57::Scan& scan : file.Scans()) {
    e57::ScanReader reader(file, scan);
    for (auto block = reader.ReadPoints(); !block.empty(); block = reader.ReadPoints()) {
      for (const e57::ScanPoint& point : block) points.emplace_back(point).position = scan.pose.Apply(point.position);
    }
  }
  return points;
}

e57::Scan FirstScan(const Bytes& bytes) { return e57::ScanFile(MemoryFile(bytes).Path()).Scans().at(0); }

double NextListedValue(std::istream& list) {
  std::string word;
  list >> word;
  return word == "-" ? 0 : std::stod(word);
}

TEST(E57, ReadsTheValidPointsThatTheFixturesList) {
  for (const std::string name : {"double_colour16", "float_intensity", "scaled_colour_two_scans"}) {
    std::ifstream list(CloudPath(name + ".xyz"));
    std::string skipped;
    std::getline(list, skipped);
    for (const auto& [position, intensity, color, valid] : WorldPoints(CloudBytes(name + ".e57"))) {
      // The list leaves out invalid points, so they must not use up a line of it.
      if (!valid) continue;
      for (const double value : {position[0], position[1], position[2], intensity, color[0], color[1], color[2]}) {
        ASSERT_NEAR(value, NextListedValue(list), 1e-9) << name;
      }
      std::getline(list, skipped);
    }
    EXPECT_FALSE(list >> skipped) << name << " has more points";
  }
}

TEST(E57, JoinsValuesThatPacketsCutApart) {
  for (const size_t width : {1, 19, 61, 64}) {
    SCOPED_TRACE(width);
    const uint64_t mask = UINT64_MAX >> (64 - width);
    // Limits of -1 and -1 + mask need exactly width bits and bring in a negative value; 64 bits
    // need the whole range of int64_t.
    const int64_t minimum = width == 64 ? INT64_MIN : -1;
    std::vector<uint64_t> values(5000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = i * 0x9E3779B97F4A7C15 & mask;
    const Bytes stream = BitPacked(values, width);

    // All of the intensity comes first, and index and empty packets lie between the data packets.
    OneScan scan{IntegerField("cartesianX", minimum, minimum + mask) + kConstantYZ + IntegerField("intensity", 0, 7),
                 values.size(),
                 {DataPacket({{}, {}, {}, BitPacked(values, 3)}), {0, 0, 7, 0, 9, 9, 9, 9}, {2, 0, 3, 0}}};
    // 333 bytes are 2664 bits, which is 140 values of 19 bits and 4 bits of the next one, so that
    // value continues in the following packet.
    for (size_t at = 0; at < stream.size(); at += 333) {
      scan.packets.push_back(
          DataPacket({Bytes(stream.begin() + at, stream.begin() + std::min(at + 333, stream.size())), {}, {}, {}}));
    }
    const auto points = WorldPoints(scan.Build());
    ASSERT_EQ(points.size(), values.size());
    for (size_t i = 0; i < values.size(); ++i) {
      ASSERT_THAT(points[i].position,
                  ElementsAre(static_cast<double>(static_cast<int64_t>(minimum + values[i])), 4, 5));
      // The intensity was packed with a width of 3, which takes just the low three bits of the
      // same values.
      ASSERT_EQ(points[i].intensity, values[i] & 7);
    }
  }
}

TEST(E57, CountsTheStreamsOfDeeplyNestedFields) {
  // The nested intensity owns the first stream, 9 and 9, but is not the point's own intensity,
  // which stays 0. Leaving it out of the count would give cartesianX the wrong stream. The empty
  // structure has no stream at all.
  OneScan scan{.packets = {DataPacket({{9, 9}, {1, 2}, {}, {}})}};
  std::string opening, closing;
  // At this depth a reader that calls itself for each level would run out of stack.
  for (int depth = 0; depth < 100000; ++depth) opening += "<s type='Structure'>", closing += "</s>";
  scan.prototype = opening + IntegerField("intensity", 0, 255) + closing + "<none type='Structure'/>" + scan.prototype;
  EXPECT_THAT(WorldPoints(scan.Build()).at(1), FieldsAre(ElementsAre(2, 4, 5), 0, ElementsAre(0, 0, 0), true));
}

TEST(E57, MarksPointsWithoutAFinitePositionAsInvalid) {
  Bytes x;
  for (const float value : {NAN, -INFINITY, 1.0f}) Append(x, value);
  const OneScan scan{"<cartesianX type='Float' precision='single'/>" + kConstantYZ, 3, {DataPacket({x, {}, {}})}};
  const auto points = WorldPoints(scan.Build());
  EXPECT_THAT((std::array{points.at(0).valid, points.at(1).valid, points.at(2).valid}),
              ElementsAre(false, false, true));
}

TEST(E57, TakesAbsentLimitsFromTheField) {
  // Red has limits of its own: an empty integer is 0, and 200 * 0.5 + 1 = 101. Green falls back to
  // its field, 2 * 3 = 6, and blue has nothing to fall back to.
  OneScan file{
      .more =
          "<colorLimits><colorRedMinimum type='Integer'/>"
          "<colorRedMaximum type='ScaledInteger' scale='0.5' offset='1'> +200\n</colorRedMaximum></colorLimits>"};
  file.prototype +=
      "<colorRed type='Float'/><colorGreen type='ScaledInteger' minimum='2' maximum='2' scale='3'/>"
      "<colorBlue type='Float'/><intensity type='Float' minimum='-1' maximum='1'/>";
  file.recordCount = 0;
  const e57::Scan scan = FirstScan(file.Build());
  EXPECT_THAT(scan.colorLimits,
              ElementsAre(Optional(FieldsAre(0, 101)), Optional(FieldsAre(6, 6)), testing::IsFalse()));
  EXPECT_THAT(scan.intensityLimits, Optional(FieldsAre(-1, 1)));
}

TEST(E57, ListsAScanWithoutCartesianCoordinatesButGivesNoPoints) {
  const Bytes file = OneScan{.prototype = "<sphericalRange type='Float'/><intensity type='Float'/>"}.Build();
  EXPECT_FALSE(FirstScan(file).HasCartesian());
  EXPECT_TRUE(WorldPoints(file).empty());
}

TEST(E57, ReportsDamage) {
  const auto changed = [](Bytes file, size_t offset, uint8_t value) {
    file[offset] = value;
    return file;
  };
  const Bytes sound = OneScan{}.Build();
  const Bytes fixture = CloudBytes("double_colour16.e57");
  // The version is expected to be reported although its page checksum is out of date, so it has to
  // be checked first. The later header changes get new checksums, or the page error would hide
  // them: byte 39 is the top of the XML length, 48 starts the section header, and 63 is the top of
  // the section length. UINT64_MAX points without any bits must end in an error and not in an
  // endless run.
  const std::pair<Bytes, const char*> cases[] = {
      {CloudBytes("format0.las"), "not an E57 file"},
      {Bytes(fixture.begin(), fixture.end() - 1), "cut short"},
      {changed(fixture, 3000, ~fixture[3000]), "checksum of page 2"},
      {changed(sound, 8, 2), "version 2"},
      {WithPageChecksums(changed(sound, 39, 0x7F)), "beyond the end"},
      {WithPageChecksums(changed(sound, 48, 0)), "header of a scan's points"},
      {WithPageChecksums(changed(sound, 63, 0xFF)), "header of a scan's points"},
      {OneScan{.more = "<open>"}.Build(), "XML section is malformed"},
      {OneScan{.more = "<pose><translation><x>1,5</x></translation></pose>"}.Build(), "\"x\" has a malformed number"},
      {OneScan{.more = "<pose><rotation><w>NaN</w></rotation></pose>"}.Build(), "not finite"},
      {OneScan{.prototype = IntegerField("cartesianX", 1, 0)}.Build(), "minimum above its maximum"},
      {OneScan{.prototype = "<cartesianX type='String'/>"}.Build(), "not a number field"},
      {OneScan{.recordCount = 3}.Build(), "declares 3 points, but the file holds fewer"},
      {OneScan{IntegerField("cartesianX", 0, 0) + kConstantYZ, UINT64_MAX}.Build(), "holds fewer"},
      {OneScan{.packets = {DataPacket({{1, 2}, {}})}}.Build(), "packet"},
      {OneScan{.packets = {changed(DataPacket({{1, 2}, {}, {}}), 6, 200)}}.Build(), "packet"},
      {OneScan{.packets = {{2, 0, 0, 0}}}.Build(), "packet"},
      {OneScan{.packets = {{2, 0, 7, 0}}}.Build(), "packet"},
      {OneScan{.packets = {{3, 0, 3, 0}}}.Build(), "packet"},
  };
  // The unchanged file reads well, so a case built on it fails through its own change.
  EXPECT_EQ(WorldPoints(sound).size(), 2);
  for (const auto& c : cases)
    EXPECT_THAT([&] { WorldPoints(c.first); }, ThrowsMessage<io::ReadError>(HasSubstr(c.second)));
}

}  // namespace
