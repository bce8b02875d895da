/*
 * Revolves a section that the axis may run through. Such a section is split along the axis, with
 * solid modelling doing the work: a prism over it is cut in half, and the top faces are read back
 * as contours. Each part then turns on its own and the two solids are united, except that mirrored
 * halves which meet become one full turn of a single half. Sections beside the axis, walls and
 * empty sections go straight to `RevolutionSolid`.
 */
#include "q7g/booleans/FreeRevolution.h"

#include "q7g/booleans/Booleans.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace {

// Relative to the size of the section: how far it may pass the axis, and its halves differ, by rounding.
constexpr double kRounding = 1e-4;
// A little less than a half turn, so that an angle of pi with rounding errors still counts as one.
constexpr double kNearlyHalfTurn = Math::kPi - 1e-5;

// In the coordinates of the frame.
MbCube BoxOf(const MbSweptData& section, const MbPlacement3D& frame) {
  MbCube box;
  for (const auto& [placement, contours] : section.GetRegions()) {
    // Only the first contour of a region, its outline, matters for the box. Regions without a
    // closed outline are passed over, so the box can stay empty.
    const SPtr<MbContour>& outline = contours.front();
    if (outline && outline->IsClosed()) box.Add(Lift(*outline, placement * frame.GetMatrixInto())->GetBox());
  }
  return box;
}

// The frame has the axis as its X axis.
bool Straddles(const MbSweptData& section, const MbPlacement3D& frame) {
  const MbCube box = BoxOf(section, frame);
  // Y is the distance from the axis, so the smaller of the two overhangs decides. With Y from -3
  // to 5 it is 3 and the section straddles; with Y from 0 to 5 it is 0 and it does not.
  return !box.IsEmpty() && std::min(-box.pmin.y, box.pmax.y) > kRounding * box.GetDiagonal();
}

SPtr<MbContour> ContourOf(const MbLoop& loop, const MbPlacement3D& frame) {
  auto contour = MakeSPtr<MbContour>();
  for (const MbOrientedEdge& use : loop.edges) {
    const SPtr<MbCurve3D> curve = use.edge->MakeCurve();
    // Reversed uses are turned round, so that the segments follow each other along the loop.
    contour->AddSegment(Flatten(use.orientation ? *curve : *curve->Reversed(), frame));
  }
  CloseContour(*contour);
  return contour;
}

// What lies on one side of the axis: the top of a prism over the section that is cut along the axis.
MbSweptData PartBeside(const MbSweptData& section, const MbPlacement3D& frame, int side) {
  ExtrusionValues values;
  // The height hardly matters, as only the top is used; the size of the section keeps the prism
  // well proportioned.
  values.side1 = BoxOf(section, frame).GetDiagonal();
  SPtr<MbSolid> prism, half;
  ExtrusionSolid(section, frame.GetAxisZ(), values, {}, prism);
  if (prism) SolidCutting(*prism, MbPlane(MbPlacement3D(frame.GetOrigin(), frame.GetAxisY())), side, {}, half);
  MbSweptData part;
  // An empty part stands for a failed prism or cut.
  if (!half) return part;
  for (const SPtr<MbFace>& face : half->GetShell()->GetFaces()) {
    // The top is told by its normal along Z; the walls and the cut are square to it, and the
    // bottom looks the other way. Several faces can pass, as the cut may leave separate pieces.
    if (!face->IsPlanar() || Angle(face->GetPlaneNormal(), frame.GetAxisZ()) > kRounding) continue;
    std::vector<SPtr<MbContour>> contours;
    for (const MbLoop& loop : face->GetLoops()) contours.push_back(ContourOf(loop, frame));
    part.AddData(frame, std::move(contours));
  }
  return part;
}

double AreaOf(const MbSweptData& part) {
  double area = 0;
  // The areas are signed, so holes, which run opposite to their outline, are taken off.
  for (size_t index = 0; index < part.CurvesCount(); ++index) area += SignedArea(*part.GetContour(index));
  return area;
}

bool AreMirrorImages(const MbSweptData& left, const MbSweptData& right, const MbPlacement3D& frame) {
  const MbCube box = BoxOf(left, frame),
               image = BoxOf(right, MbPlacement3D(frame.GetOrigin(), frame.GetAxisZ(), frame.GetAxisX(), true));
  const double tolerance = kRounding * box.GetDiagonal();
  // The right part is measured in a mirrored frame, so that Y from -4 to 0 reads as 0 to 4 and the
  // boxes can be compared directly. Each must contain the other, or a smaller part would pass.
  return box.Contains(image, tolerance) && image.Contains(box, tolerance) &&
         std::abs(AreaOf(left) - AreaOf(right)) <= kRounding * AreaOf(left);
}

}  // namespace

MbResultType FreeRevolutionSolid(const MbSweptData& section, const MbAxis3D& axis, const RevolutionValues& values,
                                 const MbSNameMaker& names, SPtr<MbSolid>& result) {
  if (section.GetRegions().empty()) return RevolutionSolid(section, axis, values, names, result);
  const MbPlacement3D& plane = section.GetRegions().front().placement;
  const double height = Dot(axis.origin - plane.GetOrigin(), plane.GetNormal());
  // The origin of the axis is dropped onto the plane of the section, and X runs along the axis.
  // The functions above all rely on this frame.
  const MbPlacement3D frame(axis.origin - plane.GetNormal() * height, plane.GetNormal(), axis.direction);
  const bool isWall = values.thickness1 + values.thickness2 > 0;
  if (isWall || !Straddles(section, frame)) return RevolutionSolid(section, axis, values, names, result);

  const MbSweptData left = PartBeside(section, frame, 1), right = PartBeside(section, frame, -1);
  // The parts start on opposite sides of the axis, so after a half turn each reaches where the
  // other began. The angle is the sum of both sides.
  const bool partsMeet = std::abs(values.side1 + values.side2) >= kNearlyHalfTurn;
  if (partsMeet && AreMirrorImages(left, right, frame)) {
    RevolutionValues fullTurn;
    // Mirrored halves that meet fill the full turn between them, and turning one half all the way
    // gives the same solid without a union.
    fullTurn.side1 = Math::kTwoPi;
    return RevolutionSolid(left, axis, fullTurn, names, result);
  }
  SPtr<MbSolid> parts[2];
  RevolutionSolid(left, axis, values, names, parts[0]);
  RevolutionSolid(right, axis, values, names, parts[1]);
  // If this union does not succeed, the plain one below has the last word, and its code is
  // returned.
  if (partsMeet && UnionSolid(parts, true, names, result) == rt_Success) return rt_Success;
  return UnionSolid(parts, names, result);
}
