#include "q7g/meshing/TrimmedPatch.h"

#include <algorithm>
#include <bit>

#include "q7g/meshing/ConstrainedDelaunay.h"
#include "q7g/meshing/GridLines.h"

namespace q7g {
namespace {

using Kind = Border::Kind;

constexpr uint32_t kNone = UINT32_MAX;
// The plane is triangulated in units of grid cells. A direction of one cell is squeezed, so that triangles reach far
// along it, where that costs no accuracy, and not across it.
constexpr double kSqueeze = 1.0 / 16;
// In cells: how far a node keeps from the boundary, and in what steps the boundary is searched for such nodes.
constexpr double kClearance = 0.4;
constexpr double kSearchStep = 0.25;
constexpr double kStepFromPole = 1e-3;

// Each corner of the plane triangulation stands for a site. Several stand for the same where the rectangle is glued.
// Where the boundary crosses a cut, the corner stands for the nearer end of that segment: the triangles between
// collapse, and the segment stays whole for the neighbouring face.
class TrimmedPatch {
 public:
  TrimmedPatch(const MbSurface& surface, ParameterOutline outline, const MbStepData& step)
      : m_surface(surface), m_outline(std::move(outline)), m_lines(DivideArea(surface, m_outline.area, step)) {
    m_nodes.resize(m_lines[0].size() * m_lines[1].size());
    for (int axis = 0; axis < 2; ++axis) m_scale[axis] = Cells(axis) == 1 ? kSqueeze : 1;
  }

  void Mesh(MbGrid& grid) {
    m_corners.reserve(m_outline.sites.size() + kUsualExtraCorners);
    m_siteOfCorner.reserve(m_corners.capacity());
    for (uint32_t site = 0; site < m_outline.sites.size(); ++site) AddCorner(m_outline.sites[site].uv, site);
    for (int axis = 0; axis < 2; ++axis) {
      if (m_outline.IsCut(axis)) SplitSegmentsAtCut(axis);
    }
    for (MbCartPoint& corner : m_corners) corner = {InCells(0, corner.x), InCells(1, corner.y)};
    if (Cells(0) > 1 && Cells(1) > 1) BlockNodesNearBoundary();
    const size_t boundaryCorners = m_corners.size();
    for (int axis = 0; axis < 2; ++axis) {
      for (int end = 0; end < 2; ++end) {
        AddBorderNodes(axis, end);
        if (IsApex(axis, end)) AddApexCorners(axis, end, boundaryCorners);
      }
    }
    const bool followsNormal = Triangulate();
    AddInnerNodes();
    Emit(m_outline.sameSense == followsNormal, grid);
  }

 private:
  static constexpr size_t kUsualExtraCorners = 16;

  struct Node {
    uint32_t site = kNone;
    bool blocked = false;
  };
  using NodeNumbers = std::array<size_t, 2>;

  size_t Cells(int axis) const { return m_lines[axis].size() - 1; }
  Node& NodeAt(const NodeNumbers& at) { return m_nodes[at[1] * m_lines[0].size() + at[0]]; }
  MbCartPoint ParamsAt(const NodeNumbers& at) const { return {m_lines[0][at[0]], m_lines[1][at[1]]}; }
  static MbCartPoint CellsAt(const NodeNumbers& at) { return {static_cast<double>(at[0]), static_cast<double>(at[1])}; }
  MbCartPoint Squeezed(const MbCartPoint& cells) const { return {cells.x * m_scale.x, cells.y * m_scale.y}; }
  bool IsOpen(int axis, int end) const { return m_outline.borders[axis][end].kind == Kind::kOpen; }
  bool IsPole(int axis, int end) const { return m_outline.borders[axis][end].kind == Kind::kPole; }
  bool IsApex(int axis, int end) const { return IsPole(axis, end) && Cells(axis) == 1 && !m_outline.segments.empty(); }
  double PeriodOf(int axis) const { return m_outline.IsCut(axis) ? m_outline.area.GetSize()[axis] : 0; }

  double InCells(int axis, double value) const {
    const std::vector<double>& lines = m_lines[axis];
    const auto above = std::upper_bound(lines.begin() + 1, lines.end() - 1, value);
    const double share = *above > above[-1] ? (value - above[-1]) / (*above - above[-1]) : 0;
    return static_cast<double>(above - lines.begin() - 1) + std::clamp(share, 0.0, 1.0);
  }

  uint32_t AddCorner(const MbCartPoint& place, uint32_t site) {
    m_corners.push_back(place);
    m_siteOfCorner.push_back(site);
    return static_cast<uint32_t>(m_corners.size() - 1);
  }

  uint32_t AddSite(const Site& site) {
    m_outline.sites.push_back(site);
    return static_cast<uint32_t>(m_outline.sites.size() - 1);
  }

  uint32_t NearerSite(uint32_t from, uint32_t to, double share) const {
    return m_siteOfCorner[share < 0.5 ? from : to];
  }

