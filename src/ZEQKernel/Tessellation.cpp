#include "ZEQKernel/Tessellation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <span>

#include "ZEQKernel/PointMath.h"
#include "ZEQKernel/Transformation.h"
#include "ZEQKernel/Variant.h"

namespace ZEQ {
namespace {

using Point = Tessellation::Point;
using Segment = Tessellation::IndexedLineSegment;
using Triangle = Tessellation::IndexedTriangle;
using Edge = Tessellation::Edge;
using Face = Tessellation::Face;

// Corner k of a box lies at the maximum in x when bit 2 of k is set, in y for bit 1 and in z for bit 0.
constexpr Segment kBoxSegments[] = {{0, 1}, {0, 2}, {1, 3}, {2, 3}, {4, 5}, {4, 6},
                                    {5, 7}, {6, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
constexpr Triangle kBoxTriangles[] = {{0, 4, 1}, {1, 4, 5}, {4, 7, 5}, {4, 6, 7}, {3, 7, 6}, {2, 3, 6},
                                      {0, 3, 2}, {0, 1, 3}, {0, 2, 6}, {0, 6, 4}, {1, 7, 3}, {1, 5, 7}};

template <class Item>
std::uint32_t Count(const std::vector<Item>& list) {
  return static_cast<std::uint32_t>(list.size());
}

template <class Record>
auto VertexLists(Record& record) {
  return std::array{&record.pointVertices, &record.edgeVertices, &record.faceVertices};
}

bool IsSameCoordinate(float a, float b) { return std::abs(a - b) < Tessellation::kPointTolerance; }

bool IsSameUpToRounding(const Point& a, const Point& b) {
  constexpr double kTolerance = 1e-6;
  return std::abs(a.x - b.x) <= kTolerance && std::abs(a.y - b.y) <= kTolerance && std::abs(a.z - b.z) <= kTolerance;
}

template <class Range>
bool IsEmptyOrTiles(const std::vector<Range>& ranges, std::size_t count) {
  std::uint32_t position = 0;
  for (const Range& range : ranges) {
    if (range.begin != position || range.end < range.begin) return false;
    position = range.end;
  }
  return ranges.empty() || position == count;
}

Point Mapped(const Point& point, const Transformation::Matrix& m) {
  const auto row = [&](std::size_t i) { return m[i] * point.x + m[i + 1] * point.y + m[i + 2] * point.z + m[i + 3]; };
  const double scale = 1 / row(12);
  return {static_cast<float>(row(0) * scale), static_cast<float>(row(4) * scale), static_cast<float>(row(8) * scale)};
}

// The inverse transpose of the linear part, up to a positive factor that brings its entries to about 1.
// Made of cofactors, it also serves a transformation that flattens the mesh.
Transformation::Matrix NormalMatrix(const Transformation::Matrix& m) {
  const auto linear = [&](std::size_t row, std::size_t column) { return m[4 * (row % 3) + column % 3]; };
  Transformation::Matrix result{};
  double largest = 0;
  for (const std::size_t r : {0, 1, 2}) {
    for (const std::size_t c : {0, 1, 2}) {
      result[4 * r + c] = linear(r + 1, c + 1) * linear(r + 2, c + 2) - linear(r + 1, c + 2) * linear(r + 2, c + 1);
      largest = std::max(largest, std::abs(result[4 * r + c]));
    }
  }
  const bool mirrors = (m[0] * result[0] + m[1] * result[1] + m[2] * result[2]) * m.back() < 0;
  result.back() = (mirrors ? -1 : 1) * (largest > 0 ? largest : 1);
  return result;
}

// Unsigned sums wrap around, so that unchecked indices cannot overflow.
std::int32_t Shifted(std::int32_t index, std::uint32_t offset) { return static_cast<std::int32_t>(index + offset); }
Segment Shifted(const Segment& segment, std::uint32_t offset) {
  return {Shifted(segment.a, offset), Shifted(segment.b, offset)};
}
Triangle Shifted(const Triangle& triangle, std::uint32_t offset) {
  return {Shifted(triangle.a, offset), Shifted(triangle.b, offset), Shifted(triangle.c, offset)};
}
Edge Shifted(const Edge& edge, std::uint32_t offset) { return {edge.begin + offset, edge.end + offset}; }
Face Shifted(const Face& face, std::uint32_t offset) { return {face.begin + offset, face.end + offset}; }

// `source` may be `list` itself.
template <class Item, class Change>
void Append(std::vector<Item>& list, const std::vector<Item>& source, Change change) {
  const std::size_t start = list.size();
  const std::size_t count = source.size();
  list.resize(start + count);
  for (std::size_t i = 0; i < count; ++i) list[start + i] = change(source[i]);
}

template <class Item>
void AppendShifted(std::vector<Item>& list, const std::vector<Item>& source, std::uint32_t offset) {
  Append(list, source, [offset](const Item& item) { return Shifted(item, offset); });
}

// Takes the numbers in groups, one for each record; an incomplete last group is ignored.
template <class Record, class Number>
std::vector<Record> Grouped(const std::vector<Number>& numbers) {
  constexpr std::size_t kFields = sizeof(Record) / sizeof(Number);
  std::vector<Record> records(numbers.size() / kFields);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Number* fields = &numbers[i * kFields];
    if constexpr (kFields == 2) {
      records[i] = {fields[0], fields[1]};
    } else {
      records[i] = {fields[0], fields[1], fields[2]};
    }
  }
  return records;
}

// Adds one edge or one face. Cells that are there without any vertices index nothing: they are replaced, and the
// ranges over them go too. Empty ranges before any cell stay.
template <class Cell, class Range>
void AddRange(std::vector<Point>& points, std::vector<Cell>& cells, std::vector<Range>& ranges,
              const std::vector<float>& coordinates, const std::vector<int>& indices) {
  if (points.empty()) {
    cells.clear();
    std::erase_if(ranges, [](const Range& range) { return range.begin != 0 || range.end != 0; });
  }
  const std::uint32_t begin = Count(cells);
  AppendShifted(cells, Grouped<Cell>(indices), Count(points));
  Append(points, Grouped<Point>(coordinates), std::identity());
  ranges.push_back({begin, Count(cells)});
}

template <class Range>
std::vector<Range> EqualRanges(std::uint32_t cellCount, std::uint32_t cellsPerRange) {
  std::vector<Range> ranges;
  for (std::uint32_t begin = 0; begin < cellCount; begin += cellsPerRange) {
    ranges.push_back({begin, begin + cellsPerRange});
  }
  return ranges;
}

std::vector<Point> Corners(const BoundingBox& box) {
  std::vector<Point> corners;
  for (const float x : {box.min.x, box.max.x}) {
    for (const float y : {box.min.y, box.max.y}) {
      for (const float z : {box.min.z, box.max.z}) corners.push_back({x, y, z});
    }
  }
  return corners;
}

template <class Map>
BoundingBox BoxOf(const Tessellation& record, Map map) {
  BoundingBox box;
  for (const auto* list : VertexLists(record)) {
    for (const Point& vertex : *list) {
      const Point point = map(vertex);
      box.UpdateByPoint(point.x, point.y, point.z);
    }
  }
  return box;
}

// The numbers of an array, or those that binary data holds in the machine's byte order.
template <class Number>
std::vector<Number> ReadNumbers(const Variant& value, Number (Variant::*convert)(Number) const) {
  std::vector<Number> numbers;
  if (value.Is(Variant::Type::Binary)) {
    const Variant::Bytes& bytes = value.RefBinary();
    numbers.resize(bytes.size() / sizeof(Number));
    std::copy_n(bytes.begin(), numbers.size() * sizeof(Number), reinterpret_cast<unsigned char*>(numbers.data()));
  } else if (value.IsNumberArray(true)) {
    numbers.reserve(value.RefArray().size());
    for (const Variant& number : value.RefArray()) numbers.push_back((number.*convert)(0));
  }
  return numbers;
}

std::vector<Point> ReadPoints(const Variant& value) { return Grouped<Point>(ReadNumbers(value, &Variant::AsFloat)); }

std::vector<int> ReadIndices(const Variant& value) { return ReadNumbers(value, &Variant::AsInt); }

std::vector<Edge> EdgesOfGroups(const std::vector<int>& endPointCounts) {
  std::vector<Edge> edges;
  std::uint32_t position = 0;
  for (const int endPoints : endPointCounts) {
    edges.push_back({position, position + endPoints / 2});
    position = edges.back().end;
  }
  return edges;
}

}  // namespace

bool operator==(const Point& left, const Point& right) {
  return IsSameCoordinate(left.x, right.x) && IsSameCoordinate(left.y, right.y) && IsSameCoordinate(left.z, right.z);
}

bool operator<(const Point& left, const Point& right) {
  if (!IsSameCoordinate(left.x, right.x)) return left.x < right.x;
  if (!IsSameCoordinate(left.y, right.y)) return left.y < right.y;
  return !IsSameCoordinate(left.z, right.z) && left.z < right.z;
}

std::shared_ptr<Tessellation> Tessellation::Parse(const Variant& value) {
  if (!value.Is(Variant::Type::Map)) return nullptr;
  const VariantMap& map = value.RefMap();
  auto record = std::make_shared<Tessellation>();
  record->pointVertices = ReadPoints(map("pointVertices"));
  record->edgeVertices = ReadPoints(map("edgeVertices"));
  record->faceVertices = ReadPoints(map("faceVertices"));
  record->segments = Grouped<Segment>(ReadIndices(map("segments")));
  record->triangles = Grouped<Triangle>(ReadIndices(map("triangles")));
  record->edges = EdgesOfGroups(ReadIndices(map("edgeGroups")));
  return record;
}

bool Tessellation::IsEqualTo(const Tessellation& other) const {
  const auto same = [](const std::vector<Point>& a, const std::vector<Point>& b) {
    return std::ranges::equal(a, b, IsSameUpToRounding);
  };
  return same(pointVertices, other.pointVertices) && same(edgeVertices, other.edgeVertices) &&
         same(faceVertices, other.faceVertices) && same(normals, other.normals) && segments == other.segments &&
         triangles == other.triangles && edges == other.edges && faces == other.faces;
}

bool Tessellation::CheckCorrectness() const {
  const auto hasEnds = [this](const Segment& segment) {
    return mesh::IsIndexBelow(segment.a, edgeVertices.size()) && mesh::IsIndexBelow(segment.b, edgeVertices.size());
  };
  const auto hasCorners = [this](const Triangle& t) { return mesh::AreCornersBelow(t, faceVertices.size()); };
  return std::ranges::all_of(segments, hasEnds) && IsEmptyOrTiles(edges, segments.size()) &&
         (normals.empty() || normals.size() == faceVertices.size()) && std::ranges::all_of(triangles, hasCorners) &&
         IsEmptyOrTiles(faces, triangles.size());
}

std::vector<int> Tessellation::GetEdgeGroups() const {
  std::vector<int> groups;
  groups.reserve(edges.size());
  for (const Edge& edge : edges) groups.push_back(static_cast<int>(2 * (edge.end - edge.begin)));
  return groups;
}

std::uint32_t Tessellation::GetByteSize() const {
  const auto bytes = [](const auto&... lists) { return (std::span(lists).size_bytes() + ...); };
  return static_cast<std::uint32_t>(
      bytes(pointVertices, edgeVertices, segments, edges, faceVertices, normals, triangles, faces));
}

BoundingBox Tessellation::GetBox() const { return BoxOf(*this, std::identity()); }

BoundingBox Tessellation::GetAbsoluteBox(const Transformation& transformation) const {
  return BoxOf(*this, [&](const Point& point) { return Mapped(point, transformation.matrix); });
}

void Tessellation::Add(const Tessellation& other, std::shared_ptr<const Transformation> transformation) {
  const auto place = [&](const Point& point) { return transformation ? Mapped(point, transformation->matrix) : point; };
  Append(pointVertices, other.pointVertices, place);

  AppendShifted(edges, other.edges, Count(segments));
  AppendShifted(segments, other.segments, Count(edgeVertices));
  Append(edgeVertices, other.edgeVertices, place);

  const std::uint32_t firstTriangle = Count(triangles);
  AppendShifted(faces, other.faces, firstTriangle);
  AppendShifted(triangles, other.triangles, Count(faceVertices));
  Append(faceVertices, other.faceVertices, place);
  if (!normals.empty()) mesh::CompleteNormals(*this, firstTriangle);
}

void Tessellation::AddEdge(const std::vector<float>& vertices, const std::vector<int>& indices) {
  AddRange(edgeVertices, segments, edges, vertices, indices);
}

void Tessellation::AddFace(const std::vector<float>& vertices, const std::vector<int>& indices) {
  const bool hasNormals = !normals.empty();
  if (faceVertices.empty()) normals.clear();
  AddRange(faceVertices, triangles, faces, vertices, indices);
  if (hasNormals) mesh::CompleteNormals(*this, faces.back().begin);
}

void Tessellation::AddEmptyFace() { faces.push_back({Count(triangles), Count(triangles)}); }

void Tessellation::AddBox(const BoundingBox& box, bool addFaces, bool addEdges, bool addPoints) {
  const std::vector<Point> corners = Corners(box);
  Tessellation parts;
  if (addPoints) parts.pointVertices = corners;
  if (addEdges) {
    parts.edgeVertices = corners;
    parts.segments.assign(std::begin(kBoxSegments), std::end(kBoxSegments));
    parts.edges = EqualRanges<Edge>(Count(parts.segments), 1);
  }
  if (addFaces) {
    parts.faceVertices = corners;
    parts.triangles.assign(std::begin(kBoxTriangles), std::end(kBoxTriangles));
    parts.faces = EqualRanges<Face>(Count(parts.triangles), 2);
  }
  Add(parts, nullptr);
}

void Tessellation::TranslateToVector(const std::vector<float>& offset) {
  const Point shift{offset[0], offset[1], offset[2]};
  for (auto* list : VertexLists(*this)) {
    for (Point& vertex : *list) vertex = mesh::Sum(vertex, shift);
  }
}

void Tessellation::ApplyTransformation(const Transformation& transformation) {
  for (auto* list : VertexLists(*this)) {
    for (Point& vertex : *list) vertex = Mapped(vertex, transformation.matrix);
  }
  const Transformation::Matrix normalMatrix = NormalMatrix(transformation.matrix);
  for (Point& normal : normals) normal = mesh::Normalized(Mapped(normal, normalMatrix));
}

}  // namespace ZEQ
