/*
 * Turns a model into the bytes of a native image, or into an empty vector when a Require fails.
 * ModelWriter puts out each item's body before its attributes, and SharedWriter replaces an object
 * met again by its number. A solid's shell goes out as vertices, then edges, then faces, so that
 * each record points only to what the reader already has. Straight curves and planes that the
 * outer loop implies are left out. FillHeader runs last, once the length and the checksum of the
 * body can be known.
 */
#include <algorithm>
#include <cstdio>
#include <span>

#include "io/Crc32c.h"
#include "q7g/image/GeometryImage.h"
#include "q7g/image/Image.h"
#include "q7g/image/ShellNumbers.h"
#include "q7g/model/Mesh.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace q7g::image {
namespace {

// How far, in angle and relative to its size, a polygon's own plane may be from the plane of its face.
constexpr double kImpliedAccuracy = 1e-12;

// The writer has already asked each edge whether it is straight.
bool HasImpliedPlane(const MbFace& face, bool hasStraightEdges) {
  // The reader will rebuild the plane from the first loop alone, so only that loop is compared
  // with it. A face without loops would pass the straight-edge test with nothing to rebuild from,
  // and is turned down first.
  const MbPlane* plane = face.GetPlane();
  if (face.GetLoops().empty() || !plane || !hasStraightEdges) return false;
  const MbLoop& outer = face.GetLoops().front();
  const MbVector3D winding = outer.GetWinding();
  const double area = winding.Length();
  if (!(area > Math::kNullLength)) return false;
  const MbVector3D normal = face.IsSameSense() ? plane->GetNormal() : -plane->GetNormal();
  const double height = Dot(outer.edges.front().GetBegPoint() - plane->GetOrigin(), normal);
  constexpr double kSquared = kImpliedAccuracy * kImpliedAccuracy;
  // Between unit vectors so close, the distance is the angle. The area is a squared length, so
  // both tests stay squared and need no root: a winding of length 100 stands for a size of 10 and
  // allows a height of 1e-11.
  return (winding / area - normal).Length2() <= kSquared && height * height <= kSquared * area;
}

class ModelWriter {
 public:
  std::vector<char> Write(const MbModel& model) {
    m_bytes.Count(model.ItemsCount());
    for (size_t i = 0; i < model.ItemsCount(); ++i) {
      m_bytes.Put(static_cast<int32_t>(model.GetItemName(i)));
      Item(model.GetItems()[i].get());
    }
    return m_bytes.Take();
  }

 private:
  void Item(const MbItem* item) {
    m_shared.Write(item, [this](const MbItem& body) {
      m_bytes.Put(int32_t{body.IsA()});
      ItemBody(body);
      Attributes(body);
    });
  }

  void ItemBody(const MbItem& item) {
    if (const auto* solid = ItemAs<MbSolid>(&item)) {
      Solid(*solid);
    } else if (const auto* instance = ItemAs<MbInstance>(&item)) {
      Item(instance->GetItem().get());
      m_bytes.Put(instance->GetPlacement());
    } else if (const auto* assembly = ItemAs<MbAssembly>(&item)) {
      m_bytes.Count(assembly->GetItems().size());
      for (const SPtr<MbItem>& part : assembly->GetItems()) Item(part.get());
    } else if (const auto* mesh = ItemAs<MbMesh>(&item)) {
      Mesh(*mesh);
    } else if (const auto* collection = ItemAs<MbCollection>(&item)) {
      Grid(collection->grid);
    } else if (const auto* inSpace = ItemAs<MbSpaceInstance>(&item)) {
      m_bytes.Count(inSpace->GetGeometry().index());
      std::visit([this](const auto& geometry) { SpaceGeometry(*geometry); }, inSpace->GetGeometry());
    } else if (const auto* inPlane = ItemAs<MbPlaneInstance>(&item)) {
      m_geometry.Curve(inPlane->GetCurve().get());
      m_bytes.Put(inPlane->GetPlacement());
    }
  }

  void SpaceGeometry(const MbPoint3D& point) { m_bytes.Put(point.point); }
  void SpaceGeometry(const MbCurve3D& curve) { m_geometry.Curve(&curve); }
  void SpaceGeometry(const MbSurface& surface) { m_geometry.Surface(&surface); }

