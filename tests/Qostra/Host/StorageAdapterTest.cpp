/*
 * Checks how the storage adapter turns the parser's records into calls on a host's C table: values
 * into texts, class names into numbers, and meshes into entries that nodes refer to by uuid. The
 * fixture joins one TestHost to one adapter, and the tests send a record and then look at the node
 * or mesh that the host kept. Much of the code concerns the exact text of reals, which has a fixed
 * width and a limit on its length.
 */
#include <gmock/gmock.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Qostra/Host/IfcStorageRef.h"
#include "Qostra/Parser/DriverRecords.h"
#include "Qostra/Parser/GeoData.h"
#include "ZEQKernel/Tessellation.h"
#include "base/Ascii.h"
#include "support/TestHost.h"

namespace Qostra {
namespace {

using namespace testing;
using namespace test_host;

// The triangles wind so that their normals point outwards, and each edge is shared by two of them,
// so the mesh is closed, with a volume of 1/6. The segment repeats one edge, to be carried beside
// the triangles.
std::shared_ptr<ZEQ::Tessellation> UnitTetrahedron() {
  auto mesh = std::make_shared<ZEQ::Tessellation>();
  mesh->faceVertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  mesh->triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  mesh->segments = {{0, 3}};
  return mesh;
}

class StorageAdapter : public Test {
 protected:
  const Node& SendProperties(PropertySetMap sets) {
    // The structure has no id, so its node is kept under the empty one. The flag is false on the
    // first call and true later, when the node exists, so repeated calls in a test update a single
    // node.
    m_storage.UpdateObject(IfcStructure{.propertySets = std::move(sets)}, m_host.nodes.contains(""));
    return m_host[""];
  }

