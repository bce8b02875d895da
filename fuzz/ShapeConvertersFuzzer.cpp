// Converts every curve, profile and surface of an IFC text, and asks of each what construction and meshing ask.

#include <cstdint>
#include <string>

#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ifc/StepReader.h"
#include "ifc/classes/IfcCurve.h"
#include "ifc/classes/IfcProfileDef.h"
#include "ifc/classes/IfcSurface.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/curves/PlaneCurves.h"

namespace {

// Puts each converted shape through queries whose results are dropped, so only a crash, a
// sanitizer report or an escaping exception tells of a fault. Contours end up as curves too,
// lifted into space. Each overload returns at once on null, so the converters' results are passed
// on unchecked.
void Exercise(const SPtr<MbCurve3D>& curve) {
  if (!curve) return;
  curve->SamplePoints({});
  curve->GetBox();
  curve->GetMetricLength();
  curve->NurbsCurve();
  curve->Reversed()->SmoothPieces();
  const double nearest = curve->NearestParam({1, 2, 3});
  curve->Normal(nearest);
  // Nothing orders the two ends, so the trim may also run backwards or have no length.
  curve->Trimmed(nearest, curve->NearestParamFrom({3, 2, 1}, nearest));
}

void Exercise(const SPtr<MbContour>& contour) {
  if (!contour) return;
  SignedArea(*contour);
  ThickenedOutline(*contour, 1, 1);
  Exercise(Lift(*contour, MbPlacement3D::global));
}

void Exercise(const SPtr<MbSurface>& surface) {
  if (!surface) return;
  surface->GetPoles();
  surface->Normal(surface->NearestParams({3, 2, 1}, surface->NearestParams({1, 2, 3})));
  for (const int axis : {MbSurface::kU, MbSurface::kV}) surface->Sample(axis, surface->GetRange(), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto model = ifc::ReadStepText(std::string(reinterpret_cast<const char*>(data), size));
  // The factor from degrees to radians, fixed here whatever units the text declares.
  const ZEQ::IfcUnitsConverter units(Math::kPi / 180);
  // Each curve goes to both converters, whatever its dimension.
  for (const IfcCurve* curve : model->All<IfcCurve>()) {
    Exercise(ZEQ::crv2d::convContour2D(curve, units));
    Exercise(ZEQ::surfcrv::convCurve3D(curve, units));
  }
  for (const IfcProfileDef* profile : model->All<IfcProfileDef>()) {
    if (const auto section = ZEQ::prof::convProfile(profile, units, {})) Exercise(section->GetContour(0));
  }
  for (const IfcSurface* surface : model->All<IfcSurface>()) Exercise(ZEQ::surfcrv::convSurface(surface, units));
  return 0;
}