  void Attributes(const MbAttributeContainer& container) {
    m_bytes.Count(container.AttributesCount());
    for (const MbAttribute* attribute : container.GetAttributes()) {
      m_bytes.PutAll(int32_t{attribute->AttributeType()}, int32_t{attribute->GetPromptCode()}, attribute->GetPrompt());
      m_bytes.Count(attribute->GetAnyValue().index());
      std::visit([this](const auto& value) { AttributeValue(value); }, attribute->GetAnyValue());
    }
  }

  // For an empty value the index says it all. This overload is chosen over the one below because
  // it is not a template.
  void AttributeValue(std::monostate) {}
  void AttributeValue(const auto& value) { m_bytes.Put(value); }

  void Solid(const MbSolid& solid) {
    m_bytes.Put(static_cast<int32_t>(solid.GetYourNameMaker().mainName));
    const ShellState whenPresent = solid.IsClosed() ? ShellState::kClosed : ShellState::kOpen;
    m_bytes.Byte(static_cast<uint8_t>(solid.GetShell() ? whenPresent : ShellState::kAbsent));
    if (!solid.GetShell()) return;

    const std::vector<SPtr<MbFace>>& faces = solid.GetShell()->GetFaces();
    const ShellNumbers numbers(faces);
    m_bytes.Reserve(RecordBytes(numbers, faces.size()));
    Vertices(numbers.Vertices());
    const std::span<const MbCurveEdge* const> edges = numbers.Edges();
    m_bytes.Count(edges.size());
    // Filled in the edge loop and read by Face, so all edges must be done before the first face.
    uint8_t* const isStraight = m_isStraight.Make(edges.size());
    for (size_t i = 0; i < edges.size(); ++i) {
      // Most edges have no curve, and need no call to tell that they are straight.
      isStraight[i] = !edges[i]->GetCurve() || edges[i]->IsStraight();
      Edge(*edges[i], numbers.VerticesOfEdge()[i], isStraight[i]);
    }
    m_bytes.Count(faces.size());
    // Face takes its uses from the front of this span, so the faces must be visited in the order
    // in which ShellNumbers was given them.
    std::span<const uint32_t> edgeOfUse = numbers.EdgeOfUse();
    for (const SPtr<MbFace>& face : faces) Face(*face, edgeOfUse);
  }

  // The most that the shell's vertices, edges and faces take, where no vertex has a tolerance, no edge a curve, and
  // each face has no surface of its own and one loop of fewer than 128 uses: the room that a polyhedron's records need.
  static size_t RecordBytes(const ShellNumbers& numbers, size_t faceCount) {
    const size_t vertexCount = numbers.Vertices().size(), edgeCount = numbers.Edges().size();
    const size_t useCount = numbers.EdgeOfUse().size();
    // A cube has 8 vertices, 12 edges, 6 faces and 24 uses, and each count takes one byte: 1 + 8 *
    // 25 + 1 + 12 * 3 + 1 + 6 * 3 + 24 = 281 bytes. The 3 bytes of a face are its flags, its
    // number of loops and the number of uses in its loop.
    return CountBytes(vertexCount) + vertexCount * (3 * sizeof(double) + 1) + CountBytes(edgeCount) +
           edgeCount * (1 + 2 * CountBytes(vertexCount)) + CountBytes(faceCount) + faceCount * 3 +
           useCount * CountBytes(2 * edgeCount);
  }

  void Vertices(std::span<const MbVertex* const> vertices) {
    m_bytes.Count(vertices.size());
    for (const MbVertex* vertex : vertices) {
      // Room for the largest record, 33 bytes. Close gets the cursor where writing stopped, so a
      // vertex without tolerance takes 25.
      ByteCursor out = m_bytes.Room(3 * sizeof(double) + 1 + sizeof(double));
      out.Put(vertex->GetCartPoint());
      out.Byte(vertex->GetTolerance() != 0);
      if (vertex->GetTolerance() != 0) out.Put(vertex->GetTolerance());
      m_bytes.Close(out);
    }
  }

  void Edge(const MbCurveEdge& edge, const std::array<uint32_t, 2>& vertices, bool isStraight) {
    const bool hasBuildType = edge.GetBuildType() != cbt_Ordinary;
    ByteCursor out = m_bytes.Room(1 + 2 * kMostCountBytes);
    out.Byte((edge.IsSameSense() ? kAlongCurve : 0) | (isStraight ? 0 : kHasCurve) |
             (hasBuildType ? kHasBuildType : 0));
    out.Count(vertices[0]);
    out.Count(vertices[1]);
    m_bytes.Close(out);
    // An edge that is not straight has a curve, because Solid counts one without a curve as
    // straight. The cursor is closed first, since the curve goes to the same m_bytes.
    if (!isStraight) m_geometry.Curve(edge.GetCurve().get());
    if (hasBuildType) m_bytes.Put(int32_t{edge.GetBuildType()});
  }

