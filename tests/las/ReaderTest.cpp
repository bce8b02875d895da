/*
 * Runs the LAS and LAZ reader over fixture clouds held as byte vectors, which the tests patch at
 * fixed header offsets before wrapping them in a MemoryFile. Compressed clouds must give the same
 * record bytes as their plain counterparts, with or without a usable chunk table. Hand-written
 * records pin down how packed fields become a Point. The last tests damage a file in one place and
 * expect a ReadError whose message names the trouble.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "io/LittleEndian.h"
#include "las/Reader.h"
#include "support/CloudFixtures.h"
#include "support/MemoryFile.h"

namespace {

using Bytes = std::vector<uint8_t>;
using io::Load;
using io::Store;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

// Byte positions in the LAS header. The point count exists twice, as 32 bits at 107 and as 64 bits
// at 247; the tests patch the wide one for format 6 and the narrow one for the older formats.
constexpr size_t kPointDataAt = 96, kRecordCountAt = 100, kFormatAt = 104, kRecordLengthAt = 105, kCountAt = 107,
                 kScaleAt = 131, kBoundsAt = 179, kExtendedRecordsAt = 235, kExtendedCountAt = 243, kLongCountAt = 247;

size_t PointData(const Bytes& file) { return Load<uint32_t>(&file[kPointDataAt]); }
// Meaningful for compressed files only, where the point data opens with the 64-bit file offset of
// the chunk table. In a plain file these bytes belong to the first point.
size_t ChunkTable(const Bytes& file) { return Load<uint64_t>(&file[PointData(file)]); }
Bytes StoredRecords(const Bytes& file) { return {file.begin() + PointData(file), file.end()}; }

// The text must occur in the file. The pointer goes into the vector, so it must be used before the
// file is resized.
uint8_t* UserId(Bytes& file, std::string_view userId) { return &*std::ranges::search(file, userId).begin(); }
// The user id starts 2 bytes into a 54-byte record header, so 52 bytes further on lies the first
// byte of the record's content.
uint8_t* CompressionRecord(Bytes& file) { return UserId(file, "laszip encoded") + 52; }

Bytes ReadRecords(const Bytes& bytes) {
  const MemoryFile file(bytes);
  las::Reader reader(file.Path());
  Bytes records;
  // An empty block marks the end of the points. Damage in a later block therefore shows up only
  // because the loop reads on to that end.
  for (auto block = reader.ReadRecords(); !block.empty(); block = reader.ReadRecords()) {
    records.insert(records.end(), block.begin(), block.end());
  }
  return records;
}

las::Header HeaderOf(const Bytes& bytes) { return las::Reader(MemoryFile(bytes).Path()).GetHeader(); }

// The point's extra bytes are gone on return.
las::Point WithFirstRecord(const std::string& name, const Bytes& record) {
  Bytes bytes = CloudBytes(name);
  // Overwrites as many bytes as the given record has, so the header and the other points stay
  // valid and only the first point differs.
  std::ranges::copy(record, &bytes[PointData(bytes)]);
  return las::Reader(MemoryFile(bytes).Path()).ReadPoints().front();
}

TEST(Laz, DecodesToTheRecordsOfThePlainFile) {
  for (const std::string name : {"format0", "format1", "format2", "format3", "format3_v1", "format3_v1_pointwise",
                                 "format4", "format5", "format6", "format7", "format7_v4", "format7_variable"}) {
    // The part before the underscore names the plain file, so format7_v4.laz is checked against
    // format7.las. A name without an underscore is used whole.
    const Bytes plain = CloudBytes(name.substr(0, name.find('_')) + ".las");
    EXPECT_EQ(ReadRecords(CloudBytes(name + ".laz")), StoredRecords(plain)) << name;
  }
}

TEST(Laz, ReadsFixedChunksWithoutTheirTable) {
  for (const std::string name : {"format3", "format7"}) {
    Bytes file = CloudBytes(name + ".laz");
    const Bytes expected = StoredRecords(CloudBytes(name + ".las"));
    // Chunks of a fixed size can be found by decoding one after the other, so the points must
    // survive the loss of the table.
    file.resize(ChunkTable(file));
    EXPECT_EQ(ReadRecords(file), expected) << name << " cut off";
    // An offset that points back at its own place stands for a table that was never written. The
    // table is still cut off here, so the reader cannot find it by other means.
    Store<uint64_t>(&file[PointData(file)], PointData(file));
    EXPECT_EQ(ReadRecords(file), expected) << name << " never written";
  }
}

TEST(Laz, FindsTheTableOffsetAtTheEndOfTheFile) {
  Bytes file = CloudBytes("format7_variable.laz");
  file.resize(file.size() + 8);
  Store<uint64_t>(&file[file.size() - 8], ChunkTable(file));
  // With -1 in the usual place, the reader has to take the offset from the last eight bytes of the
  // file. The chunks vary in size here, so it cannot do without the table.
  Store<int64_t>(&file[PointData(file)], -1);
  EXPECT_EQ(ReadRecords(file), StoredRecords(CloudBytes("format7.las")));
}

TEST(Las, ReadsEveryRecordOfAFileOfManyBlocks) {
  Bytes file = CloudBytes("format3.las");
  const Bytes records = StoredRecords(file);
  // Starts at 1 because the file already holds the first copy, which makes 30 times 330 points.
  // The records were copied out beforehand, since inserting a vector's own range into itself is
  // not allowed.
  for (int copy = 1; copy < 30; ++copy) file.insert(file.end(), records.begin(), records.end());
  Store<uint32_t>(&file[kCountAt], 30 * 330);
  EXPECT_EQ(ReadRecords(file), StoredRecords(file));
}

TEST(Las, GivesCoordinatesAndColoursInEveryLayout) {
  const struct {
    const char* name;
    double meanX;
    unsigned blueSum;
  } cases[] = {{"format2.laz", 467.22780730897011, 28447},
               {"format3.las", 511993.16348484851, 53536},
               {"format5.laz", 511428.0509090909, 55289},
               {"format7.las", 511962.14196749998, 44639}};
  for (const auto& expected : cases) {
    las::Reader reader(CloudPath(expected.name));
    double sumX = 0;
    unsigned blueSum = 0;
    for (const las::Point& point : reader.ReadPoints()) {
      sumX += las::Coordinates(reader.GetHeader(), point)[0];
      // Some clouds store colours in 16 bits and others only in the low 8. A point with any
      // channel above 255 is taken as 16-bit and reduced to its high byte, so the sums are
      // comparable.
      blueSum += point.rgb[2] >> (std::ranges::max(point.rgb) > 255 ? 8 : 0);
    }
    EXPECT_NEAR(sumX / reader.GetHeader().pointCount, expected.meanX, 1e-6) << expected.name;
    EXPECT_EQ(blueSum, expected.blueSum) << expected.name;
  }
}

TEST(Las, UnpacksTheFieldsOfAShortRecord) {
  // The byte 0b11'011'010 holds return 2 of 3 under two further bits, and 0b101'00110 holds class
  // 6 under three flags; the upper bits must not leak into the values. 251 is -5 as a signed byte,
  // {2, 1} is 258, and the last eight bytes are the double 1.5.
  const las::Point point = WithFirstRecord(
      "format1.las", {1, 0, 0, 0, 254, 255, 255,  255, 3, 0, 0, 0, 0, 1, 0b11'011'010, 0b101'00110, 251, 9, 2, 1,  //
                      0, 0, 0, 0, 0,   0,   0xF8, 0x3F});
  EXPECT_THAT(point, testing::FieldsAre(ElementsAre(1, -2, 3), 256, 2, 3, 6, 0, -5, 9, 0, 258, ElementsAre(0, 0, 0),
                                        1.5, testing::_));
}

TEST(Las, NarrowsTheFieldsOfAnExtendedRecord) {
  const struct {
    // The low half of returns is the return number and the high half the count. Where the count
    // exceeds 7, as in 0xC9 (9 of 12), it becomes 7 and the number 6, since 7 is kept for the last
    // return, as 0xCC (12 of 12) shows. Classes above 31 do not fit in five bits and become 0.
    uint8_t returns, classification, narrowNumber, narrowCount, narrowClass;
  } cases[] = {{0x32, 31, 2, 3, 31}, {0xC5, 32, 5, 7, 0}, {0xC9, 200, 6, 7, 0}, {0xCC, 2, 7, 7, 2}, {0x39, 2, 1, 3, 2}};
  for (const auto& c : cases) {
    const las::Point point = WithFirstRecord(
        "format6.las",
        {1, 0, 0, 0, 2, 0, 0,    0,   3, 0, 0, 0, 7, 0, c.returns, 0xF5, c.classification, 9, 0, 255, 2, 1,  //
         0, 0, 0, 0, 0, 0, 0xF8, 0x3F});
    EXPECT_THAT(point, testing::FieldsAre(ElementsAre(1, 2, 3), 7, c.narrowNumber, c.narrowCount, c.narrowClass, 5, 0,
                                          9, -256, 258, ElementsAre(0, 0, 0), 1.5, testing::_));
  }
}

TEST(Las, TakesExtraBytesDescriptorsOnlyFromTheStandardRecord) {
  Bytes file = CloudBytes("format7.las");
  // An absurd record count must neither fail the header nor hide the descriptors that are there.
  Store<uint32_t>(&file[kRecordCountAt], UINT32_MAX);
  const las::Header header = HeaderOf(file);
  EXPECT_EQ(header.extraByteCount, 7);
  ASSERT_EQ(header.extraBytesDescriptors.size(), 3);
  EXPECT_THAT(header.extraBytesDescriptors[0], testing::FieldsAre("amplitude", 3, 0));

  *UserId(file, "LASF_Spec") = 'X';
  EXPECT_TRUE(HeaderOf(file).extraBytesDescriptors.empty());
}

TEST(Las, ReadsExtendedRecordsAndNeverTakesThemForPoints) {
  Bytes file = CloudBytes("format6.las");
  const size_t record = file.size();
  // Room for a 60-byte record header and two descriptors of 192 bytes less one byte. The second
  // descriptor is incomplete, so only one may be reported.
  file.resize(record + 60 + 2 * 192 - 1);
  std::ranges::copy(std::string_view("LASF_Spec"), &file[record + 2]);
  Store<uint16_t>(&file[record + 18], 4);
  Store<uint64_t>(&file[record + 20], 2 * 192 - 1);
  // Fills the type, the options and the 32-byte name of the descriptor and runs on past the name.
  // With no terminating zero, the name must still end after 32 characters.
  std::fill_n(&file[record + 60 + 2], 40, 'n');
  Store<uint64_t>(&file[kExtendedRecordsAt], record);
  Store<uint32_t>(&file[kExtendedCountAt], 1);
  EXPECT_THAT(HeaderOf(file).extraBytesDescriptors, ElementsAre(testing::FieldsAre(std::string(32, 'n'), 'n', 'n')));

  // The extended record is long enough to pass for a 331st point, so the count must be checked
  // against where that record starts and not against the file size.
  Store<uint64_t>(&file[kLongCountAt], 331);
  EXPECT_THAT([&] { HeaderOf(file); }, ThrowsMessage<io::ReadError>(HasSubstr("holds only 330")));
}

TEST(Las, OpensAnUnsupportedFormatButRefusesItsPoints) {
  Bytes file = CloudBytes("format7.las");
  // The header alone must still open, so the refusal has to wait until points are asked for.
  file[kFormatAt] = 8;
  EXPECT_EQ(HeaderOf(file).pointFormat, 8);
  EXPECT_THAT([&] { ReadRecords(file); }, ThrowsMessage<io::ReadError>(HasSubstr("point format 8 is not supported")));
}

TEST(Las, NamesAPathThatCannotBeRead) {
  EXPECT_THAT([] { las::Reader("no/such.las"); }, ThrowsMessage<io::ReadError>(HasSubstr("\"no/such.las\": No such")));
  EXPECT_THAT([] { las::Reader(QOSTRA_TEST_DATA); }, ThrowsMessage<io::ReadError>(HasSubstr("not a regular file")));
}

TEST(Las, ReportsDamage) {
  const struct {
    const char* name;
    // Works on a fresh copy of the fixture and should leave everything else consistent, so that
    // only the intended check can fail. Turning format 0 into 2, for example, also sets the record
    // length to 26, which fits format 2, and leaves the compression items as the only mismatch.
    std::function<void(Bytes&)> damage;
    // Part of the expected text, chosen to tell neighbouring checks apart: 401 and 360 points both
    // exceed the 330 present, yet are reported differently.
    const char* message;
  } cases[] = {
      {"format0.las", [](Bytes& f) { f.clear(); }, "not a LAS or LAZ file"},
      {"format0.las", [](Bytes& f) { f.resize(200); }, "header is cut short"},
      {"format0.las", [](Bytes& f) { f.pop_back(); }, "declares 330 points, but the file holds only 329"},
      {"format0.las", [](Bytes& f) { Store(&f[kScaleAt + 8], 0.0); }, "scale factor"},
      {"format0.las", [](Bytes& f) { Store<double>(&f[kScaleAt], NAN); }, "scale factor"},
      {"format0.las", [](Bytes& f) { Store<double>(&f[kBoundsAt], INFINITY); }, "bounds"},
      {"format0.las", [](Bytes& f) { Store<uint32_t>(&f[kPointDataAt], 100); }, "inside the LAS header"},
      {"format1.las", [](Bytes& f) { Store<uint16_t>(&f[kRecordLengthAt], 27); }, "too short for their format"},
      {"format0.las", [](Bytes& f) { f[kFormatAt] |= 0x80; }, "compression is missing"},
      {"format6.las", [](Bytes& f) { Store(&f[kLongCountAt], UINT64_MAX); }, "holds only 330"},
      {"format0.laz", [](Bytes& f) { f[kFormatAt] |= 2, f[kRecordLengthAt] = 26; }, "does not match the point format"},
      {"format0.laz", [](Bytes& f) { CompressionRecord(f)[0] = 4; }, "compression is not supported"},
      {"format0.laz", [](Bytes& f) { CompressionRecord(f)[38] = 3; }, "item version 3"},
      {"format0.laz", [](Bytes& f) { Store<uint32_t>(&f[kCountAt], 401); }, "holds fewer"},
      {"format0.laz", [](Bytes& f) { Store<uint32_t>(&f[kCountAt], 360); }, "damaged"},
      {"format0.laz", [](Bytes& f) { Store(&f[ChunkTable(f) + 4], UINT32_MAX); }, "chunk table is damaged"},
      {"format3.laz", [](Bytes& f) { f[PointData(f) + 200] ^= 0x55; }, "damaged"},
      {"format3.laz", [](Bytes& f) { f.resize(ChunkTable(f) - 1); }, "cut short"},
      {"format3_v1_pointwise.laz", [](Bytes& f) { f.pop_back(); }, "cut short"},
      {"format3_v1_pointwise.laz", [](Bytes& f) { Store(&f[kCountAt], UINT32_MAX); }, "holds fewer"},
      {"format6.laz", [](Bytes& f) { Store<uint64_t>(&f[kLongCountAt], 331); }, "declared number of points"},
      {"format6.laz", [](Bytes& f) { f[PointData(f) + 100] ^= 0x55; }, "damaged"},
      {"format7.laz", [](Bytes& f) { f.resize(ChunkTable(f) - 1); }, "cut short"},
      {"format7_variable.laz", [](Bytes& f) { f.resize(ChunkTable(f)); }, "chunk table is missing"},
  };
  for (const auto& c : cases) {
    Bytes file = CloudBytes(c.name);
    c.damage(file);
    // Reads all records and not just the header, because much of the damage comes to light only
    // while points are decoded.
    EXPECT_THAT([&] { ReadRecords(file); }, ThrowsMessage<io::ReadError>(HasSubstr(c.message))) << c.name;
  }
}

}  // namespace