  // Both directions of a seam must give the same place, so it is always found from the high side.
  void SplitSegmentsAtCut(int axis) {
    const int other = 1 - axis;
    const MbRect& area = m_outline.area;
    for (size_t i = 0, count = m_outline.segments.size(); i < count; ++i) {
      const auto [from, to] = m_outline.segments[i];
      const double direct = m_corners[to][axis] - m_corners[from][axis];
      if (ShorterWay(direct, PeriodOf(axis)) == direct) continue;
      const bool upwards = direct < 0;
      const uint32_t high = upwards ? from : to, low = upwards ? to : from;
      const double advance = PeriodOf(axis) - std::abs(direct);
      const double share = advance > 0 ? std::min(1.0, (area.pmax[axis] - m_corners[high][axis]) / advance) : 0;
      MbCartPoint place = m_corners[high];
      place[other] += share * ShorterWay(m_corners[low][other] - place[other], PeriodOf(other));
      if (m_outline.IsCut(other)) place[other] = IntoPeriod(place[other], area.pmin[other], PeriodOf(other));

      const uint32_t site = NearerSite(high, low, share);
      place[axis] = (upwards ? area.pmax : area.pmin)[axis];
      m_outline.segments[i][1] = AddCorner(place, site);
      place[axis] = (upwards ? area.pmin : area.pmax)[axis];
      m_outline.segments.push_back({AddCorner(place, site), to});
    }
  }

  // The nodes on a cut are kept on its low side.
  NodeNumbers Glued(NodeNumbers at) const {
    for (int axis = 0; axis < 2; ++axis) {
      if (m_outline.IsCut(axis) && at[axis] == Cells(axis)) at[axis] = 0;
    }
    return at;
  }

  // A node on a cut is needed on its far side, unless the boundary crosses over beside it.
  bool Hinders(const MbCartPoint& place, const NodeNumbers& at) const {
    const auto liesBesideCut = [&](int axis) {
      return at[axis] % Cells(axis) == 0 && !IsOpen(axis, at[axis] != 0) && place[axis] != CellsAt(at)[axis];
    };
    return !liesBesideCut(0) && !liesBesideCut(1);
  }

  void BlockNodesNearBoundary() {
    for (const auto& [from, to] : m_outline.segments) {
      const auto steps = static_cast<size_t>(Distance(m_corners[from], m_corners[to]) / kSearchStep) + 1;
      for (size_t i = 0; i <= steps; ++i) {
        const MbCartPoint place =
            Lerp(m_corners[from], m_corners[to], static_cast<double>(i) / static_cast<double>(steps));
        const NodeNumbers nearest = {static_cast<size_t>(place.x + 0.5), static_cast<size_t>(place.y + 0.5)};
        if (Coincide(place, CellsAt(nearest), kClearance) && Hinders(place, nearest))
          NodeAt(Glued(nearest)).blocked = true;
      }
    }
  }

  uint32_t SiteOfNode(const NodeNumbers& at) {
    Node& node = NodeAt(Glued(at));
    if (node.site != kNone) return node.site;
    const MbCartPoint uv = ParamsAt(Glued(at));
    for (int axis = 0; axis < 2; ++axis) {
      const Border& border = m_outline.borders[axis][at[axis] != 0];
      if (at[axis] % Cells(axis) == 0 && border.kind == Kind::kPole) return node.site = AddSite({uv, border.pole});
    }
    return node.site = AddSite({uv, m_surface.PointOn(uv)});
  }

  void AddBorderNodes(int axis, int end) {
    if (IsOpen(axis, end)) return;
    const int other = 1 - axis;
    NodeNumbers at;
    at[axis] = end ? Cells(axis) : 0;
    for (at[other] = 0; at[other] <= Cells(other); ++at[other]) {
      const bool isEnd = at[other] % Cells(other) == 0;
      const bool isLeftOut = isEnd ? IsOpen(other, at[other] != 0)
                                   : IsApex(axis, end) || (m_outline.IsCut(axis) && NodeAt(Glued(at)).blocked);
      if (!isLeftOut) AddCorner(CellsAt(at), SiteOfNode(at));
    }
  }

  // Every line to an apex is a straight line of the surface, so each corner must find the apex straight ahead.
  void AddApexCorners(int axis, int end, size_t boundaryCorners) {
    for (size_t corner = 0; corner < boundaryCorners; ++corner) {
      MbCartPoint place = m_corners[corner], uv = m_outline.sites[m_siteOfCorner[corner]].uv;
      place[axis] = end;
      uv[axis] = m_lines[axis][end];
      AddCorner(place, AddSite({uv, m_outline.borders[axis][end].pole}));
    }
  }

  // An open side of the frame keeps one cell away from the face.
  double FrameSide(int axis, int end) const {
    const double margin = IsOpen(axis, end) ? 1 : 0;
    return end ? static_cast<double>(Cells(axis)) + margin : -margin;
  }

