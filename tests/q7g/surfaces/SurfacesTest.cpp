/*
 * Checks surfaces by properties that must hold for them rather than against stored results. Rows
 * of named surfaces feed a parameterised fixture, which keeps each surface as given and a mapped
 * copy, and shares of an area are turned into parameters so that the same checks fit every row.
 * Curves laid on a cylinder and a plane go through the curve checks of the support header in the
 * same way. Plain tests at the end cover poles, a seam and the order of contours.
 */
#include "q7g/curves/Arc.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/PlaneCurves.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/surfaces/SweptSurfaces.h"
#include "support/CurveContract.h"

namespace {

using Math::kPi;
using Math::kTwoPi;

// The two directions are not perpendicular (their dot product is 1), so the placement has to
// straighten the second.
const MbPlacement3D kTilted({1, 2, 3}, {1, 1, 2}, {0, 1, 0});

SPtr<MbSurface> Cylinder() { return MakeSPtr<MbCylinderSurface>(kTilted, 2); }
// The control points have x between 1 and 4 and y = 0, so the curve revolved about the z axis
// never touches it and makes no pole.
SPtr<MbCurve3D> Wave() { return MbNurbs3D::FromControlPoints({{2, 0, 0}, {4, 0, 1}, {1, 0, 3}, {3, 0, 5}}, false); }
SPtr<MbCurve3D> Rod(const MbCartPoint3D& start, const MbCartPoint3D& end) {
  return MakeSPtr<MbLineSegment3D>(start, end);
}

// Periodic along u, around a square.
SPtr<MbSurface> Tube() {
  const MbCartPoint corners[] = {{3, 3}, {-3, 3}, {-3, -3}, {3, -3}};
  std::vector<MbCartPoint3D> points;
  std::vector<double> weights;
  // Columns 4 and 5 repeat columns 0 and 1, as degree 2 needs for the end to join the start
  // smoothly. Six columns of that degree take nine knots, 0 to 8, of which 2 to 6 is the usable
  // range, one period of 4.
  for (int i = 0; i < 6; ++i) {
    const auto [x, y] = corners[i % 4];
    points.insert(points.end(), {{x, y, 0}, {2 * x, 2 * y, 2}, {x, y, 5}});
    weights.insert(weights.end(), {1, 0.5, 1});
  }
  return MbSplineSurface::Create({2, {0, 1, 2, 3, 4, 5, 6, 7, 8}}, MbKnots::Uniform(2, 3), points, weights);
}

struct NamedSurface {
  const char* name;
  SPtr<MbSurface> surface;
  // Must stay below surface, which its default reads. A row may give its own, as the plane does
  // with u from -1 to 3.
  MbRect area = surface->GetRange();
};

// PrintToStringParamName builds the test's name from this output, so names must be unique and hold
// only letters, digits and underscores.
void PrintTo(const NamedSurface& named, std::ostream* out) { *out << named.name; }

// What holds for every surface, as it is and after an awkward map.
class SurfaceContract : public testing::TestWithParam<NamedSurface> {
 protected:
  // Kept off 0 and 1, so that small steps stay inside the area and no point falls on a sphere's
  // pole.
  static constexpr MbCartPoint kShares[] = {{0.02, 0.1}, {0.3, 0.93}, {0.55, 0.4}, {0.97, 0.7}};

  MbCartPoint At(const MbCartPoint& share) const {
    return {std::lerp(area.pmin.x, area.pmax.x, share.x), std::lerp(area.pmin.y, area.pmax.y, share.y)};
  }

