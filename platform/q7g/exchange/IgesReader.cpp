#include "q7g/exchange/IgesReader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "q7g/construction/Construction.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/Line.h"
#include "q7g/exchange/IgesGeometry.h"
#include "q7g/model/Solid.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/topology/ShellIndex.h"

namespace q7g::exchange {
namespace {

using Faces = std::vector<SPtr<MbFace>>;

constexpr int kSolid = 186, kShell = 514, kFace = 510, kTrimmedSurface = 144, kBoundedSurface = 143,
              kBoundedPlane = 108, kVertexList = 502, kEdgeList = 504, kGroup = 402, kSubfigure = 308, kInstance = 408,
              kColor = 314;
constexpr int kGroupForms[] = {1, 7, 14, 15};
constexpr int kBoundedPlaneForm = 1;
// The colours that IGES numbers from 1.
constexpr uint32_t kIgesColors[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
constexpr double kFullIntensity = 100;
constexpr size_t kWorkPerVisit = 64;
constexpr size_t kWorkPerPlacedFace = 256;

// A curve that is a chain is bounded by the pieces of the chain.
void AppendPieces(const SPtr<MbCurve3D>& curve, bool isReversed, std::vector<SPtr<MbCurve3D>>& pieces) {
  const auto* chain = curve->As<MbContour3D>();
  std::vector<SPtr<MbCurve3D>> own = chain ? chain->GetSegments() : std::vector{curve};
  if (isReversed) {
    std::ranges::reverse(own);
    for (SPtr<MbCurve3D>& piece : own) piece = piece->Reversed();
  }
  pieces.insert(pieces.end(), own.begin(), own.end());
}

// One edge for each piece, on common vertices. A gap between the last piece and the first is closed by a line.
MbLoop LoopThrough(std::vector<SPtr<MbCurve3D>> pieces) {
  MbLoop loop;
  std::erase_if(pieces, [](const SPtr<MbCurve3D>& piece) { return !piece->IsBounded(); });
  if (pieces.empty()) return loop;
  std::vector<SPtr<MbVertex>> vertices;
  for (const SPtr<MbCurve3D>& piece : pieces) vertices.push_back(MakeSPtr<MbVertex>(piece->GetStartPoint()));
  const MbCartPoint3D end = pieces.back()->GetEndPoint();
  const bool isOpen = Distance(end, vertices.front()->GetCartPoint()) > Math::metricPrecision;
  if (isOpen) vertices.push_back(MakeSPtr<MbVertex>(end));
  for (size_t i = 0; i < pieces.size(); ++i) {
    const SPtr<MbVertex>& next = vertices[(i + 1) % vertices.size()];
    loop.edges.push_back({MakeSPtr<MbCurveEdge>(vertices[i], next, pieces[i]), true});
  }
  if (isOpen) loop.edges.push_back({MakeSPtr<MbCurveEdge>(vertices.back(), vertices.front()), true});
  return loop;
}

// The border of a bounded surface's parameters, as curves on it.
MbLoop BorderOf(const SPtr<MbSurface>& surface) {
  const MbRect range = surface->GetRange();
  const MbCartPoint corners[] = {range.pmin, {range.pmax.x, range.pmin.y}, range.pmax, {range.pmin.x, range.pmax.y}};
  std::vector<SPtr<MbCurve3D>> pieces;
  for (size_t i = 0; i < std::size(corners); ++i) {
    const auto side = MakeSPtr<MbLineSegment>(corners[i], corners[(i + 1) % std::size(corners)]);
    pieces.push_back(MakeSPtr<MbSurfaceCurve>(surface, side));
  }
  return LoopThrough(pieces);
}

// The piece of a curve from one vertex to the other along it. Null when it has no extent.
SPtr<MbCurveEdge> EdgeAlong(const SPtr<MbCurve3D>& curve, SPtr<MbVertex> begin, SPtr<MbVertex> end) {
  const SPtr<MbCurve3D> piece =
      curve ? curve->Trimmed(curve->NearestParam(begin->GetCartPoint()), curve->NearestParam(end->GetCartPoint()))
            : nullptr;
  if (piece) return MakeSPtr<MbCurveEdge>(std::move(begin), std::move(end), piece);
  return begin == end ? nullptr : MakeSPtr<MbCurveEdge>(std::move(begin), std::move(end));
}

// The faces as moved by the matrix, each with a colour: its own, or else the given one.
Faces Placed(const Faces& faces, const MbMatrix3D& matrix, std::optional<uint32_t> color) {
  Faces placed = MbFaceShell(faces).Transformed(matrix)->GetFaces();
  for (const SPtr<MbFace>& face : placed) {
    if (color && !face->GetSimpleAttribute(at_Color)) face->SetColor(*color);
  }
  return placed;
}

// Makes the faces of the entities that have faces, each once, in the coordinates of whatever uses them.
class FaceReader {
 public:
  FaceReader(const IgesFile& file, IgesGeometry& geometry) : m_file(file), m_geometry(geometry) {}

  // Empty for an entity without faces. Each face has its own colour, if it has one.
  const Faces& FacesOf(size_t index) {
    if (const auto known = m_faces.find(index); known != m_faces.end()) return known->second;
    Faces faces = NewFaces(index);
    return m_faces[index] = std::move(faces);
  }

  std::optional<uint32_t> ColorOf(const IgesEntity& entity) const {
    if (entity.color > 0 && entity.color <= std::ssize(kIgesColors)) return kIgesColors[entity.color - 1];
    const double index = (-entity.color - 1) / 2.0;
    if (index < 0 || index >= double(m_file.entities.size()) || index != std::floor(index)) return std::nullopt;
    const IgesEntity& color = m_file.entities[static_cast<size_t>(index)];
    if (color.type != kColor || color.parameters.size() < 3) return std::nullopt;
    const std::span<const double> rgb = color.parameters;
    return PackColor(rgb[0] / kFullIntensity, rgb[1] / kFullIntensity, rgb[2] / kFullIntensity);
  }

 private:
  IgesParameters Parameters(size_t index) const { return {m_file, index}; }

  Faces NewFaces(size_t index) {
    const int type = m_file.entities[index].type;
    if (type == kSolid) return SolidFaces(index);
    if (type == kShell) return ShellFaces(index);
    const SPtr<MbFace> face = Face(index);
    if (!face) return {};
    if (const std::optional<uint32_t> color = ColorOf(m_file.entities[index])) face->SetColor(*color);
    // A face is moved only where it must be, since a copy has edges of its own, which its neighbours do not share.
    const bool isPlaced = type != kFace && type != kTrimmedSurface && type != kBoundedSurface;
    if (isPlaced || m_file.entities[index].transform == 0) return {face};
    return Placed({face}, m_geometry.Matrix(index), std::nullopt);
  }

  // The orientation flags of shells and faces are 1 where they agree.
  static void Add(const Faces& faces, double flag, Faces& all) {
    for (const SPtr<MbFace>& face : faces) all.push_back(flag == 1 ? face : face->Reversed());
  }

  Faces SolidFaces(size_t index) {
    const IgesParameters parameters = Parameters(index);
    Faces faces;
    Add(FacesOf(parameters.Reference(0)), parameters.Number(1), faces);
    const size_t voids = parameters.Count(2);
    for (size_t i = 0; i < voids; ++i)
      Add(FacesOf(parameters.Reference(3 + 2 * i)), parameters.Number(4 + 2 * i), faces);
    return Placed(faces, m_geometry.Matrix(index), ColorOf(parameters.Entity()));
  }

  Faces ShellFaces(size_t index) {
    const IgesParameters parameters = Parameters(index);
    Faces faces;
    const size_t count = parameters.Count(0);
    for (size_t i = 0; i < count; ++i)
      Add(FacesOf(parameters.Reference(1 + 2 * i)), parameters.Number(2 + 2 * i), faces);
    return Placed(faces, m_geometry.Matrix(index), ColorOf(parameters.Entity()));
  }

  SPtr<MbFace> Face(size_t index) {
    const IgesParameters parameters = Parameters(index);
    switch (parameters.Entity().type) {
      case kFace: return BrepFace(parameters);
      case kTrimmedSurface: return TrimmedFace(parameters);
      case kBoundedSurface: return BoundedFace(parameters);
      case kBoundedPlane: return BoundedPlane(index);
      default: return FaceOn(m_geometry.Surface(index), {});
    }
  }

  // The plane and its bound, which is in the plane's coordinates.
  SPtr<MbFace> BoundedPlane(size_t index) {
    const IgesParameters parameters = Parameters(index);
    if (parameters.Entity().form != kBoundedPlaneForm) return nullptr;
    SPtr<MbCurve3D> bound = m_geometry.Curve(parameters.Reference(4));
    if (!bound) return nullptr;
    if (const MbMatrix3D matrix = m_geometry.Matrix(index); matrix != MbMatrix3D()) bound = bound->Transformed(matrix);
    std::vector<SPtr<MbCurve3D>> pieces;
    AppendPieces(bound, false, pieces);
    return FaceOn(m_geometry.Surface(index), {LoopThrough(pieces)});
  }

  // A face without bounds covers its surface, which must then be bounded. Null for a surface of a kind that is not
  // translated.
  static SPtr<MbFace> FaceOn(const SPtr<MbSurface>& surface, std::vector<MbLoop> loops) {
    if (!surface || (loops.empty() && !surface->IsBounded())) return nullptr;
    return MakeSPtr<MbFace>(std::move(loops), surface, true);
  }

  MbLoop LoopOfCurve(size_t index) {
    std::vector<SPtr<MbCurve3D>> pieces;
    if (const SPtr<MbCurve3D> curve = m_geometry.Curve(index)) AppendPieces(curve, false, pieces);
    return LoopThrough(pieces);
  }

  // The surface, whether the outer bound is given, the count of inner ones, and the bounds. Without an outer bound,
  // the border of the surface's parameters is the outer one.
  SPtr<MbFace> TrimmedFace(const IgesParameters& parameters) {
    const SPtr<MbSurface> surface = m_geometry.Surface(parameters.Reference(0));
    const bool hasOuter = parameters.Number(1) != 0;
    const size_t holes = parameters.Count(2);
    if (!surface || (!hasOuter && !surface->IsBounded())) return nullptr;
    std::vector<MbLoop> loops;
    if (hasOuter || holes > 0) loops.push_back(hasOuter ? LoopOfCurve(parameters.Reference(3)) : BorderOf(surface));
    for (size_t i = 0; i < holes; ++i) loops.push_back(LoopOfCurve(parameters.Reference(4 + i)));
    std::erase_if(loops, [](const MbLoop& loop) { return loop.edges.empty(); });
    if (hasOuter && loops.empty()) return nullptr;
    return FaceOn(surface, std::move(loops));
  }

  // A boundary lists its curves in space, each with its sense, and then those in the parameters.
  MbLoop Boundary(size_t index) {
    const IgesParameters parameters = Parameters(index);
    const size_t count = parameters.Count(3);
    std::vector<SPtr<MbCurve3D>> pieces;
    for (size_t i = 0, at = 4; i < count; ++i) {
      const SPtr<MbCurve3D> curve = m_geometry.Curve(parameters.Reference(at));
      if (curve) AppendPieces(curve, parameters.Number(at + 1) == 2, pieces);
      at += 3 + parameters.Count(at + 2);
    }
    return LoopThrough(pieces);
  }

  // The first boundary is the outer one.
  SPtr<MbFace> BoundedFace(const IgesParameters& parameters) {
    std::vector<MbLoop> loops;
    const size_t count = parameters.Count(2);
    for (size_t i = 0; i < count; ++i) loops.push_back(Boundary(parameters.Reference(3 + i)));
    std::erase_if(loops, [](const MbLoop& loop) { return loop.edges.empty(); });
    if (loops.empty()) return nullptr;
    return FaceOn(m_geometry.Surface(parameters.Reference(1)), std::move(loops));
  }

  // The list and the number in it are at the given parameters of the user.
  const SPtr<MbVertex>& Vertex(const IgesParameters& user, size_t at) {
    const size_t list = user.Reference(at);
    const IgesParameters parameters = Parameters(list);
    if (parameters.Entity().type != kVertexList) user.Fail();
    const size_t number = user.Index(at + 1, parameters.Count(0));
    SPtr<MbVertex>& vertex = m_vertices[{list, number}];
    if (!vertex) vertex = MakeSPtr<MbVertex>(parameters.Point(3 * number - 2));
    return vertex;
  }

  // Null for an edge without extent.
  const SPtr<MbCurveEdge>& Edge(const IgesParameters& user, size_t at) {
    const size_t list = user.Reference(at);
    const IgesParameters parameters = Parameters(list);
    if (parameters.Entity().type != kEdgeList) user.Fail();
    const size_t number = user.Index(at + 1, parameters.Count(0));
    const auto [entry, isNew] = m_edges.try_emplace({list, number});
    if (!isNew) return entry->second;
    const size_t first = 5 * number - 4;
    const SPtr<MbCurve3D> curve = m_geometry.Curve(parameters.Reference(first));
    return entry->second = EdgeAlong(curve, Vertex(parameters, first + 1), Vertex(parameters, first + 3));
  }

  // Each use names an edge or a vertex, its orientation, and curves in the parameters, which are not needed.
  MbLoop Loop(size_t index) {
    const IgesParameters parameters = Parameters(index);
    MbLoop loop;
    const size_t count = parameters.Count(0);
    for (size_t i = 0, at = 1; i < count; ++i) {
      const bool isEdge = parameters.Number(at) == 0;
      if (isEdge) {
        if (const SPtr<MbCurveEdge>& edge = Edge(parameters, at + 1)) {
          loop.edges.push_back({edge, parameters.Number(at + 3) == 1});
        }
      }
      at += 5 + 2 * parameters.Count(at + 4);
    }
    return loop;
  }

  // The surface, the count of loops, whether the first is the outer one, and the loops. Without an outer loop, the
  // border of a bounded surface's parameters is the outer one.
  SPtr<MbFace> BrepFace(const IgesParameters& parameters) {
    const SPtr<MbSurface> surface = m_geometry.Surface(parameters.Reference(0));
    std::vector<MbLoop> loops;
    const size_t count = parameters.Count(1);
    for (size_t i = 0; i < count; ++i) loops.push_back(Loop(parameters.Reference(3 + i)));
    std::erase_if(loops, [](const MbLoop& loop) { return loop.edges.empty(); });
    const bool hasOuter = parameters.Number(2) != 0;
    if (!hasOuter && !loops.empty() && surface && surface->IsBounded()) loops.insert(loops.begin(), BorderOf(surface));
    return FaceOn(surface, std::move(loops));
  }

  const IgesFile& m_file;
  IgesGeometry& m_geometry;
  std::unordered_map<size_t, Faces> m_faces;
  // By their list and their number in it.
  std::map<std::pair<size_t, size_t>, SPtr<MbVertex>> m_vertices;
  std::map<std::pair<size_t, size_t>, SPtr<MbCurveEdge>> m_edges;
};

// The solids of the file, and the other faces, from the entities that are independent and visible and that no
// other entity uses.
class ModelReader {
 public:
  explicit ModelReader(std::string_view content)
      : m_file(ReadIgesFile(content)),
        m_budget(content.size()),
        m_geometry(m_file, m_budget),
        m_faces(m_file, m_geometry) {}

  Items Read() {
    const double unit = m_file.unitLength;
    for (const size_t root : Roots()) Visit(root, MbMatrix3D::Scaling(unit, unit, unit), std::nullopt, 0);
    m_solids.push_back(std::move(m_looseFaces));
    Items items;
    for (Faces& faces : m_solids) {
      if (faces.empty()) continue;
      const bool isClosed = !ShellIndex(faces).HasBoundary();
      if (SPtr<MbSolid> solid = CreateSolid(MakeSPtr<MbFaceShell>(std::move(faces), isClosed), {})) {
        items.push_back(solid);
      }
    }
    return items;
  }

 private:
  std::vector<size_t> Roots() const {
    std::vector<bool> isUsed(m_file.entities.size());
    for (const IgesEntity& entity : m_file.entities) {
      for (const size_t used : PointersOf(entity, m_file.entities)) isUsed[used] = true;
    }
    std::vector<size_t> roots;
    for (size_t i = 0; i < m_file.entities.size(); ++i) {
      const IgesEntity& entity = m_file.entities[i];
      if (entity.isIndependent && entity.isVisible && !isUsed[i]) roots.push_back(i);
    }
    return roots;
  }

  // The members of a group or a subfigure, from the given parameter on.
  void VisitMembers(const IgesParameters& parameters, size_t first, const MbMatrix3D& matrix,
                    std::optional<uint32_t> color, int depth) {
    const size_t count = parameters.Count(first - 1);
    for (size_t i = 0; i < count; ++i) {
      if (const std::optional<size_t> member = parameters.Pointer(first + i)) Visit(*member, matrix, color, depth + 1);
    }
  }

  // A subfigure is scaled, then moved; an omitted scale is 1 and an omitted place is the origin.
  MbMatrix3D InstanceMatrix(const IgesParameters& parameters) {
    const double scale = parameters.NumberOr(4, 0) == 0 ? 1 : parameters.Number(4);
    if (!IsPlausible(scale) || std::abs(scale) < Math::kNullLength) parameters.Fail();
    MbMatrix3D matrix = MbMatrix3D::Scaling(scale, scale, scale);
    matrix.SetOrigin({parameters.NumberOr(1, 0), parameters.NumberOr(2, 0), parameters.NumberOr(3, 0)});
    return matrix;
  }

  void Visit(size_t index, const MbMatrix3D& matrix, std::optional<uint32_t> color, int depth) {
    if (depth > kMostNesting) FailIgesEntity(index, "refers to itself, or nests too deeply");
    m_budget.Spend(kWorkPerVisit);
    CheckPlacement(matrix);
    const IgesParameters parameters(m_file, index);
    const IgesEntity& entity = parameters.Entity();
    if (const std::optional<uint32_t> own = m_faces.ColorOf(entity)) color = own;
    if (entity.type == kGroup && std::ranges::count(kGroupForms, entity.form) > 0) {
      VisitMembers(parameters, 1, m_geometry.Matrix(index) * matrix, color, depth);
    } else if (entity.type == kSubfigure) {
      VisitMembers(parameters, 3, m_geometry.Matrix(index) * matrix, color, depth);
    } else if (entity.type == kInstance) {
      Visit(parameters.Reference(0), InstanceMatrix(parameters) * m_geometry.Matrix(index) * matrix, color, depth + 1);
    } else if (const Faces& faces = m_faces.FacesOf(index); !faces.empty()) {
      m_budget.Spend(kWorkPerPlacedFace * faces.size());
      Faces placed = Placed(faces, matrix, color);
      if (entity.type != kSolid) {
        m_looseFaces.insert(m_looseFaces.end(), placed.begin(), placed.end());
      } else {
        m_solids.push_back(std::move(placed));
      }
    }
  }

  IgesFile m_file;
  WorkBudget m_budget;
  IgesGeometry m_geometry;
  FaceReader m_faces;
  std::vector<Faces> m_solids;
  Faces m_looseFaces;
};

}  // namespace

Items ReadIges(std::string_view content) { return ModelReader(content).Read(); }

}  // namespace q7g::exchange