  // False when the face turns out to lie to the right of its boundary.
  bool Triangulate() {
    constexpr std::array<int, 2> kFrameEnds[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::array<uint32_t, 4> frame;
    uint32_t outside = kNone;
    for (size_t i = 0; i < frame.size(); ++i) {
      const auto [uEnd, vEnd] = kFrameEnds[i];
      frame[i] = AddCorner({FrameSide(0, uEnd), FrameSide(1, vEnd)}, kNone);
      if (IsOpen(0, uEnd) || IsOpen(1, vEnd)) outside = frame[i];
    }
    for (MbCartPoint& corner : m_corners) corner = Squeezed(corner);

    m_delaunay.Start(m_corners);
    m_delaunay.AddFrame(frame);
    for (const auto& [from, to] : m_outline.segments) m_delaunay.AddBoundary(from, to);
    for (const auto& [from, to, share] : m_delaunay.Crossings()) m_siteOfCorner.push_back(NearerSite(from, to, share));
    if (outside != kNone) return m_delaunay.SelectInFrameAwayFrom(outside);
    m_delaunay.SelectInFrameLeftOfBoundaries();
    return true;
  }

  // From coarse to fine, so that each node disturbs few triangles.
  void AddInnerNodes() {
    for (size_t stride = std::bit_floor(std::min(Cells(0), Cells(1))); stride > 0; stride /= 2) {
      for (size_t j = stride; j < Cells(1); j += stride) {
        for (size_t i = stride; i < Cells(0); i += stride) {
          if (std::exchange(NodeAt({i, j}).blocked, true)) continue;
          if (m_delaunay.AddInnerPoint(CellsAt({i, j}))) m_siteOfCorner.push_back(SiteOfNode({i, j}));
        }
      }
    }
  }

  bool IsProper(const IndexTriangle& sites) const {
    if (std::ranges::max(sites) == kNone) return false;
    const auto point = [&](int corner) -> const MbCartPoint3D& { return m_outline.sites[sites[corner]].point; };
    return point(0) != point(1) && point(1) != point(2) && point(2) != point(0) && IsFinite(point(0)) &&
           IsFinite(point(1)) && IsFinite(point(2));
  }

  // Two sheets of a surface may meet at a pole; the normal there is taken from the face's side.
  MbVector3D NormalAt(MbCartPoint uv) const {
    for (int axis = 0; axis < 2; ++axis) {
      const std::vector<double>& lines = m_lines[axis];
      if (IsPole(axis, 0) && uv[axis] == lines.front()) uv[axis] = std::lerp(uv[axis], lines[1], kStepFromPole);
      if (IsPole(axis, 1) && uv[axis] == lines.back()) uv[axis] = std::lerp(uv[axis], lines.end()[-2], kStepFromPole);
    }
    return m_surface.Normal(uv);
  }

  void Emit(bool sameSense, MbGrid& grid) const {
    std::vector<IndexTriangle> triangles;
    m_delaunay.AppendTriangles(triangles);
    std::vector<uint32_t> pointOfSite(m_outline.sites.size(), kNone);
    grid.points.reserve(pointOfSite.size());
    grid.normals.reserve(pointOfSite.size());
    grid.triangles.reserve(triangles.size());
    for (IndexTriangle& triangle : triangles) {
      for (uint32_t& corner : triangle) corner = m_siteOfCorner[corner];
      if (!IsProper(triangle)) continue;
      for (uint32_t& corner : triangle) {
        if (pointOfSite[corner] == kNone) {
          pointOfSite[corner] = static_cast<uint32_t>(grid.points.size());
          const auto& [uv, point] = m_outline.sites[corner];
          grid.points.push_back(point);
          grid.normals.push_back(sameSense ? NormalAt(uv) : -NormalAt(uv));
        }
        corner = pointOfSite[corner];
      }
      if (!sameSense) std::swap(triangle[1], triangle[2]);
      grid.triangles.push_back(triangle);
    }
  }

  const MbSurface& m_surface;
  ParameterOutline m_outline;
  GridLines m_lines;
  MbVector m_scale;
  std::vector<Node> m_nodes;
  std::vector<MbCartPoint> m_corners;
  std::vector<uint32_t> m_siteOfCorner;
  ConstrainedDelaunay m_delaunay;
};

}  // namespace

void MeshTrimmedPatch(const MbSurface& surface, ParameterOutline outline, const MbStepData& step, MbGrid& grid) {
  const MbVector size = outline.area.GetSize();
  if (!IsFinite(size) || size.x <= 0 || size.y <= 0) return;
  if (!std::ranges::all_of(outline.sites, IsFinite<MbCartPoint>, &Site::uv)) return;
  TrimmedPatch(surface, std::move(outline), step).Mesh(grid);
}

}  // namespace q7g
