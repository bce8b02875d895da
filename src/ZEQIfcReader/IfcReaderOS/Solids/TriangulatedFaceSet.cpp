#include "ZEQIfcReader/IfcReaderOS/Solids/TriangulatedFaceSet.h"

#include "ZEQIfcReader/IfcReaderOS/BRep/FaceBounds.h"
#include "ZEQIfcReader/IfcReaderOS/Coordinates.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcCartesianPointList3D.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"
#include "q7g/construction/Construction.h"

namespace ZEQ::solid {
namespace {

std::optional<MbTriangle> ReadTriangle(ifc::List<int> numbers, ifc::List<int> pnIndex, size_t pointCount) {
  MbTriangle triangle;
  for (size_t corner = 0; corner < triangle.size(); ++corner) {
    const std::optional<uint32_t> index = brep::PointIndexOf(numbers[corner], pnIndex, pointCount);
    if (!index) return std::nullopt;
    triangle[corner] = *index;
  }
  return triangle;
}

}  // namespace

void convTriangulatedFaceSetToGrid(const IfcTriangulatedFaceSet& faceSet, MbExactGrid& grid,
                                   std::vector<std::size_t>* setTriangles) {
  if (!faceSet.m_Coordinates || faceSet.m_Coordinates->m_CoordList.empty()) return;
  const ifc::List<ifc::List<double>> points = faceSet.m_Coordinates->m_CoordList;
  grid.triangles.reserve(faceSet.m_CoordIndex.size());
  if (setTriangles) setTriangles->reserve(faceSet.m_CoordIndex.size());
  for (std::size_t number = 0; number < faceSet.m_CoordIndex.size(); ++number) {
    const std::optional<MbTriangle> triangle =
        ReadTriangle(faceSet.m_CoordIndex[number], faceSet.m_PnIndex, points.size());
    if (!triangle) continue;
    grid.triangles.push_back(*triangle);
    if (setTriangles) setTriangles->push_back(number);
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
