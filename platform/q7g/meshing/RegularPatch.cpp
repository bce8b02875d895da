/*
 * Meshes a face with one loop of four edges as a grid of nodes, where opposite edges have equal
 * step counts. The rim points fill the outer nodes, and their parameters decide whether such a
 * grid suits the surface; inner nodes are then blended from them in the parameter plane. The rim
 * must be placed first, since every later step reads the parameters or the area it sets. After a
 * false result the grid may already hold points and triangles.
 */
#include "q7g/meshing/RegularPatch.h"

#include "q7g/meshing/GridLines.h"

namespace q7g {
namespace {

// The edges may be shorter than the lines across the face, and so have fewer points than the surface asks for.
constexpr double kLeastShareOfSteps = 0.6;

// Node (i, j) is reached by i steps along the first edge and j steps along the second.
class RegularPatch {
 public:
  RegularPatch(const MbSurface& surface, uint32_t columns, uint32_t rows, MbGrid& grid)
      : m_surface(surface), m_columns(columns), m_rows(rows), m_grid(grid), m_params((columns + 1) * (rows + 1)) {
    // Points are written by node number, but triangles and normals are appended, so the three
    // match only if the grid arrives empty.
    grid.points.resize(m_params.size());
  }

  // False when the rim does not close in the parameter plane.
  bool PlaceRim(const std::vector<MbCartPoint3D>& rim) {
    std::optional<MbCartPoint> uv;
    for (uint32_t k = 0; k < rim.size(); ++k) {
      const uint32_t node = RimNode(k);
      // The rim keeps the boundary's own points, not their projections, so the grid meets the
      // face's edges exactly.
      m_grid.points[node] = rim[k];
      uv = m_params[node] = m_surface.NearestParams(rim[k], uv);
      m_area.Add(m_params[node]);
    }
    // Node (0, 1) holds the last rim point and (0, 0) the first; a gap of over half a period
    // between them means that the rim went round the surface.
    const MbVector closing = At(0, 0) - At(0, 1);
    for (int axis = 0; axis < 2; ++axis) {
      if (m_surface.IsPeriodic(axis) && std::abs(closing[axis]) > m_surface.GetPeriod(axis) / 2) return false;
    }
    return m_area.GetSize().x > 0 && m_area.GetSize().y > 0;
  }

  bool FollowsSurface(const MbStepData& step) const {
    if (IsDevelopable(m_surface)) return ColumnsKeep(MbSurface::kU) || RowsKeep(MbSurface::kU);
    const int rowAxis = ColumnsKeep(MbSurface::kU) ? MbSurface::kU : MbSurface::kV;
    // Rows run along one axis and columns along the other, as the step counts below are compared
    // axis by axis.
    if (!ColumnsKeep(rowAxis) || !RowsKeep(1 - rowAxis)) return false;
    const GridLines lines = DivideArea(m_surface, m_area, step);
    const auto suffice = [&](uint32_t steps, int axis) {
      // Where the surface asks for 10 steps, 6 suffice and 5 do not.
      return steps >= kLeastShareOfSteps * static_cast<double>(lines[axis].size() - 1);
    };
    return suffice(m_columns, rowAxis) && suffice(m_rows, 1 - rowAxis);
  }

  void PlaceInnerNodes() {
    for (uint32_t j = 1; j < m_rows; ++j) {
      for (uint32_t i = 1; i < m_columns; ++i) {
        m_params[Node(i, j)] = Blend(i, j);
        m_grid.points[Node(i, j)] = m_surface.PointOn(At(i, j));
      }
    }
  }

