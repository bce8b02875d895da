/*
 * Checks the text side of the kernel: character conversion, number formatting, paths, model format
 * names and hex colors. The tests are independent and mostly compare plain function results, with
 * inputs chosen at the borders where behavior changes. Only the folder test touches the disk, in a
 * folder of its own that it removes again.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "ZEQKernel/ColorGenerator.h"
#include "ZEQKernel/FileUtils.h"
#include "ZEQKernel/ModelFormat.h"
#include "ZEQKernel/TextUtils.h"
#include "ZEQKernel/UidGenerator.h"
#include "base/NumberText.h"
#include "base/ScopeExit.h"

namespace ZEQ {
namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;

TEST(Text, Utf8ConvertsBothWaysAtEveryLength) {
  // The characters sit on both sides of the borders where UTF-8 grows from one byte to two, three
  // and four, and end at the highest code point.
  const std::wstring wide = L"a\x7F\x80\x7FF\x800\xFFFF\x10000\x10FFFF";
  const std::string utf8 = "a\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF";
  int errors = 0;
  EXPECT_EQ(ws2utf(wide, errors), utf8);
  EXPECT_EQ(ss2utf(utf8, errors), wide);
  EXPECT_EQ(errors, 0);
}

TEST(Text, UnconvertibleTextsAreCounted) {
  int errors = 0;
  // One bad character replaces the whole text, including the valid "a". The values are above the
  // Unicode range, a surrogate and a negative number.
  for (const wchar_t c : {0x110000, 0xD800, -23}) EXPECT_EQ(ws2utf(std::wstring{L'a', c}, errors), "UNKNOWN");
  // In order: a cut-off sequence, a lone continuation byte, an overlong form, a wrong second byte,
  // an encoded surrogate, a value above U+10FFFF and an impossible lead byte.
  for (const char* utf8 : {"a\xC3", "\x80", "\xC0\xAF", "\xE2\x28\xA1", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_EQ(ss2utf(utf8, errors), L"UNKNOWN");
  }
  // The counter is added to, not reset, by the calls: 3 wide texts and 7 narrow ones.
  EXPECT_EQ(errors, 10);
}

TEST(Text, ByteConversionsAndCaseKnowOnlyAscii) {
  EXPECT_THAT(WStrArrToStrArr({L"caf\xE9!", L""}), ElementsAre("caf !", ""));
  // The byte is widened as a signed char, so 0xE9 becomes 233 - 256 = -23.
  EXPECT_THAT(StrArrToWStrArr({"a\xE9"}), ElementsAre(std::wstring{L'a', -23}));
  // The characters just before "a" and just after "z" must stay as they are, as must bytes beyond
  // ASCII.
  EXPECT_EQ(ToUpperCase("`aiz{\xE9"), "`AIZ{\xE9");
  EXPECT_EQ(ToLowerCase("@AIZ[\xC9"), "@aiz[\xC9");
  EXPECT_EQ(ToFirstLetterLowerCase("IfcWall"), "ifcWall");
  EXPECT_EQ(ToFirstLetterLowerCase(""), "");
  EXPECT_EQ(FindCaseInsensitive("a stone wall", "WALL"), 8u);
  EXPECT_EQ(FindCaseInsensitive("a", ""), 0u);
  // Unlike std::string::find, an empty text gives no match even for an empty pattern.
  EXPECT_EQ(FindCaseInsensitive("", ""), std::string::npos);
}

TEST(Text, NumbersAreWrittenAsInTheCLocale) {
  EXPECT_EQ(base::GeneralText(1234567.0), "1.23457e+06");
  EXPECT_EQ(base::FixedText(-2.5), "-2.500000");
  // This number has 301 digits before the point, so the result must not be limited by a short
  // buffer.
  EXPECT_EQ(base::FixedText(1e300), std::to_string(1e300));
  EXPECT_EQ(base::ShortestText(0.1f), "0.1");
}

TEST(Paths, SplitAtEitherSeparatorAndAtTheLastPoint) {
  const auto parts = [](const char* path) {
    return std::vector{GetExtension(path), GetFileName(path, true), GetFileName(path, false), GetFilePath(path),
                       GetLastDirectoryFromPath(path)};
  };
  EXPECT_THAT(parts("top/mid\\a.b.IFC"), ElementsAre("IFC", "a.b.IFC", "a.b", "top/mid\\", "mid"));
  EXPECT_THAT(parts("name"), ElementsAre("", "name", "name", "name", "name"));
  // The last point is looked for in the whole path, not just in the file name. Cutting there
  // leaves "/v1", from which the name "v1" and the path "/" follow.
  EXPECT_THAT(parts("/v1.2/name"), ElementsAre("2/name", "name", "v1", "/", "v1.2"));
  EXPECT_THAT(parts(""), testing::Each(""));
}

TEST(Paths, FoldersAreListed) {
  // A new identifier keeps runs apart, and the folder must not exist yet: listing a missing folder
  // gives an empty list.
  const std::string folder = testing::TempDir() + UidGenerator::New();
  EXPECT_FALSE(IsFileExists(folder));
  EXPECT_THAT(ListFilesInFolder(folder), ElementsAre());

  // Creates the outer folder as well. The inner one carries a matching extension to show that
  // directories are left out of the file search.
  std::filesystem::create_directories(folder + "/inner.ifc");
  const base::ScopeExit removeFolder([&] { std::filesystem::remove_all(folder); });
  for (const char* name : {"/a.ifc", "/b.Ifc", "/c.txt"}) std::ofstream file(folder + name);
  EXPECT_TRUE(IsFileExists(folder + "/c.txt"));
  EXPECT_THAT(ListDirsInFolder(folder), UnorderedElementsAre(".", "..", "inner.ifc"));
  EXPECT_THAT(GetFilesOfExtension(folder, "IFC"), UnorderedElementsAre("a.ifc", "b.Ifc"));
}

TEST(ModelFormats, AreFoundByNameAndExtension) {
  EXPECT_EQ(ModelFormat::GetByFileName("a/b.STP"), ModelFormat::STEP);
  EXPECT_EQ(ModelFormat::GetByFileName("b.x_b"), ModelFormat::PARASOLID);
  EXPECT_EQ(ModelFormat::GetByFileName("stp"), ModelFormat::Unknown);
  EXPECT_EQ(ModelFormat::FromString("Internal"), 16u);
  // Format names are matched by case, so "step" is not STEP and gives 17, although file extensions
  // ignore case.
  EXPECT_EQ(ModelFormat::FromString("step"), 17u);
  EXPECT_EQ(ModelFormat::ToString(ModelFormat::Enum{99}), "UNKNOWN");
  EXPECT_THAT(ModelFormat::GetExtensions(ModelFormat::VRML), ElementsAre("wrl", "vrml"));
  EXPECT_THAT(ModelFormat::GetExtensions(ModelFormat::Unknown), ElementsAre());
}

TEST(ModelFormats, SupportFollowsTheAvailableKernels) {
  const auto namesWhere = [](bool (*holds)(ModelFormat::Enum)) {
    std::string names;
    // Runs past the last named format, so numbers without a format must be refused too.
    for (std::uint32_t number = 0; number < 20; ++number) {
      if (holds(ModelFormat::Enum{number})) names += ModelFormat::ToString(ModelFormat::Enum{number}) + " ";
    }
    return names;
  };
  EXPECT_EQ(namesWhere(ModelFormat::IsSupported), "STEP AsciiPointCloud Q7G STL VRML ACIS PARASOLID IGES Internal ");
  EXPECT_EQ(namesWhere(ModelFormat::IsComparable), "STEP Q7G ACIS PARASOLID IGES ");
}

TEST(Colors, AreWrittenAndReadInHex) {
  // Components are padded to two digits but not limited: 256 is 100 in hex and makes the text one
  // digit longer.
  EXPECT_EQ(ColorGenerator::ColorToHex(256, 128, 0), "#1008000");
  EXPECT_EQ(ColorGenerator::ColorToHex(255), "#0000ff");
  EXPECT_THAT(ColorGenerator::New(), testing::MatchesRegex("#[0-9a-f]{6}"));
  const auto read = [](const char* text) {
    // Starting at -1 shows which components were left unwritten when reading stops early; the
    // returned count says how many were read.
    int r = -1, g = -1, b = -1;
    const int count = ColorGenerator::ColorFromHex(text, r, g, b);
    return std::vector{count, r, g, b};
  };
  EXPECT_THAT(read("#FF8000"), ElementsAre(3, 255, 128, 0));
  EXPECT_THAT(read("#0azz"), ElementsAre(1, 10, -1, -1));
  EXPECT_THAT(read("ff8000"), ElementsAre(0, -1, -1, -1));
  EXPECT_THAT(read(""), ElementsAre(0, -1, -1, -1));
}

TEST(Colors, FollowTheHueCircle) {
  const std::tuple<int, int, int, const char*> cases[] = {
      {0, 255, 255, "#ff0000"},   {30, 255, 255, "#ff7f00"},   {90, 255, 255, "#7fff00"},  {120, 300, 255, "#00ff00"},
      {210, 255, 255, "#007fff"}, {-120, 255, 255, "#0000ff"}, {330, 255, 255, "#ff007f"}, {360, 255, 255, "#ff0000"},
      {77, 0, 100, "#646464"},    {77, 255, -5, "#000000"}};
  for (const auto& [hue, saturation, value, expected] : cases) {
    int r = 0, g = 0, b = 0;
    ColorGenerator::ConvertHsvToRgb(hue, saturation, value, r, g, b);
    EXPECT_EQ(ColorGenerator::ColorToHex(r, g, b), expected) << hue;
  }
}

}  // namespace
}  // namespace ZEQ
