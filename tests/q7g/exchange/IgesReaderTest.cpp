/*
 * Writes small IGES files as text, reads them back and compares the solids with areas, centres and
 * colours worked out by hand. A test lists entities, IgesText lays them out in the fixed columns
 * of the format, and Measure passes the text to ReadIges and sums up what comes back. Entities
 * refer to one another by directory line, so an entity's place in its list decides the odd number
 * by which others name it, and inserting one in the middle shifts the references to those after
 * it.
 */
#include <gmock/gmock.h>

#include <cstdio>

#include "q7g/construction/Construction.h"
#include "q7g/exchange/Exchange.h"
#include "q7g/exchange/IgesReader.h"
#include "q7g/meshing/MassProperties.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"
#include "support/KernelShapes.h"
#include "support/ScratchFolder.h"

namespace {

using Math::kPi;
using q7g::exchange::ReadIges;
using testing::HasSubstr;

struct Entity {
  int type;
  // Without the type and the record delimiter; commas and semicolons stand for the file's delimiters.
  std::string parameters;
  int form = 0;
  // Directory line of the transformation entity that applies to this one, or 0 for none.
  int transform = 0;
  // A positive value is one of the format's own colour numbers. A negative one is the negated
  // directory line of a colour entity, so -17 means D17. With 0 the entity names no colour.
  int color = 0;
  // Four pairs of digits, of which the first is 01 for a blanked entity.
  std::string status = "00000000";
};

// The delimiters as the file names them, then product, file and system names, the sizes of numbers, the scale, the
// unit flag and name, and so on. Commas and semicolons stand for the delimiters.
struct Global {
  // Written out as it stands, since Replaced would change the very characters that it declares. An
  // empty value in it means the default, a comma or a semicolon, and then the two characters below
  // must be those defaults.
  std::string delimiters = "1H,,1H;,";
  char delimiter = ',';
  char record = ';';
  std::string unit = "2,2HMM";

