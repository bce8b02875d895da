/*
 * Builds surfaces trimmed by contours, sorting the outer contour to the front and taking its box
 * as the parameter range. A rectangle is turned into a single closed outline and follows the same
 * path.
 */
#include "q7g/surfaces/CurveBoundedSurface.h"

#include "q7g/curves/Line.h"
#include "q7g/curves/PlaneCurves.h"

namespace {

SPtr<MbContour> OutlineOf(const MbRect& area) {
  std::vector<MbCartPoint> corners{area.pmin, {area.pmax.x, area.pmin.y}, area.pmax, {area.pmin.x, area.pmax.y}};
  return MakeSPtr<MbContour>(MakeSPtr<MbPolyline>(std::move(corners), true));
}

}  // namespace

MbCurveBoundedSurface::MbCurveBoundedSurface(const SPtr<MbSurface>& basis, std::vector<SPtr<MbContour>> contours)
    : MbSurface(kType), m_basis(basis->GetBasisSurface().Share()), m_contours(std::move(contours)) {
  // The sign of an area tells only the orientation, so sizes are compared without it.
  const auto outer = std::ranges::max_element(m_contours, {}, [](const auto& c) { return std::abs(SignedArea(*c)); });
  // The others keep their order: A, B, C with C largest becomes C, A, B.
  std::rotate(m_contours.begin(), outer, outer + 1);
  m_range = m_contours.front()->GetBox();
}

MbCurveBoundedSurface::MbCurveBoundedSurface(const SPtr<MbSurface>& basis, const MbRect& area)
    : MbCurveBoundedSurface(basis, std::vector{OutlineOf(area)}) {}

SPtr<MbSurface> MbCurveBoundedSurface::Transformed(const MbMatrix3D& matrix) const {
  auto surface = MakeSPtr<MbCurveBoundedSurface>(*this);
  // The contours lie in the parameter plane, so the copy shares them unchanged.
  surface->m_basis = m_basis->Transformed(matrix);
  return surface;
}