  // False when a triangle faces the wrong way.
  bool Connect(bool sameSense) {
    const double sense = sameSense ? 1 : -1;
    m_grid.triangles.reserve(2 * m_columns * m_rows);
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
      m_grid.triangles.push_back({a, b, c});
      // A triangle without area in the parameter plane fails too.
      return sense * Cross(m_params[b] - m_params[a], m_params[c] - m_params[a]) > 0;
    };
    for (uint32_t j = 0; j < m_rows; ++j) {
      for (uint32_t i = 0; i < m_columns; ++i) {
        if (!add(Node(i, j), Node(i + 1, j), Node(i + 1, j + 1))) return false;
        if (!add(Node(i, j), Node(i + 1, j + 1), Node(i, j + 1))) return false;
      }
    }
    m_grid.normals.reserve(m_params.size());
    for (const MbCartPoint& uv : m_params) m_grid.normals.push_back(m_surface.Normal(uv) * sense);
    return true;
  }

 private:
  uint32_t Node(uint32_t i, uint32_t j) const { return j * (m_columns + 1) + i; }
  const MbCartPoint& At(uint32_t i, uint32_t j) const { return m_params[Node(i, j)]; }

  // With 3 columns and 2 rows, points 0 to 2 run along row 0, 3 and 4 up column 3, 5 to 7 back
  // along row 2, and 8 and 9 down column 0.
  uint32_t RimNode(uint32_t k) const {
    const uint32_t half = m_columns + m_rows;
    if (k < m_columns) return Node(k, 0);
    if (k < half) return Node(m_columns, k - m_columns);
    if (k < half + m_columns) return Node(half + m_columns - k, m_rows);
    return Node(0, 2 * half - k);
  }

  // Whether both ends of each column, or of each row, have one value on the axis, to a quarter of a step.
  bool ColumnsKeep(int axis) const { return EndsAgree(axis, m_columns, 1, Node(0, m_rows)); }
  bool RowsKeep(int axis) const { return EndsAgree(axis, m_rows, Node(0, 1), m_columns); }
  bool EndsAgree(int axis, uint32_t steps, uint32_t stride, uint32_t across) const {
    const double slack = m_area.GetSize()[axis] / steps / 4;
    for (uint32_t node = 0; node <= steps * stride; node += stride) {
      // Negated so that a NaN counts as disagreement.
      if (!(std::abs(m_params[node][axis] - m_params[node + across][axis]) <= slack)) return false;
    }
    return true;
  }

  MbCartPoint Blend(uint32_t i, uint32_t j) const {
    const double s = static_cast<double>(i) / m_columns, t = static_cast<double>(j) / m_rows;
    const MbCartPoint bilinear =
        Lerp(Lerp(At(0, 0), At(m_columns, 0), s), Lerp(At(0, m_rows), At(m_columns, m_rows), s), t);
    // Adds the blends between opposite edges and takes away the corners' share, which both
    // contain; on the rim this gives back the rim's own parameters.
    return Lerp(At(i, 0), At(i, m_rows), t) + (Lerp(At(0, j), At(m_columns, j), s) - bilinear);
  }

  const MbSurface& m_surface;
  uint32_t m_columns;
  uint32_t m_rows;
  MbGrid& m_grid;
  std::vector<MbCartPoint> m_params;
  MbRect m_area;
};

}  // namespace

bool MeshRegularPatch(const MbSurface& surface, bool sameSense, const FaceBoundary& boundary, const MbStepData& step,
                      MbGrid& grid) {
  const std::vector<uint32_t>& starts = boundary.edgeStarts;
  // The rim of a spline says nothing about where it bends inside.
  if (boundary.loopEnds.size() != 1 || starts.size() != 4 || surface.IsA() == MbeSurfaceType::Spline) return false;
  const uint32_t columns = starts[1], rows = starts[2] - starts[1];
  // Starts 0, 3, 5, 8 with 10 points give 3 columns and 2 rows.
  if (starts[3] != 2 * columns + rows || boundary.points.size() != 2 * (columns + rows)) return false;
  if (size_t{columns} * rows > kMostGridNodes) return false;

  RegularPatch patch(surface, columns, rows, grid);
  if (!patch.PlaceRim(boundary.points) || !patch.FollowsSurface(step)) return false;
  patch.PlaceInnerNodes();
  return patch.Connect(sameSense);
}

}  // namespace q7g