  // Commas go first, so a delimiter of ';' would be changed again by the second pass. Characters
  // inside counted strings are changed too, so names in the parameters should hold neither mark.
  std::string Replaced(std::string text) const {
    std::ranges::replace(text, ',', delimiter);
    std::ranges::replace(text, ';', record);
    return text;
  }
  std::string Text() const {
    return delimiters + Replaced("4HTEST,4HTEST,4HTEST,4HTEST,32,38,6,308,15,4HTEST,1.," + unit +
                                 ",1,0.01,15H20261228.120000,1E-07,1000.,4HTEST,,11,0,15H20261228.120000;");
  }
};

template <class... Values>
std::string Printed(const char* format, Values... values) {
  // Room for the longest text printed here, a line of 80 columns with its line break. Anything
  // longer would be cut off without notice.
  char text[128];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// Pads the text to 72 columns, then adds the section letter and a number of seven digits, 80
// columns in all. The format pads but does not cut, so callers must pass at most 72 characters.
std::string Line(const std::string& text, char section, size_t number) {
  return Printed("%-72s%c%07zu\n", text.c_str(), section, number);
}

// Entity i has the directory lines 2i + 1 and 2i + 2. Parameters break between values, as writers do.
std::string IgesText(const std::vector<Entity>& entities, const Global& format = {}) {
  const std::string global = format.Text();
  std::string text = Line("A file written by hand.", 'S', 1), directory, parameters;
  size_t globalLines = 0, parameterLines = 0;
  // The global section is cut at every 72nd column, even in the middle of a value, unlike the
  // parameters below.
  for (size_t at = 0; at < global.size(); at += 72) text += Line(global.substr(at, 72), 'G', ++globalLines);
  for (size_t i = 0; i < entities.size(); ++i) {
    const Entity& entity = entities[i];
    std::string values = format.Replaced(std::to_string(entity.type) + "," + entity.parameters + ";");
    const size_t first = parameterLines + 1;
    while (!values.empty()) {
      size_t length = std::min<size_t>(values.size(), 64);
      // Steps back to the last delimiter within the 64 columns and keeps it on this line. A value
      // must therefore be shorter than 64 characters: without a delimiter to find, the length
      // would come out as 0 and the loop would not advance.
      if (length < values.size()) length = values.find_last_of(format.delimiter, length - 1) + 1;
      // Columns 65 to 72 of a parameter line point back to the directory line of its entity.
      parameters += Line(Printed("%-64s%8zu", values.substr(0, length).c_str(), 2 * i + 1), 'P', ++parameterLines);
      values.erase(0, length);
    }
    // Nine fields of eight columns. The second is the entity's first parameter line, which is why
    // the parameters are laid out before this line is made.
    directory += Line(Printed("%8d%8zu%8d%8d%8d%8d%8d%8d%8s", entity.type, first, 0, 0, 0, 0, entity.transform, 0,
                              entity.status.c_str()),
                      'D', 2 * i + 1);
    // The fourth field is the number of parameter lines just written: with first at 5 and
    // parameterLines at 7, it is 3.
    directory +=
        Line(Printed("%8d%8d%8d%8zu%8d", entity.type, 0, entity.color, parameterLines + 1 - first, entity.form), 'D',
             2 * i + 2);
  }
  text += directory + parameters;
  // The last line repeats the length of each section. The directory has two lines for each entity.
  return text + Line(Printed("S%07dG%07zuD%07zuP%07zu", 1, globalLines, 2 * entities.size(), parameterLines), 'T', 1);
}

struct Measures {
  size_t solids = 0;
  double area = 0;
  MbCartPoint3D centre;
  std::vector<uint32_t> colors;
};

// Adds up the shells of all items. Each item must be a solid, as its shell is used without a
// check.
Measures Measure(const std::string& text) {
  Measures measures;
  for (const SPtr<MbItem>& item : ReadIges(text)) {
    const MbFaceShell& shell = *ItemAs<MbSolid>(item.get())->GetShell();
    const InertiaProperties properties = MeasureShell(shell);
    // A running mean weighted by area. At the first solid the old area is 0, so the default centre
    // has no weight; the area must be added only afterwards.
    measures.centre =
        ToPoint((ToVector(measures.centre) * measures.area + ToVector(properties.centre) * properties.area) /
                (measures.area + properties.area));
    measures.area += properties.area;
    ++measures.solids;
    for (const SPtr<MbFace>& face : shell.GetFaces()) measures.colors.push_back(face->GetColor());
  }
  return measures;
}

// A square of 2 by 3, in the plane z = 0, bounded by a chain of lines. It is entity 6, at D11.
std::vector<Entity> Rectangle() {
  // The composite curve at D9 lists the lines D1 to D7, and the plane names D9 as its boundary.
  // Entities that a test appends start at D13.
  return {{110, "0.,0.,0.,2.,0.,0."}, {110, "2.,0.,0.,2.,3.,0."}, {110, "2.,3.,0.,0.,3.,0."},
          {110, "0.,3.,0.,0.,0.,0."}, {102, "4,1,3,5,7"},         {108, "0.,0.,1.,0.,9,0.,0.,0.,0.", 1}};
}

std::vector<Entity> With(std::vector<Entity> entities, const std::vector<Entity>& more) {
  entities.insert(entities.end(), more.begin(), more.end());
  return entities;
}

// The point D1, the direction D3 and the plane D5 through them.
const std::vector<Entity> kPlane = {{116, "0.,0.,0."}, {123, "0.,0.,1."}, {190, "1,3"}};

TEST(IgesReader, EntityFamiliesGiveTheirFaces) {
  // The expected areas follow from plain geometry. The conic 4x² + 9y² = 36 has half axes 3 and 2,
  // hence 6π. The cubic spline is x = 2u, y = u² - u, which adds 1/3 below a triangle of area 2.
  // The subfigure's rectangle of 6 counts once at scale 1 and once at scale 2, so 6 + 24 = 30,
  // while the blanked instance and the definition itself add nothing.
  const std::tuple<const char*, std::vector<Entity>, double> cases[] = {
      {"a plane bounded by lines", Rectangle(), 6},
      {"a trimmed plane with a hole",
       With(kPlane, {{100, "0.,0.,0.,2.,0.,2.,0."},
                     {142, "0,5,0,7,2"},
                     {100, "0.,0.,0.,1.,0.,1.,0."},
                     {142, "0,5,0,11,2"},
                     {144, "5,1,1,9,13"}}),
       3 * kPi},
      {"an ellipse", {{104, "4.,0.,9.,0.,0.,-36.,0.,3.,0.,3.,0.", 1}, {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}}, 6 * kPi},
      {"an ellipse of a file that gives conics no form",
       {{104, "4.,0.,9.,0.,0.,-36.,0.,3.,0.,3.,0."}, {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}},
       6 * kPi},
      {"a parabola and a line",
       {{104, "1.,0.,0.,0.,-1.,0.,0.,-1.,1.,1.,1.", 3},
        {110, "1.,1.,0.,-1.,1.,0."},
        {102, "2,1,3"},
        {108, "0.,0.,1.,0.,5,0.,0.,0.,0.", 1}},
       4.0 / 3},
      {"a closed polyline",
       {{106, "2,4,0.,0.,0.,4.,0.,0.,0.,3.,0.,0.,0.,0.", 12}, {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}},
       6},
      {"a cubic spline with two lines",
       {{112, "3,2,3,1,0.,1.,0.,2.,0.,0.,0.,-1.,1.,0.,0.,0.,0.,0.,2.,2.,0.,0.,0.,1.,2.,0.,0.,0.,0.,0."},
        {110, "2.,0.,0.,1.,2.,0."},
        {110, "1.,2.,0.,0.,0.,0."},
        {102, "3,1,3,5"},
        {108, "0.,0.,1.,0.,7,0.,0.,0.,0.", 1}},
       7.0 / 3},
      {"a spline square",
       {{126,
         "4,1,0,0,1,0,0.,0.,1.,2.,3.,4.,4.,1.,1.,1.,1.,1.,0.,0.,0.,1.,0.,0.,1.,1.,0.,0.,1.,0.,0.,0.,0.,0.,4.,0.,0.,1."},
        {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}},
       1},
      {"a spline surface within its own bounds",
       {{128,
         "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,1.,0.,1."},
        {144, "1,0,0,0"}},
       200},
      {"a spline surface with a hole and no outer bound",
       {{128,
         "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,1.,0.,1."},
        {100, "0.,5.,5.,7.,5.,7.,5."},
        {142, "0,1,0,3,2"},
        {144, "1,0,1,0,5"}},
       200 - 4 * kPi},
      {"an offset spline surface",
       {{128,
         "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,1.,0.,1."},
        {140, "0.,0.,1.,5.,1"}},
       200},
      {"a ruled surface", {{110, "0.,0.,0.,4.,0.,0."}, {110, "0.,0.,5.,4.,0.,5."}, {118, "1,3,0,0"}}, 20},
      {"half a surface of revolution",
       {{110, "0.,0.,0.,0.,0.,1."}, {110, "2.,0.,0.,2.,0.,3."}, {120, "1,3,0.,3.14159265358979"}},
       6 * kPi},
      {"a tabulated cylinder", {{100, "0.,0.,0.,1.,0.,1.,0."}, {122, "1,1.,0.,4."}}, 8 * kPi},
      {"a sphere", {{116, "0.,0.,0."}, {196, "1,2."}}, 16 * kPi},
      {"a torus", With(kPlane, {{198, "1,3,3.,1."}}), 12 * kPi * kPi},
      {"a surface bounded in space",
       With(kPlane, {{100, "0.,0.,0.,2.,0.,2.,0."}, {141, "0,0,5,1,7,1,0"}, {143, "0,5,1,9"}}), 4 * kPi},
      {"instances of a subfigure, one of them blanked",
       With(Rectangle(), {{308, "0,4HSIDE,1,11"},
                          {408, "13,0.,0.,0.,1."},
                          {408, "13,100.,0.,0.,2."},
                          {408, "13,0.,100.,0.,1.", 0, 0, 0, "01000000"}}),
       30},
      {"instances whose trailing place and scale are omitted",
       With(Rectangle(), {{308, "0,4HSIDE,1,11"}, {408, "13"}, {408, "13,100."}}), 12},
      {"a face of a spline surface with a hole and no outer loop",
       {{128,
         "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,1.,0.,1."},
        {100, "0.,5.,5.,7.,5.,7.,5."},
        {502, "1,7.,5.,0."},
        {504, "1,3,5,1,5,1"},
        {508, "1,0,7,1,1,0"},
        {510, "1,1,0,9"}},
       200 - 4 * kPi},
  };
  for (const auto& [name, entities, area] : cases) {
    // The tolerance is relative, as the areas range from 1 to about 200.
    EXPECT_NEAR(Measure(IgesText(entities)).area, area, 1e-3 * area) << name;
  }
}

TEST(IgesReader, GlobalSectionGivesDelimitersAndUnit) {
  // Areas grow with the square of the unit, so inches give 25.4². The flag decides over the name:
  // flag 4 means feet, 304.8 mm, although the name beside it says YARD. Flag 3 leaves the unit to
  // the name, here CM. The delimiter texts cover both marks named, both left out, and either one
  // left out.
  const std::pair<Global, double> globals[] = {
      {{}, 1},
      {{",,", ',', ';', "1,4HINCH"}, 25.4 * 25.4},
      {{"1H//1H:/", '/', ':', "6,1HM"}, 1e6},
      {{"1H///", '/', ';', "3,2HCM"}, 100},
      {{",1H!,", ',', '!', "4,4HYARD"}, 304.8 * 304.8},
      {{"1H,,,", ',', ';', "9,6HMICRON"}, 1e-6},
  };
  for (const auto& [global, squareMillimetres] : globals) {
    EXPECT_NEAR(Measure(IgesText(Rectangle(), global)).area, 6 * squareMillimetres, 1e-9 * squareMillimetres)
        << global.Text();
  }
}

// Faces share the edges that the file's edge lists share.
TEST(IgesReader, SolidOfOurWriterIsClosed) {
  const ScratchFolder folder;
  MbModel model;
  model.AddItem(BoxSolid({}, {1, 2, 3}));
  ASSERT_EQ(q7g::ExportIntoFile(model, folder.Path("box.igs")), cnv_Success);
  const q7g::exchange::Items items = ReadIges(folder.Read("box.igs"));
  // Stops the test here if the count is wrong, since items[0] is used next.
  ASSERT_EQ(items.size(), 1u);
  const MbFaceShell& shell = *ItemAs<MbSolid>(items[0].get())->GetShell();
  EXPECT_TRUE(shell.IsClosed());
  EXPECT_EQ(shell.GetFacesCount(), 6u);
  EXPECT_NEAR(MeasureShell(shell).volume, 6, 1e-9);
}

TEST(IgesReader, OffsetSurfaceLiesAlongTheNormalOfItsBasis) {
  // The basis is flat, with u along x and v along y, so its normal is +z. An offset of 5 moves the
  // centre to z = 5 and leaves the area at 10 · 20.
  const Measures measures = Measure(IgesText(
      {{128,
        "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,1.,0.,1."},
       {140, "0.,0.,1.,5.,1"}}));
  EXPECT_NEAR(measures.area, 200, 1e-6);
  EXPECT_NEAR(measures.centre.z, 5, 1e-6);
}

// Each transformation applies before the one that it points to.
TEST(IgesReader, TransformationsChain) {
  std::vector<Entity> entities = Rectangle();
  // Must come before the entities are appended, while back() is still the face at D11.
  entities.back().transform = 13;
  entities.push_back({124, "1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.", 0, 15});
  entities.push_back({124, "0.,-1.,0.,0.,1.,0.,0.,0.,0.,0.,1.,0."});
  // The centre (1, 1.5) is first moved by 10 along x to (11, 1.5), then turned by a right angle to
  // (-1.5, 11). The other order would give (8.5, 1).
  const MbCartPoint3D centre = Measure(IgesText(entities)).centre;
  EXPECT_NEAR(centre.x, -1.5, 1e-9);
  EXPECT_NEAR(centre.y, 11, 1e-9);
}

// A face's own colour holds over that of its group.
TEST(IgesReader, FacesTakeTheirOwnColourOrTheirGroupsColour) {
  std::vector<Entity> entities = Rectangle();
  // Points to the colour entity at D17, which is appended last.
  entities.back().color = -17;
  entities.push_back({108, "0.,0.,1.,0.,9,0.,0.,0.,0.", 1});
  // The group at D15 holds both faces and has colour number 3, green. The face at D13 names no
  // colour and so takes it.
  entities.push_back({402, "2,11,13", 1, 0, 3});
  entities.push_back({314, "100.,0.,0."});
  const Measures measures = Measure(IgesText(entities));
  EXPECT_EQ(measures.solids, 1u);
  // Red is in the lowest byte, so 100 percent red reads as 0x0000FF.
  EXPECT_THAT(measures.colors, testing::ElementsAre(0x0000FFu, 0x00FF00u));
}

TEST(IgesReader, DamagedOrEndlessEntitiesAreRefused) {
  // Returns the message of the refusal, or "read" if there was none, which contains none of the
  // expected texts. An exception of another type would leave the lambda and fail the test.
  const auto reasonFor = [](const std::vector<Entity>& entities, const Global& global = {}) {
    try {
      ReadIges(IgesText(entities, global));
    } catch (const q7g::exchange::FormatError& error) {
      return std::string(error.what());
    }
    return std::string("read");
  };
  std::vector<Entity> transformedInCircles = Rectangle();
  transformedInCircles.back().transform = 13;
  // This transformation is itself D13, so it points to itself.
  transformedInCircles.push_back({124, "1.,0.,0.,10.,0.,1.,0.,0.,0.,0.,1.,0.", 0, 13});
  std::vector<Entity> unscaled = Rectangle();
  unscaled.back().transform = 13;
  unscaled.push_back({124, "0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0.,0."});
  std::vector<Entity> magnified = Rectangle();
  magnified.back().transform = 13;
  // The two factors of 1E9 multiply to 1E18 along the chain.
  magnified.push_back({124, "1.E9,0.,0.,0.,0.,1.E9,0.,0.,0.,0.,1.E9,0.", 0, 15});
  magnified.push_back({124, "1.E9,0.,0.,0.,0.,1.E9,0.,0.,0.,0.,1.E9,0."});
  // In the first case D1 lists D3, which lists itself, so D3 is the one named. The conic 4x² + 9y²
  // = -36 has no real points, and the spline's knots 0, 1, 0, 1 go down. The trimming circle has a
  // radius of about 12 in a parameter range from 0 to 1. The last file names the comma as both
  // delimiters.
  const std::tuple<std::string, const char*> reasons[] = {
      {reasonFor({{402, "1,3", 1}, {402, "1,3", 1}}), "D3 refers to itself, or nests too deeply"},
      {reasonFor(magnified), "beyond measure"},
      {reasonFor({{102, "1,1"}, {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}}), "D1 refers to itself, or nests too deeply"},
      {reasonFor(transformedInCircles), "refers to itself, or nests too deeply"},
      {reasonFor({{104, "4.,0.,9.,0.,0.,36.,0.,3.,0.,3.,0.", 1}, {108, "0.,0.,1.,0.,1,0.,0.,0.,0.", 1}}),
       "D1 is damaged"},
      {reasonFor({{126, "1,1,0,0,1,0,0.,1.,0.,1.,1.,1.,0.,0.,0.,1.,0.,0.,0.,1.,0.,0.,1."}}), "D1 is damaged"},
      {reasonFor(unscaled), "D13 has no scale"},
      {reasonFor({{128,
                   "1,1,1,1,0,0,1,0,0,0.,0.,1.,1.,0.,0.,1.,1.,1.,1.,1.,1.,0.,0.,0.,10.,0.,0.,0.,20.,0.,10.,20.,0.,0.,"
                   "1.,0.,1."},
                  {100, "0.,0.5,12.5,0.65,0.5,0.65,0.5"},
                  {142, "0,1,3,0,1"},
                  {144, "1,1,0,5"}}),
       "D5 has a curve outside its surface"},
      {reasonFor(Rectangle(), {"1H,,1H,,"}), "unusable delimiters"},
  };
  for (const auto& [reason, expected] : reasons) EXPECT_THAT(reason, HasSubstr(expected));
}

}  // namespace
