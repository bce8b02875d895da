/*
 * Builds an offset surface in Open CASCADE and converts it back, exactly where an equivalent basic
 * surface exists and otherwise through a fitted spline over the area that the box needs. Running
 * out of memory is passed on as `std::bad_alloc`, other failures of the library as null.
 */
#include "q7g/occt/OffsetSurface.h"

#include <GeomConvert_ApproxSurface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_RectangularTrimmedSurface.hxx>
#include <Standard_OutOfMemory.hxx>
#include <new>

#include "q7g/occt/FromGeometry.h"
#include "q7g/occt/ToGeometry.h"

namespace occt {
namespace {

// In sizes of the box.
constexpr double kAccuracy = 1e-5;
constexpr int kMostDegree = 7;
constexpr int kMostPatches = 64;

}  // namespace

SPtr<MbSurface> OffsetSurface(const MbSurface& surface, double distance, const MbCube& box) {
  try {
    const auto [basis, isFlipped] = ToOcct(surface, box);
    // Reversing `u` turns the normal round, so that a positive distance follows our normal.
    const Handle(Geom_OffsetSurface) offset =
        new Geom_OffsetSurface(isFlipped ? basis->UReversed() : basis, distance, true);
    const MbRect area = AreaOver(*offset->BasisSurface(), box);
    if (const Handle(Geom_Surface) exact = offset->Surface()) return FromOcct(exact, area);
    const Handle(Geom_Surface) part =
        new Geom_RectangularTrimmedSurface(offset, area.pmin.x, area.pmax.x, area.pmin.y, area.pmax.y);
    // The tolerance follows the box: a diagonal of 200 allows 0.002.
    const GeomConvert_ApproxSurface fit(part, kAccuracy * box.GetDiagonal(), GeomAbs_C1, GeomAbs_C1, kMostDegree,
                                        kMostDegree, kMostPatches, 0);
    return fit.HasResult() ? FromOcct(fit.Surface(), area) : nullptr;
  } catch (const Standard_OutOfMemory&) {
    throw std::bad_alloc();
  } catch (const Standard_Failure&) {
    return nullptr;
  }
}

}  // namespace occt