  // Takes the edge numbers of the face's uses from `edgeOfUse`, and moves it past them.
  void Face(const MbFace& face, std::span<const uint32_t>& edgeOfUse) {
    size_t useCount = 0;
    for (const MbLoop& loop : face.GetLoops()) useCount += loop.edges.size();
    const std::span<const uint32_t> uses = edgeOfUse.first(useCount);
    edgeOfUse = edgeOfUse.subspan(useCount);
    const uint8_t* const isStraight = m_isStraight.data();
    const bool isImplied =
        HasImpliedPlane(face, std::ranges::all_of(uses, [&](uint32_t edge) { return isStraight[edge] != 0; }));
    ByteCursor out = m_bytes.Room(1 + kMostCountBytes * (1 + face.GetLoops().size() + useCount));
    out.Byte((face.IsSameSense() ? kSameSense : 0) | (isImplied ? kImpliedPlane : 0) |
             (face.AttributesCount() > 0 ? kHasAttributes : 0));
    out.Count(face.GetLoops().size());
    size_t next = 0;
    for (const MbLoop& loop : face.GetLoops()) {
      // The reader refuses an empty loop, so the writer gives up on the whole model instead of
      // making an image that cannot be read.
      Require(!loop.edges.empty());
      out.Count(loop.edges.size());
      // Edge 3 with orientation true becomes 7. The sum is made in 64 bits, as doubling a 32-bit
      // edge number could overflow.
      for (const MbOrientedEdge& use : loop.edges) out.Count(uint64_t{uses[next++]} * 2 + use.orientation);
    }
    m_bytes.Close(out);
    if (!isImplied) m_geometry.Surface(face.GetSurface().get());
    if (face.AttributesCount() > 0) Attributes(face);
  }

  void Mesh(const MbMesh& mesh) {
    m_bytes.Count(mesh.grids.size());
    for (const MbGrid& grid : mesh.grids) Grid(grid);
    m_bytes.Count(mesh.polygons.size());
    for (const MbPolygon3D& polygon : mesh.polygons) m_bytes.Put(polygon.points);
    m_bytes.Count(mesh.apexes.size());
    for (const MbApex3D& apex : mesh.apexes) m_bytes.Put(apex.point);
  }

  void Grid(const MbGrid& grid) {
    // The points go first because the reader checks the number of normals and each corner against
    // them.
    m_bytes.PutAll(grid.points, grid.normals);
    m_bytes.Count(grid.triangles.size());
    for (const MbTriangle& triangle : grid.triangles) {
      for (const uint32_t corner : triangle) m_bytes.Count(corner);
    }
  }

  ByteWriter m_bytes;
  // Whether each edge of the shell being written is straight, by its number.
  Scratch<uint8_t, kFewUses> m_isStraight;
  SharedWriter m_shared{m_bytes};
  GeometryWriter m_geometry{m_bytes, m_shared};
};

// Overwrites the first kHeaderSize bytes, which the image must already hold as room for it. The
// length includes the header; the checksum leaves it out.
void FillHeader(std::vector<char>& image) {
  const std::span bytes(reinterpret_cast<uint8_t*>(image.data()), image.size());
  kMagic.copy(image.data(), kMagic.size());
  io::Store(&bytes[kVersionOffset], kVersion);
  io::Store<uint64_t>(&bytes[kLengthOffset], bytes.size());
  io::Store(&bytes[kChecksumOffset], io::Crc32c(bytes.subspan(kHeaderSize)));
}

}  // namespace
}  // namespace q7g::image

std::vector<char> WriteModelItems(const MbModel& model) {
  try {
    std::vector<char> image = q7g::image::ModelWriter().Write(model);
    q7g::image::FillHeader(image);
    return image;
  } catch (const q7g::image::Unsound&) {
    return {};
  }
}

bool WriteModelFile(const std::string& path, const MbModel& model) {
  const std::vector<char> image = WriteModelItems(model);
  // No file is opened for an empty image, so one already at the path keeps its content when the
  // model cannot be written.
  std::FILE* file = image.empty() ? nullptr : std::fopen(path.c_str(), "wbe");
  if (!file) return false;
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  // Closing comes first so that it happens even after a short write. It can fail as well, when
  // buffered bytes do not reach the file.
  return std::fclose(file) == 0 && written;
}