  const MbRect area = GetParam().area;
  // The surface as given must stay first: the test of transformed copies compares with element 0.
  const SPtr<MbSurface> surfaces[2] = {GetParam().surface, GetParam().surface->Transformed(kAwkwardMap)};
};

TEST_P(SurfaceContract, DerivativesAndNormalAgreeWithItsPoints) {
  for (const SPtr<MbSurface>& surface : surfaces) {
    for (const MbCartPoint& share : kShares) {
      const MbCartPoint uv = At(share);
      // A central difference: the two points lie 2e-6 apart in the parameter, hence the divisor.
      const auto slopeAlong = [&](const MbVector& step) {
        return (surface->PointOn(uv + step * 1e-6) - surface->PointOn(uv - step * 1e-6)) / 2e-6;
      };
      const auto [du, dv] = surface->DerivativesOn(uv);
      EXPECT_THAT(du, IsWithin(1e-6, slopeAlong({1, 0})));
      EXPECT_THAT(dv, IsWithin(1e-6, slopeAlong({0, 1})));
      EXPECT_THAT(surface->Normal(uv), IsNear(Cross(du, dv).Normalized()));
    }
  }
}

// A box is worked out from a grid of points, which must be the surface's own to the last bit.
TEST_P(SurfaceContract, AGridOfPointsHoldsItsPointsExactly) {
  std::vector<double> us, vs;
  for (const MbCartPoint& share : kShares) {
    us.push_back(At(share).x);
    vs.push_back(At(share).y);
  }
  // Four u by three v, so that a grid with its directions swapped fails. v runs fastest: point 7
  // belongs to us[2] and vs[1].
  vs.pop_back();
  for (const SPtr<MbSurface>& surface : surfaces) {
    const std::vector<MbCartPoint3D> grid = surface->PointsOn(us, vs);
    ASSERT_EQ(grid.size(), 12u);
    for (size_t i = 0; i < grid.size(); ++i) {
      const MbCartPoint3D point = surface->PointOn({us[i / 3], vs[i % 3]});
      EXPECT_TRUE(grid[i].x == point.x && grid[i].y == point.y && grid[i].z == point.z) << i;
    }
  }
}

TEST_P(SurfaceContract, TransformedCopiesKeepTheParameters) {
  // The second matrix mirrors as well as enlarges; parameters must not grow with the size.
  for (const MbMatrix3D& matrix : {kAwkwardMap, MbMatrix3D::Scaling(-1000, 1000, 1000)}) {
    const SPtr<MbSurface> mapped = surfaces[0]->Transformed(matrix);
    for (const MbCartPoint& share : kShares) {
      EXPECT_THAT(mapped->PointOn(At(share)), IsNear(surfaces[0]->PointOn(At(share)) * matrix));
    }
  }
}

TEST_P(SurfaceContract, FindsTheNearestPointInThePeriodOfTheGuess) {
  for (const SPtr<MbSurface>& surface : surfaces) {
    for (const MbCartPoint& share : kShares) {
      const MbCartPoint uv = At(share);
      EXPECT_THAT(surface->NearestParams(surface->PointOn(uv) + surface->Normal(uv) * 0.02), IsWithin(1e-6, uv));
      // One period up in u and one down in v. Where a direction does not repeat, the check holds
      // only if its period is 0. On the cylinder, share 0.3 gives u = 2.2 and the guess is about
      // 8.60, so the answer must be 8.48, not 2.2.
      const MbVector periods(surface->GetPeriod(MbSurface::kU), -surface->GetPeriod(MbSurface::kV));
      const MbCartPoint guess = At(share + MbVector(0.03, -0.03)) + periods;
      EXPECT_THAT(surface->NearestParams(surface->PointOn(uv), guess), IsWithin(1e-8, uv + periods));
    }
  }
}

TEST_P(SurfaceContract, GridKeepsTheSagAndTheBoxEnclosesIt) {
  const MbStepData step(MbStepData::kBySag, 0.02);
  for (const SPtr<MbSurface>& surface : surfaces) {
    const MbCube box = surface->GetBox(area);
    MbCube tight;
    // Halving each step puts the sampled parameters at even indices and the midpoints at odd ones,
    // which therefore have a neighbour on both sides.
    const std::vector<double> us = q7g::Subdivided(surface->Sample(MbSurface::kU, area, step), 2);
    const std::vector<double> vs = q7g::Subdivided(surface->Sample(MbSurface::kV, area, step), 2);
    double sag = 0;
    for (size_t i = 0; i < us.size(); ++i) {
      for (size_t j = 0; j < vs.size(); ++j) {
        // An offset of -1 wraps when converted to size_t, and the sum wraps back to the index
        // before.
        const auto at = [&](int di, int dj) { return surface->PointOn({us[i + di], vs[j + dj]}); };
        tight.Add(at(0, 0));
        if (i % 2 == 1) sag = std::max(sag, DistanceToSegment(at(-1, 0), at(1, 0), at(0, 0)));
        if (j % 2 == 1) sag = std::max(sag, DistanceToSegment(at(0, -1), at(0, 1), at(0, 0)));
      }
    }
    EXPECT_LE(sag, 1.1 * step.sag);
    // Keeps the sag from being met by sheer fineness; the count includes the midpoints.
    EXPECT_LT(us.size() * vs.size(), 40'000u);
    EXPECT_TRUE(box.Contains(tight, 1e-9));
    // Bounds the box from the other side: one that encloses the points but is much too large fails
    // here.
    EXPECT_TRUE(tight.Contains(box, 0.01 * tight.GetDiagonal()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Surfaces, SurfaceContract,
    testing::Values(NamedSurface{"Plane", MakeSPtr<MbPlane>(kTilted), {{-1, 2}, {3, 4}}},
                    NamedSurface{"Cylinder", Cylinder(), {{1, -2}, {5, 3}}},
                    NamedSurface{"Cone", MakeSPtr<MbConeSurface>(kTilted, 2, -0.5), {{0, 0}, {kTwoPi, 4}}},
                    NamedSurface{"Sphere", MakeSPtr<MbSphereSurface>(kTilted, 2)},
                    NamedSurface{"Torus", MakeSPtr<MbTorusSurface>(kTilted, 4, 1)},
                    NamedSurface{"Extrusion", MakeSPtr<MbExtrusionSurface>(Wave(), MbVector3D(1, 4, 1))},
                    NamedSurface{"Revolution", MakeSPtr<MbRevolutionSurface>(Wave(), MbAxis3D({}, {0, 0, 1}), 5)},
                    NamedSurface{"Hyperboloid", MakeSPtr<MbRevolutionSurface>(Rod({2, -3, 0}, {2, 3, 5}), MbAxis3D())},
                    NamedSurface{"Ruled", MakeSPtr<MbRuledSurface>(Wave(), Rod({0, 4, 0}, {2, 6, 5}))},
                    NamedSurface{"Spline", Tube()},
                    NamedSurface{"Bounded", MakeSPtr<MbCurveBoundedSurface>(Cylinder(), MbRect{{1, 0}, {3, 2}})}),
    testing::PrintToStringParamName());

// The segment lies in the cylinder's parameters, so u may run past one period: the helix makes
// four turns while v goes from 0 to 8.
SPtr<MbCurve3D> OnCylinder(const MbCartPoint& start, const MbCartPoint& end) {
  return MakeSPtr<MbSurfaceCurve>(Cylinder(), MakeSPtr<MbLineSegment>(start, end));
}

INSTANTIATE_TEST_SUITE_P(
    OnSurfaces, CurveContract,
    testing::Values(NamedCurve{"Helix", OnCylinder({0, 0}, {4 * kTwoPi, 8})},
                    NamedCurve{"Ring", OnCylinder({0, 1}, {kTwoPi, 1})},
                    NamedCurve{"OnPlane", MakeSPtr<MbSurfaceCurve>(MakeSPtr<MbPlane>(kTilted),
                                                                   MbPolyline::Through({{0, 0}, {3, 0}, {3, 4}}))}),
    testing::PrintToStringParamName());

TEST(Poles, HaveANormalAndTakeTheirOpenParameterFromTheGuess) {
  // The half circle starts and ends on the axis, so revolving it gives the same sphere as the
  // elementary surface, with a pole at each end.
  const SPtr<MbCurve3D> meridian = MbArc3D::Through({0, 0, -2}, {2, 0, 0}, {0, 0, 2});
  const SPtr<MbSurface> spheres[] = {MakeSPtr<MbSphereSurface>(MbPlacement3D(), 2),
                                     MakeSPtr<MbRevolutionSurface>(meridian, MbAxis3D())};
  for (const SPtr<MbSurface>& sphere : spheres) {
    const MbCartPoint top(4, sphere->GetRange().pmax.y);
    ASSERT_EQ(sphere->GetPoles().size(), 2u);
    EXPECT_THAT(sphere->GetPoles().back().point, IsAt(0, 0, 2));
    EXPECT_TRUE(sphere->IsPole(top));
    EXPECT_THAT(sphere->Normal(top), IsWithin(1e-5, MbVector3D(0, 0, 1)));
    // Every u gives the same point at a pole, so only the guess can settle it: u stays 4 while v
    // moves up by 0.2 to the end of the range.
    EXPECT_THAT(sphere->NearestParams({0, 0, 2}, top - MbVector(0, 0.2)), IsWithin(1e-7, top));
  }
  EXPECT_TRUE(Tube()->GetPoles().empty());
}

TEST(ProjectCurve, CrossesTheSeamWithoutAJump) {
  // The NURBS copy carries no surface parameters, so projecting has to find them again. From 5 to
  // 15 u passes 2π and 4π; brought back into the first period, the end would read about 2.43.
  const SPtr<MbCurve> projected = ProjectCurve(*Cylinder(), *OnCylinder({5, 0}, {15, 3})->NurbsCurve());
  EXPECT_THAT(projected->GetEndPoint(), IsWithin(1e-6, MbCartPoint(15, 3)));
}

TEST(CurveBoundedSurface, PutsTheOuterContourFirst) {
  // The negative last argument makes the circle run clockwise, hence the negative area below. The
  // smaller circle is handed over first, so the surface has to reorder them.
  const auto circle = [](double r) { return MakeSPtr<MbContour>(MakeSPtr<MbArc>(MbPlacement(), r, -r)); };
  const MbCurveBoundedSurface surface(MakeSPtr<MbPlane>(kTilted), std::vector{circle(1), circle(3)});
  EXPECT_NEAR(SignedArea(*surface.GetContours().front()), -9 * kPi, 1e-12);
  EXPECT_THAT(surface.GetRange().pmax, IsAt(3, 3));
}

}  // namespace
