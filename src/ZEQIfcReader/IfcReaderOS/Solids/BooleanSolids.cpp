/*
 * Computes IFC Boolean results with the solid kernel. Operands are converted through the
 * IfcConverter and combined, except that a half space as second operand takes the clipping path,
 * because it has no end and is not converted as a solid. There the base surface cuts the first
 * operand directly or, when a polygon bounds the half space, cuts a finite prism that then serves
 * as an ordinary operand. Null stands for failure and a solid without faces for an empty result,
 * and callers rely on the difference.
 */
#include "ZEQIfcReader/IfcReaderOS/Solids/BooleanSolids.h"

#include "ZEQIfcReader/IfcReaderOS/Curves/Curves2D.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/SurfaceCurves.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcTransformation.h"
#include "ZEQKernel/CoreQ7G/ZEQUtilsQ7G.h"
#include "ifc/classes/IfcBooleanResult.h"
#include "ifc/classes/IfcBoundedCurve.h"
#include "ifc/classes/IfcPolygonalBoundedHalfSpace.h"
#include "q7g/booleans/Booleans.h"
#include "q7g/construction/Construction.h"

namespace ZEQ::solid {
namespace {

bool IsEmpty(const MbSolid& solid) { return solid.GetFacesCount() == 0; }

SPtr<MbSolid> EmptySolid() { return MakeSPtr<MbSolid>(nullptr); }

// Success without a solid means that nothing is left, which must not look like a failure; a
// failure code gives null whatever the result holds.
SPtr<MbSolid> Outcome(MbResultType code, const SPtr<MbSolid>& result) {
  if (code != rt_Success) return nullptr;
  return result ? result : EmptySolid();
}

OperationType OperationOf(const IfcBooleanResult& result) {
  if (result.m_Operator == IfcBooleanOperator::UNION) return bo_Union;
  if (result.m_Operator == IfcBooleanOperator::INTERSECTION) return bo_Intersect;
  return result.m_Operator == IfcBooleanOperator::DIFFERENCE ? bo_Difference : bo_Unknown;
}

SPtr<MbSolid> Combine(const SPtr<MbSolid>& first, const SPtr<MbSolid>& second, OperationType operation) {
  if (!first || !second || operation == bo_Unknown) return nullptr;
  // Empty operands are settled here and do not reach the kernel. Nothing united with B is B;
  // nothing minus B, or intersected with B, is nothing.
  if (IsEmpty(*first)) return operation == bo_Union ? second : EmptySolid();
  // A minus nothing and A united with nothing are both A; only the intersection is empty.
  if (IsEmpty(*second)) return operation == bo_Intersect ? EmptySolid() : first;
  SPtr<MbSolid> result;
  const MbResultType code = BooleanResult(*first, *second, operation, SolidNameMaker, result);
  return Outcome(code, result);
}

// Side 1 keeps the part that the surface normal points to, -1 the part behind it.
SPtr<MbSolid> KeepSide(const MbSolid& solid, const MbSurface& surface, int side) {
  SPtr<MbSolid> result;
  const MbResultType code = SolidCutting(solid, surface.GetBasisSurface(), side, SolidNameMaker, result);
  return Outcome(code, result);
}

// The prism over the boundary, long enough to pass the solid at both ends.
SPtr<MbSolid> BoundingPrism(const IfcPolygonalBoundedHalfSpace& halfSpace, const MbSolid& solid,
                            const IfcUnitsConverter& units) {
  const SPtr<MbContour> boundary = crv2d::convClosedContour2D(halfSpace.m_PolygonalBoundary, units);
  if (!boundary) return nullptr;
  MbPlacement3D placement = geom::convPlacement3D(halfSpace.m_Position);
  MbCube box = solid.GetCube();
  // In the coordinates of the placement, z runs along the extrusion, so the extent of the box in z
  // gives the height to cover. This has to happen before the placement is moved.
  box.Transform(placement.GetMatrixInto());
  const double margin = box.GetDiagonal();
  placement.Move(placement.GetAxisZ() * (box.pmin.z - margin));
  ExtrusionValues values;
  // With a box from z = 0 to 10 and a diagonal of 20, the prism starts at -20, is 10 + 40 = 50
  // high and ends at 30, so it passes the box by 20 at both ends.
  values.side1 = box.GetSize().z + 2 * margin;
  SPtr<MbSolid> prism;
  ExtrusionSolid({placement, boundary}, placement.GetAxisZ(), values, SolidNameMaker, prism);
  return prism;
}

// Not inlined, so that its variables do not weigh on every level of a long chain of clippings.
[[gnu::noinline]] SPtr<MbSolid> Clip(const SPtr<MbSolid>& solid, const IfcHalfSpaceSolid& halfSpace,
                                     OperationType operation, const IfcUnitsConverter& units) {
  const SPtr<MbSurface> surface = surfcrv::convSurface(halfSpace.m_BaseSurface, units);
  if (!surface) return nullptr;
  // Nothing stays nothing under both operations. The test comes after that of the surface, so a
  // bad surface still counts as a failure.
  if (IsEmpty(*solid)) return solid;
  // With the flag set, the normal points away from the half space.
  const int inside = halfSpace.m_AgreementFlag.IsFalse() ? 1 : -1;
  const auto* bounded = As<IfcPolygonalBoundedHalfSpace>(&halfSpace);
  // An agreement flag that is set makes `inside` -1: an intersection then keeps side -1 and a
  // difference keeps side 1.
  if (!bounded) return KeepSide(*solid, *surface, operation == bo_Intersect ? inside : -inside);
  const SPtr<MbSolid> prism = BoundingPrism(*bounded, *solid, units);
  // If the surface leaves nothing of the prism, Combine gets an empty operand: a difference
  // returns the solid unchanged and an intersection an empty one.
  return prism ? Combine(solid, KeepSide(*prism, *surface, inside), operation) : nullptr;
}

}  // namespace

SPtr<MbSolid> convBooleanResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                const Conversion& conversion) {
  if (Is<IfcHalfSpaceSolid>(result.m_SecondOperand)) return convBooleanClippingResult(result, converter, conversion);
  const SPtr<MbSolid> first = converter.Convert(As<IfcRepresentationItem>(result.m_FirstOperand), conversion);
  if (!first) return nullptr;
  return Combine(first, converter.Convert(As<IfcRepresentationItem>(result.m_SecondOperand), conversion),
                 OperationOf(result));
}

SPtr<MbSolid> convBooleanClippingResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                        const Conversion& conversion) {
  const auto* halfSpace = As<IfcHalfSpaceSolid>(result.m_SecondOperand);
  // The two functions call each other on opposite outcomes of the same class test, so control
  // passes over at most once.
  if (!halfSpace) return convBooleanResult(result, converter, conversion);
  const SPtr<MbSolid> first = converter.Convert(As<IfcRepresentationItem>(result.m_FirstOperand), conversion);
  if (!first) return nullptr;
  // Only these two operations reach Clip, so an unknown operator cuts here, whereas in
  // convBooleanResult it makes Combine fail.
  return Clip(first, *halfSpace, OperationOf(result) == bo_Intersect ? bo_Intersect : bo_Difference, converter.units);
}

}  // namespace ZEQ::solid
