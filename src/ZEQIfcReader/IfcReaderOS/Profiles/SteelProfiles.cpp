/*
 * Builds the sections of rolled and cold-formed steel shapes as polygons with a fillet radius at
 * each corner. Each converter checks the dimensions it needs, lists the corners about the middle
 * of the bounding box, and passes them to `SectionOf`, which fillets and places them. Symmetric
 * shapes list one half and let `WithMirrorImage` add the other. Slopes reach the L, T and U shapes
 * as gradients, from which the inner corners are computed.
 */
#include "ZEQIfcReader/IfcReaderOS/Profiles/SteelProfiles.h"

#include "ZEQIfcReader/IfcReaderOS/Profiles/SimpleProfiles.h"
#include "ZEQKernel/Tolerances.h"
#include "ifc/classes/IfcAsymmetricIShapeProfileDef.h"
#include "ifc/classes/IfcCShapeProfileDef.h"
#include "ifc/classes/IfcIShapeProfileDef.h"
#include "ifc/classes/IfcLShapeProfileDef.h"
#include "ifc/classes/IfcTShapeProfileDef.h"
#include "ifc/classes/IfcUShapeProfileDef.h"
#include "ifc/classes/IfcZShapeProfileDef.h"
#include "q7g/curves/PlaneCurves.h"

