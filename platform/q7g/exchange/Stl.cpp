/*
 * Reads and writes triangle meshes as STL, in its binary and its text form. ReadStl tells the
 * forms apart by the announced size and the first word, and both readers pass their corners
 * through AddFacet into a grid, which AddMesh then turns into an item. The two writers mesh the
 * whole model first and differ only in how they put down each triangle.
 */
#include "q7g/exchange/Stl.h"

#include <charconv>

#include "base/Ascii.h"
#include "io/LittleEndian.h"
#include "q7g/meshing/Meshing.h"
#include "q7g/model/Model.h"

namespace q7g::exchange {
namespace {

constexpr size_t kTitleSize = 80;
constexpr size_t kHeaderSize = kTitleSize + sizeof(uint32_t);
constexpr size_t kVectorSize = 3 * sizeof(float);
// The normal, three corners and two spare bytes.
constexpr size_t kFacetSize = 4 * kVectorSize + 2;
constexpr std::string_view kSpaces = " \t\r\n\f\v";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using Corners = std::array<MbCartPoint3D, 3>;

MbVector3D NormalOf(const Corners& corners) {
  return Cross(corners[1] - corners[0], corners[2] - corners[0]).Normalized();
}

// The order of the corners decides the outside: many writers leave the normal zero.
void AddFacet(const Corners& corners, MbGrid& grid) {
  // Coordinates are tested before anything is added, so a bad facet throws even where its triangle
  // would be dropped.
  for (const MbCartPoint3D& corner : corners) {
    if (!IsPlausible(corner)) throw FormatError("a facet has an impossible coordinate");
  }
  const MbVector3D normal = NormalOf(corners);
  // A triangle with coinciding corners or corners in one line has no direction and is left out
  // without an error.
  if (normal.Length() < Math::metricNear) return;
  // Corners are not shared: each triangle adds three points of its own and its normal three times,
  // so points and normals stay equal in number.
  const auto first = static_cast<uint32_t>(grid.points.size());
  grid.points.insert(grid.points.end(), corners.begin(), corners.end());
  grid.normals.insert(grid.normals.end(), corners.size(), normal);
  grid.triangles.push_back({first, first + 1, first + 2});
}

// Leaves the grid empty for the next solid. Without triangles it does nothing, so calling it at
// `solid`, at `endsolid` and at the end of the text makes no empty or double meshes.
void AddMesh(MbGrid& grid, Items& items) {
  if (grid.triangles.empty()) return;
  auto mesh = MakeSPtr<MbMesh>();
  mesh->grids.push_back(std::exchange(grid, {}));
  items.push_back(std::move(mesh));
}

const uint8_t* BytesOf(std::string_view content) { return reinterpret_cast<const uint8_t*>(content.data()); }

// The size that the header of a binary file announces.
uint64_t BinarySize(std::string_view content) {
  // Too short for a header: the answer is larger than the content, so the caller sees that the
  // file can't be a whole binary one.
  if (content.size() < kHeaderSize) return kHeaderSize;
  // Two facets announce 84 + 50 * 2 = 184 bytes. The product is taken in 64 bits, since a large
  // count would not fit in 32.
  return kHeaderSize + kFacetSize * uint64_t{io::Load<uint32_t>(BytesOf(content) + kTitleSize)};
}

// Bytes after the announced facets are ignored. With a count of zero, a file of 284 bytes has 200
// after the header and so gives four facets.
Items ReadBinary(std::string_view content) {
  uint64_t size = BinarySize(content);
  if (size > content.size()) throw FormatError("it is cut short, or is no STL file");
  // A writer that streams its facets may leave their count zero.
  if (size == kHeaderSize && (content.size() - kHeaderSize) % kFacetSize == 0) size = content.size();
  MbGrid grid;
  for (size_t facet = kHeaderSize; facet < size; facet += kFacetSize) {
    // Skips the stored normal and loads the three corners in one piece; AddFacet works out the
    // normal anew.
    const auto coordinates = io::Load<std::array<std::array<float, 3>, 3>>(BytesOf(content) + facet + kVectorSize);
    const auto corner = [&](int i) { return MbCartPoint3D(coordinates[i][0], coordinates[i][1], coordinates[i][2]); };
    AddFacet({corner(0), corner(1), corner(2)}, grid);
  }
  Items items;
  AddMesh(grid, items);
  return items;
}

MbCartPoint3D TakeVertex(std::string_view& text) {
  MbCartPoint3D vertex;
  for (int axis = 0; axis < 3; ++axis) {
    SkipAny(text, kSpaces);
    const std::optional<double> coordinate = TakeNumber(text);
    // The number has to end at a space or at the end of the text, so "1.5x" is refused and not
    // read as 1.5.
    if (!coordinate || (!text.empty() && kSpaces.find(text.front()) == kSpaces.npos)) {
      throw FormatError("a vertex does not have three numbers");
    }
    vertex[axis] = *coordinate;
  }
  return vertex;
}

// Goes word by word and reacts to a few keywords. Others, such as `outer`, `loop` and the numbers
// of a normal, are passed over.
Items ReadText(std::string_view text) {
  Items items;
  MbGrid grid;
  std::vector<MbCartPoint3D> loop;
  bool isInFacet = false, isInSolid = false;
  for (SkipAny(text, kSpaces); !text.empty(); SkipAny(text, kSpaces)) {
    const std::string_view word = TakeUntil(text, kSpaces);
    const auto is = [&](std::string_view keyword) { return base::EqualsIgnoringCase(word, keyword); };
    if (is("vertex")) {
      loop.push_back(TakeVertex(text));
    } else if (is("facet") || is("endfacet")) {
      // In the second test `isInFacet` already holds the new state: no vertex may be waiting when
      // a facet opens, and exactly three when it closes.
      if (std::exchange(isInFacet, is("facet")) == isInFacet || loop.size() != (isInFacet ? 0 : 3)) {
        throw FormatError("a facet is damaged");
      }
      if (!isInFacet) AddFacet({loop[0], loop[1], loop[2]}, grid);
      loop.clear();
    } else if (is("solid") || is("endsolid")) {
      isInSolid = is("solid");
      AddMesh(grid, items);
      // The rest of the line is a free name, which could hold a word such as "facet" and must not
      // be read as a keyword.
      TakeUntil(text, "\r\n");
    }
  }
  if (isInFacet || isInSolid) throw FormatError("it is cut short");
  AddMesh(grid, items);
  return items;
}

template <class T>
void Append(const T& value, std::string& bytes) {
  bytes.resize(bytes.size() + sizeof value);
  io::Store(reinterpret_cast<uint8_t*>(bytes.data() + bytes.size() - sizeof value), value);
}

void AppendFacet(const Corners& corners, std::string& bytes) {
  // The normal goes first, as a point so that one loop can write all four. Values are narrowed to
  // float here, while the text form keeps doubles.
  for (const MbCartPoint3D& point : {ToPoint(NormalOf(corners)), corners[0], corners[1], corners[2]}) {
    for (int axis = 0; axis < 3; ++axis) Append(static_cast<float>(point[axis]), bytes);
  }
  Append(uint16_t{0}, bytes);
}

void AppendLine(std::string_view keyword, const MbVector3D& vector, std::string& text) {
  // Enough for any double: the shortest exact form takes at most 24 characters, with sign, 17
  // digits, point and exponent.
  constexpr size_t kLongestNumber = 32;
  text += keyword;
  for (const double value : {vector.x, vector.y, vector.z}) {
    char digits[kLongestNumber];
    text.append(" ").append(digits, std::to_chars(digits, std::end(digits), value, std::chars_format::scientific).ptr);
  }
  text += '\n';
}

void AppendTextFacet(const Corners& corners, std::string& text) {
  AppendLine("facet normal", NormalOf(corners), text);
  text += "outer loop\n";
  for (const MbCartPoint3D& corner : corners) AppendLine("vertex", ToVector(corner), text);
  text += "endloop\nendfacet\n";
}

MbMesh MeshOf(const MbModel& model) {
  MbMesh mesh;
  for (const SPtr<MbItem>& item : model.GetItems()) CalculateMesh(*item, {}, {.polygons = false}, mesh);
  return mesh;
}

}  // namespace

// The title of a binary file may begin with "solid" too, so its size is asked first.
Items ReadStl(std::string_view content) {
  std::string_view text = content.substr(content.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
  SkipAny(text, kSpaces);
  // Text read as a count gives a huge size: four spaces at that place mean 538976288 facets, or
  // about 27 GB. Text shorter than a header passes the test too. The binary reader gets the
  // untrimmed content, as its offsets count from the first byte.
  const bool isText = BinarySize(content) > content.size() && base::StartsWithIgnoringCase(text, "solid");
  return isText ? ReadText(text) : ReadBinary(content);
}

std::string WriteStl(const MbModel& model) {
  const MbMesh mesh = MeshOf(model);
  uint32_t count = 0;
  // The count stands before the facets, so it has to be summed over all grids first.
  for (const MbGrid& grid : mesh.grids) count += static_cast<uint32_t>(grid.triangles.size());
  std::string bytes(kTitleSize, ' ');
  Append(count, bytes);
  for (const MbGrid& grid : mesh.grids) {
    for (const auto& [a, b, c] : grid.triangles) AppendFacet({grid.points[a], grid.points[b], grid.points[c]}, bytes);
  }
  return bytes;
}

std::string WriteTextStl(const MbModel& model) {
  const MbMesh mesh = MeshOf(model);
  // All grids go into one solid, so ReadStl gives the text back as a single mesh.
  std::string text = "solid model\n";
  for (const MbGrid& grid : mesh.grids) {
    for (const auto& [a, b, c] : grid.triangles)
      AppendTextFacet({grid.points[a], grid.points[b], grid.points[c]}, text);
  }
  text += "endsolid model\n";
  return text;
}

}  // namespace q7g::exchange