  // Declared before the adapter, which is built from its table.
  TestHost m_host;
  IfcStorageRef m_storage{m_host.storage};
};

TEST_F(StorageAdapter, SendsEveryKindOfValueAsText) {
  // A single text loses its outer spaces but keeps a tab, while texts in a list are left alone.
  // Reals are padded to 33 characters and cut at 39: 1e30 has 31 digits and a point, which leaves
  // room for 7 decimals. A list of reals arrives with its kind but without texts.
  const std::pair<PropertyValue, test_host::Property> cases[] = {
      {{}, {}},
      {std::string("  a \t "), {0, {"a \t"}}},
      {std::string("   "), {0, {""}}},
      {-7, {1, {"-7"}}},
      {-5000000000L, {1, {"-5000000000"}}},
      {1.5, {2, {"               1.5000000000000000"}}},
      {1e30, {2, {"1000000000000000019884624838656.0000000"}}},
      {std::vector<std::string>{" a ", ""}, {4, {" a ", ""}}},
      {std::vector<int>{1, -2}, {7, {"1", "-2"}}},
      {std::vector<int>{}, {7, {}}},
      {false, {8, {"false"}}},
      {LogicalValue::True, {9, {"true"}}},
      {LogicalValue::Unknown, {9, {"unknown"}}},
      {std::vector<double>{1.0}, {10, {}}}};
  for (const auto& [value, expected] : cases) {
    const Node& node = SendProperties({{"key", {.name = "Set", .properties = {{"P", 3851, value}}}}});
    EXPECT_THAT(node.propertySets.at("Set").properties.at("P"), FieldsAre(expected.kind, expected.texts, 3851));
  }
}

// Reals of moderate size take a shorter way to their text than others, which must give the same digits.
TEST_F(StorageAdapter, WritesRealsAsTheCLibraryDoes) {
  // Signs, ties, subnormals, a carry into the units, the ends of the shorter way, whole values, and decimals on
  // either side of the eighth.
  // clang-format off
  const double kEdges[] = {0.0, -0.0, 0.1, -1.0 / 3, 2.5, 1e-17, -1e-20, 5e-324, 0x1p-17, 0x3p-17, -0x1p-18, 0x3p-54,
                           0.99999999999999999, 0x1p53 + 2, 0x1p63 - 1024, 1024 - 0x1p63, 0x1p63, -0x1p63, 1e30,
                           -0x1p126, 3000.0, -1e9, 1e-8, 0x1p-54, 12345678.87654321};
  // clang-format on
  std::vector<double> values(std::begin(kEdges), std::end(kEdges));
  std::uint64_t seed = 12345;
  for (int i = 0; i < 2000; ++i) {
    // A fixed seed and arithmetic that wraps at 64 bits give the same values in every run.
    seed = seed * 6364136223846793005 + 1442695040888963407;
    // The top 53 bits fit a double exactly, which gives a value from 0 up to but not including 1.
    // The next line scales it by a power of two from -70 to 69.
    const double unit = static_cast<double>(seed >> 11) * 0x1p-53;
    values.push_back((i % 2 ? -1 : 1) * std::ldexp(unit, i % 140 - 70));
    values.push_back(std::ldexp(std::round(std::ldexp(unit, 20)), -(i % 40)));  // Few bits, so often a tie.
  }
  PropertyList properties;
  for (std::size_t i = 0; i < values.size(); ++i) properties.Append({std::to_string(i), 0, values[i]});
  // A host may run a job in another rounding mode; the texts stay those of the default one.
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    // The mode is changed only around the sending, so the expected texts below are written in the
    // default one.
    std::fesetround(mode);
    const Node& node = SendProperties({{"key", {.name = "Set", .properties = properties}}});
    std::fesetround(FE_TONEAREST);
    for (std::size_t i = 0; i < values.size(); ++i) {
      char expected[64];
      std::snprintf(expected, sizeof expected, "%33.16f", values[i]);
      const auto& texts = node.propertySets.at("Set").properties.at(std::to_string(i)).texts;
      // Cutting at 39 loses no whole digits here: the longest value, -0x1p126, is a sign and 38
      // digits.
      EXPECT_THAT(texts, ElementsAre(std::string(expected).substr(0, 39))) << values[i] << " in mode " << mode;
    }
  }
}

// The fixed form, cut to 39 characters, would drop whole digits of these; they come in exponent form instead.
TEST_F(StorageAdapter, SendsEveryRealAsATextThatReadsBackAsItself) {
  // Takes texts of up to 33 characters; a longer one would make the unsigned count of spaces wrap
  // round.
  const auto padded = [](std::string text) { return std::string(33 - text.size(), ' ') + text; };
  // The limit is 39 characters before the point, sign included. 1e39 is stored as a number of 39
  // digits and -1e38 as a sign and 38, so both keep the fixed form; -2.5e38 needs 40 and 1e40
  // needs 41, so they change to an exponent.
  const std::pair<double, std::string> cases[] = {{1e30, "1000000000000000019884624838656.0000000"},
                                                  {1e39, "999999999999999939709166371603178586112"},
                                                  {-1e38, "-99999999999999997748809823456034029568"},
                                                  {-2.5e38, padded("-2.5e+38")},
                                                  {1e40, padded("1e+40")},
                                                  {std::nextafter(1e40, 2e40), padded("1.0000000000000002e+40")},
                                                  {1e100, padded("1e+100")},
                                                  {-1.7976931348623157e308, padded("-1.7976931348623157e+308")},
                                                  {5e-324, padded("0.0000000000000000")},
                                                  {-HUGE_VAL, padded("-inf")}};
  PropertyList properties;
  // Each text also serves as the name of its property, so that the value can be found again.
  for (const auto& [value, text] : cases) properties.Append({text, 0, value});
  const Node& node = SendProperties({{"key", {.name = "Set", .properties = properties}}});
  for (const auto& [value, text] : cases) {
    EXPECT_THAT(node.propertySets.at("Set").properties.at(text).texts, ElementsAre(text)) << value;
    // The smallest subnormal shows only zeros in 16 decimals, so it is the one case that does not
    // read back.
    if (value != 5e-324) {
      EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    }
  }
}

TEST_F(StorageAdapter, LeavesOutThePropertiesThatNameTheObject) {
  const PropertyList properties{{"GLOBALID", "a"}, {"ObjectType", "b"}, {"Name", "c"}};
  const Node& node = SendProperties({{"pset_elementinformation", {"Information", "", properties, "IFCWALL"}},
                                     {"Other", {"Other", "", properties, "Unheard of"}}});
  // Names are matched in any case. GLOBALID and ObjectType are dropped from both sets, but Name
  // only from the information set, which is still sent though empty. A class name that is not
  // known gives QOSTRA_TYPE_NONE.
  EXPECT_THAT(node.propertySets.at("Information"), FieldsAre(ZEQ::IfcTypes::IfcWall, IsEmpty()));
  EXPECT_THAT(node.propertySets.at("Other"), FieldsAre(QOSTRA_TYPE_NONE, ElementsAre(Key("Name"))));
}

// The sets of a node are labelled by looking up their class names, in any case, among the catalogue's types. The
// second node finds each number among those that the first one looked up.
TEST_F(StorageAdapter, LabelsEachSetWithTheNumberOfItsClass) {
  PropertySetMap sets;
  // The loop includes UNDEFINED itself, whose name must give its own number. Odd numbers are
  // spelled in lower case.
  for (std::uint32_t number = 0; number <= ZEQ::IfcTypes::UNDEFINED; ++number) {
    const std::string& name = ZEQ::IfcTypes::ToString(static_cast<ZEQ::IfcTypes::Enum>(number));
    const std::string spelling = number % 2 ? base::ToLowerCase(name) : name;
    sets[std::to_string(number)] = {.name = std::to_string(number), .properties = {{"P", "x"}}, .className = spelling};
  }
  for (int node = 0; node < 2; ++node) {
    const auto& sent = SendProperties(sets).propertySets;
    ASSERT_EQ(sent.size(), ZEQ::IfcTypes::UNDEFINED + 1);
    for (const auto& [key, set] : sent) EXPECT_EQ(set.type, std::stoi(key)) << key;
  }
}

TEST_F(StorageAdapter, ANodeFindsItsMeshesUnderTheirUuids) {
  constexpr Placement kStretchedAndMirrored{-2, 0, 0, 10, 0, 3, 0, 20, 0, 0, 4, 30, 0, 0, 0, 1};
  // An empty mesh comes first under the same number. The host must end with two meshes, the
  // tetrahedron and its sub-mesh, so the empty one leaves no extra entry.
  m_storage.UpdateTessellation(7, "owner", std::make_shared<ZEQ::Tessellation>(), false);
  m_storage.UpdateTessellation(7, "owner", UnitTetrahedron(), false);
  m_storage.UpdateSubTessellation(7, 1, "owner", UnitTetrahedron());
  m_storage.UpdateSolid3DObject(
      {.globalId = "model",
       .meshes = {{7, 0, false, {255, 128, 0, 255}, kStretchedAndMirrored}, {7, 1, true, {510, -1, 3, 256}, kIdentity}},
       .attributes = {{"Name", " Pump "}}},
      false);

  const Node& node = m_host["model"];
  EXPECT_EQ(node.className, "Other3DModel");
  EXPECT_EQ(node.name, " Pump ");
  EXPECT_EQ(node.parentGlobalId, std::nullopt);
  EXPECT_THAT(node.itemTypes, Optional(IsEmpty()));
  EXPECT_EQ(m_host.meshes.size(), 2);
  // Colours are packed as red, green, blue, alpha from the highest byte down, with each part
  // limited to 0 to 255: {510, -1, 3, 256} becomes FF, 00, 03, FF.
  EXPECT_THAT(node.meshes, ElementsAre(Field(&PlacedMesh::color, 0xFF8000FF), Field(&PlacedMesh::color, 0xFF0003FF)));
  EXPECT_THAT(node.meshes[0].mesh->segments, ElementsAre(ElementsAre(0, 3)));
  EXPECT_TRUE(IsClosed(node.meshes));
  // The placement scales by -2, 3 and 4, so the volume of 1/6 becomes 4, positive in spite of the
  // mirroring.
  EXPECT_DOUBLE_EQ(Volume({node.meshes[0]}), 2 * 3 * 4 / 6.0);
  // Three right triangles of 1/2 each, and one equilateral triangle with sides of root 2.
  EXPECT_DOUBLE_EQ(Area({node.meshes[1]}), 1.5 + std::sqrt(3) / 2);
  // Along x, 0 to 1 becomes -2x + 10, so 10 to 8; y becomes 20 to 23 and z 30 to 34.
  EXPECT_THAT(Box({node.meshes[0]}), ElementsAre(8, 20, 30, 10, 23, 34));
}

TEST_F(StorageAdapter, AMeshMayBeNamedBeforeItIsSent) {
  m_storage.UpdateObject(IfcElement{.globalId = "early", .meshes = {{8}, {8, 0, true}}}, false);
  m_storage.UpdateTessellation(8, "early", UnitTetrahedron(), false);
  // The uuid is settled when the node first names the mesh, and the mesh sent later must arrive
  // under the same one.
  EXPECT_THAT(m_host.meshes, ElementsAre(Key(m_host["early"].meshes[0].uuid)));
  // This entry is flagged like the sub-mesh in the test above, but no sub-mesh of 8 was sent, so
  // its uuid is empty.
  EXPECT_EQ(m_host["early"].meshes[1].uuid, "");
}

TEST_F(StorageAdapter, SendsNothingWhenThereIsNothingToTell) {
  m_storage.RemoveObjects(ElementMap());
  // A location alone is not enough for a call.
  m_storage.UpdateGeoData({.locationX = 1, .locationY = 2, .locationZ = 3});
  EXPECT_THAT(m_host.job.calls, IsEmpty());
}

}  // namespace
}  // namespace Qostra