namespace ZEQ::prof {
namespace {

// A corner of an outline before filleting; a radius of 0 leaves it sharp.
struct Corner {
  MbCartPoint point;
  double radius = 0;
};
using Outline = std::vector<Corner>;

// Indices into a point, naming the coordinate that `WithMirrorImage` negates: `kX` mirrors left to
// right, `kY` top to bottom.
constexpr int kX = 0;
constexpr int kY = 1;

// One half of a symmetric outline, followed by the other, in which one coordinate is negated.
Outline WithMirrorImage(Outline half, int negatedAxis) {
  // Walks the half backwards so that the outline continues round: P1, P2 becomes P1, P2, P2', P1'.
  // The start index is taken before anything is appended. A corner on the mirror axis would appear
  // twice, so a half should keep its corners off it.
  for (size_t i = half.size(); i-- > 0;) {
    // This has to be a copy, as `push_back` may move the elements of `half`.
    Corner image = half[i];
    image.point[negatedAxis] = -image.point[negatedAxis];
    half.push_back(image);
  }
  return half;
}

// Splits the corners into points and radii of equal length and order, as `FilletedPolygon` takes
// them. Radii not above `Less`, negative ones included, become 0.
Section SectionOf(const IfcParameterizedProfileDef& profile, const MbPlacement3D& placement, const Outline& outline) {
  std::vector<MbCartPoint> points;
  std::vector<double> radii;
  for (const Corner& corner : outline) {
    points.push_back(corner.point);
    radii.push_back(corner.radius > Less ? corner.radius : 0);
  }
  return PlacedSection(profile, placement, FilletedPolygon(points, radii));
}

// An absent slope is level.
double Gradient(const ifc::Real& slope, const IfcUnitsConverter& units) { return std::tan(units.GetAngle(*slope)); }

// The full width, not half of it, with the radius of the fillets where the flange meets the web.
struct Flange {
  double width;
  double thickness;
  double fillet;
};

Outline IShape(double depth, double webThickness, const Flange& bottom, const Flange& top) {
  const double d = depth / 2;
  const double t = webThickness / 2;
  return WithMirrorImage({{{bottom.width / 2, -d}},
                          {{bottom.width / 2, bottom.thickness - d}},
                          {{t, bottom.thickness - d}, bottom.fillet},
                          {{t, d - top.thickness}, top.fillet},
                          {{top.width / 2, d - top.thickness}},
                          {{top.width / 2, d}}},
                         kX);
}

}  // namespace

Section convIShapeProfileDef(const IfcIShapeProfileDef* profile, const MbPlacement3D& placement) {
  const auto& p = *profile;
  if (!AreGiven(p.m_OverallWidth, p.m_OverallDepth, p.m_WebThickness, p.m_FlangeThickness)) return nullptr;
  const Flange flange{*p.m_OverallWidth, *p.m_FlangeThickness, *p.m_FilletRadius};
  return SectionOf(p, placement, IShape(*p.m_OverallDepth, *p.m_WebThickness, flange, flange));
}

Section convAsymmetricIShapeProfileDef(const IfcAsymmetricIShapeProfileDef* profile, const MbPlacement3D& placement) {
  const auto& p = *profile;
  if (!AreGiven(p.m_BottomFlangeWidth, p.m_OverallDepth, p.m_WebThickness, p.m_BottomFlangeThickness,
                p.m_TopFlangeWidth)) {
    return nullptr;
  }
  const Flange bottom{*p.m_BottomFlangeWidth, *p.m_BottomFlangeThickness, *p.m_BottomFlangeFilletRadius};
  // The thickness of the top flange is the one optional dimension here: without it the top is as
  // thick as the bottom, which is why the check above does not ask for it.
  const Flange top{*p.m_TopFlangeWidth, p.m_TopFlangeThickness.value_or(bottom.thickness), *p.m_TopFlangeFilletRadius};
  return SectionOf(p, placement, IShape(*p.m_OverallDepth, *p.m_WebThickness, bottom, top));
}

Section convCShapeProfileDef(const IfcCShapeProfileDef* profile, const MbPlacement3D& placement) {
  const auto& p = *profile;
  if (!AreGiven(p.m_Depth, p.m_Width, p.m_WallThickness, p.m_Girth)) return nullptr;
  const double w = *p.m_Width / 2;
  const double d = *p.m_Depth / 2;
  const double t = *p.m_WallThickness;
  const double lip = d - *p.m_Girth;
  const double inner = *p.m_InternalFilletRadius;
  // Inner and outer arcs of a bend share a centre, which keeps the wall equally thick round it: an
  // inner radius of 10 and a wall of 5 give 15 outside. Without an inner radius both corners are
  // sharp.
  const double outer = inner > Less ? inner + t : 0;
  // Starts at the outer corner of the web, runs out along the flange, round the lip and back along
  // the inside. With a depth of 200 and a girth of 20 the lip ends at a height of 80. The profile
  // opens to the right.
  const Outline upperHalf{{{-w, d}, outer}, {{w, d}, outer},         {{w, lip}},
                          {{w - t, lip}},   {{w - t, d - t}, inner}, {{t - w, d - t}, inner}};
  return SectionOf(p, placement, WithMirrorImage(upperHalf, kY));
}

Section convZShapeProfileDef(const IfcZShapeProfileDef* profile, const MbPlacement3D& placement) {
  const auto& p = *profile;
  if (!AreGiven(p.m_Depth, p.m_FlangeWidth, p.m_WebThickness, p.m_FlangeThickness)) return nullptr;
  const double d = *p.m_Depth / 2;
  const double t = *p.m_WebThickness / 2;
  // The flange width includes the web: a width of 60 and a web of 10 put the tip at 55, so the
  // flange reaches from -5 to 55.
  const double tip = *p.m_FlangeWidth - t;
  const double underside = d - *p.m_FlangeThickness;
  // The last four corners are the first four turned by half a turn about the origin. That is no
  // mirror image, so all eight are listed; a change to one corner needs the same change to its
  // counterpart.
  return SectionOf(p, placement,
                   {{{-tip, d}},
                    {{t, d}},
                    {{t, -underside}, *p.m_FilletRadius},
                    {{tip, -underside}, *p.m_EdgeRadius},
                    {{tip, -d}},
                    {{-t, -d}},
                    {{-t, underside}, *p.m_FilletRadius},
                    {{-tip, underside}, *p.m_EdgeRadius}});
}

// The legs have their thickness at their ends, and a slope thickens them towards the inner corner.
Section convLShapeProfileDef(const IfcLShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units) {
  const auto& p = *profile;
  if (!AreGiven(p.m_Depth, p.m_Thickness)) return nullptr;
  // Without a width the legs are equally long.
  const double w = p.m_Width.value_or(*p.m_Depth) / 2;
  const double d = *p.m_Depth / 2;
  const double t = *p.m_Thickness;
  const double slope = Gradient(p.m_LegSlope, units);
  const MbCartPoint upperTip(t - w, d);
  const MbCartPoint lowerTip(w, t - d);
  // The root is where the inner faces of the two legs cross. With both legs 100, a thickness of 10
  // and a gradient of 0.1 it moves from (-40, -40), its place without slope, to about (-31.8,
  // -31.8). If the lines have no crossing, the section is null.
  const std::optional<MbCartPoint> root =
      slope == 0 ? MbCartPoint(t - w, t - d)
                 : LineLine(upperTip, upperTip + MbVector(slope, -1), lowerTip, lowerTip + MbVector(-1, slope));
  if (!root) return nullptr;
  return SectionOf(p, placement,
                   {{{-w, -d}},
                    {{-w, d}},
                    {upperTip, *p.m_EdgeRadius},
                    {*root, *p.m_FilletRadius},
                    {lowerTip, *p.m_EdgeRadius},
                    {{w, -d}}});
}

// A sloped web has its thickness at half the depth, a sloped flange at a quarter of its width from the middle.
Section convTShapeProfileDef(const IfcTShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units) {
  const auto& p = *profile;
  if (!AreGiven(p.m_Depth, p.m_FlangeWidth, p.m_WebThickness, p.m_FlangeThickness)) return nullptr;
  const double w = *p.m_FlangeWidth / 2;
  const double d = *p.m_Depth / 2;
  const double webSlope = Gradient(p.m_WebSlope, units);
  const double flangeSlope = Gradient(p.m_FlangeSlope, units);
  // Shifts the end of the web so that its face passes through half the thickness at height 0: a
  // web of 10, a depth of 200 and a gradient of 0.02 give 3 at the bottom and 5 in the middle.
  const MbCartPoint webEnd(*p.m_WebThickness / 2 - d * webSlope, -d);
  // `w` is already half the width, so `w / 2` is a quarter of it. A flange of 200 by 15 with a
  // gradient of 0.1 is 10 thick at the tip and 15 at x = 50.
  const MbCartPoint flangeTip(w, d - *p.m_FlangeThickness + w / 2 * flangeSlope);
  const std::optional<MbCartPoint> root =
      LineLine(webEnd, webEnd + MbVector(webSlope, 1), flangeTip, flangeTip + MbVector(1, flangeSlope));
  if (!root) return nullptr;
  const Outline rightHalf{
      {webEnd, *p.m_WebEdgeRadius}, {*root, *p.m_FilletRadius}, {flangeTip, *p.m_FlangeEdgeRadius}, {{w, d}}};
  return SectionOf(p, placement, WithMirrorImage(rightHalf, kX));
}

// Sloped flanges have their thickness at half their width.
Section convUShapeProfileDef(const IfcUShapeProfileDef* profile, const MbPlacement3D& placement,
                             const IfcUnitsConverter& units) {
  const auto& p = *profile;
  if (!AreGiven(p.m_Depth, p.m_FlangeWidth, p.m_WebThickness, p.m_FlangeThickness)) return nullptr;
  const double w = *p.m_FlangeWidth / 2;
  const double d = *p.m_Depth / 2;
  // The x of the inner face of the web, not its thickness: a flange width of 80 and a web of 8
  // give -32.
  const double web = *p.m_WebThickness - w;
  // The height of the upper flange's inner face at `x`, negated for the lower flange. With a depth
  // of 200, a width of 80, a thickness of 12 and a gradient of 0.1 it is 92 at the tip and 84.8 at
  // the web. As the web is upright, the root follows from its x, without intersecting lines.
  const auto undersideAt = [&](double x) { return d - *p.m_FlangeThickness + x * Gradient(p.m_FlangeSlope, units); };
  return SectionOf(p, placement,
                   {{{-w, -d}},
                    {{-w, d}},
                    {{w, d}},
                    {{w, undersideAt(w)}, *p.m_EdgeRadius},
                    {{web, undersideAt(web)}, *p.m_FilletRadius},
                    {{web, -undersideAt(web)}, *p.m_FilletRadius},
                    {{w, -undersideAt(w)}, *p.m_EdgeRadius},
                    {{w, -d}}});
}

}  // namespace ZEQ::prof
