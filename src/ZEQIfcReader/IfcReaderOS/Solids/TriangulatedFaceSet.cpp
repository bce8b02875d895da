#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"

#include "ZEQIfcReader/IfcReaderOS/BRep/FaceBounds.h"
#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcCartesianPointList3D.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"
#include "q7g/construction/Construction.h"

namespace ZEQ::solid {
namespace {

MbTriangle ReadTriangle(ifc::List<int> numbers, ifc::List<int> pnIndex, size_t pointCount) {
  MbTriangle triangle;
  for (size_t corner = 0; corner < triangle.size(); ++corner) {
    const std::optional<uint32_t> index = brep::PointIndexOf(numbers[corner], pnIndex, pointCount);
    if (!index) return {};
    triangle[corner] = *index;
  }
  return triangle;
}

}  // namespace

void convTriangulatedFaceSetToGrid(const IfcTriangulatedFaceSet& faceSet, MbExactGrid& grid) {
  if (!faceSet.m_Coordinates || faceSet.m_Coordinates->m_CoordList.empty()) return;
  const ifc::List<ifc::List<double>> points = faceSet.m_Coordinates->m_CoordList;
  grid.triangles.reserve(faceSet.m_CoordIndex.size());
  for (const ifc::List<int>& numbers : faceSet.m_CoordIndex) {
    grid.triangles.push_back(ReadTriangle(numbers, faceSet.m_PnIndex, points.size()));
  }
  grid.points.reserve(points.size());
  for (const ifc::List<double>& point : points) grid.points.push_back(ToPoint(geom::ReadVector<3>(point)));
  if (faceSet.m_Normals.size() != points.size()) return;
  grid.normals.reserve(points.size());
  for (const ifc::List<double>& normal : faceSet.m_Normals) grid.normals.push_back(geom::ReadVector<3>(normal));
}

SPtr<MbSolid> convTriangulatedFaceSet(const IfcTriangulatedFaceSet& faceSet) {
  MbExactGrid grid;
  convTriangulatedFaceSetToGrid(faceSet, grid);
  SPtr<MbSolid> solid;
  GridSolid(grid, SolidNameMaker, solid);
  return solid;
}

}  // namespace ZEQ::solid
