#include "ZEQIfcReader/IfcProjectTree/OpeningCuts.h"

#include <algorithm>

#include "q7g/meshing/MassProperties.h"
#include "q7g/surfaces/ElementarySurfaces.h"

namespace ifcapi {
namespace {

using ZEQ::TransformedSolid;

constexpr double kThickestFilmInMillimetres = 0.05;
// In proportion to the thickest film. Faces that are closer lie in one plane; those that overlap less are neighbours.
constexpr double kThinnestFilm = 1e-5;
constexpr double kNarrowestFilm = 20;
// A wall up to this many films thick would suffer from larger openings.
constexpr double kThickestDelicateWall = 100;
// A film is an accident only in a solid that is on average this many times thicker.
constexpr double kLeastSolidThickness = 1000;
constexpr double kOppositeCosine = -0.99999;
constexpr int kAxes = 3;

struct FlatFace {
  const MbFace* face;
  MbVector3D normal;
  MbCube box;
};

// Walls that are thicker than `thinnest`, nowhere thicker than `thickest`, and wider than `narrowest`.
struct WallSize {
  double thinnest;
  double thickest;
  double narrowest;
};

std::vector<FlatFace> FlatFacesFromLeftToRight(const MbSolid& solid) {
  std::vector<FlatFace> faces;
  faces.reserve(solid.GetFacesCount());
  for (std::size_t index = 0; index < solid.GetFacesCount(); ++index) {
    const MbFace* face = solid.GetFace(index);
    if (!face->IsPlanar() || face->GetLoops().empty()) continue;
    face->AddYourGabaritTo(faces.emplace_back(FlatFace{face, face->GetPlaneNormal(), {}}).box);
  }
  std::ranges::sort(faces, {}, [](const FlatFace& face) { return face.box.pmin.x; });
  return faces;
}

bool OverlapInTwoDirections(const MbCube& first, const MbCube& second, double width) {
  int directions = 0;
  for (int axis = 0; axis < kAxes; ++axis) {
    directions += std::min(first.pmax[axis], second.pmax[axis]) - std::max(first.pmin[axis], second.pmin[axis]) > width;
  }
  return directions >= 2;
}

// Whether all corners of `back` lie just inside the solid, as seen from `front`.
bool LiesJustBehind(const FlatFace& back, const FlatFace& front, const WallSize& size) {
  const MbCartPoint3D onFront = front.face->GetPlane()->GetPlacement().GetOrigin();
  double deepest = 0;
  for (const MbCartPoint3D& corner : back.face->GetLoops().front().Sample({})) {
    const double depth = Dot(onFront - corner, front.normal);
    if (std::abs(depth) > size.thickest) return false;
    deepest = std::max(deepest, depth);
  }
  return deepest > size.thinnest;
}

bool EncloseAWall(const FlatFace& first, const FlatFace& second, const WallSize& size) {
  return Dot(first.normal, second.normal) < kOppositeCosine && first.box.Intersect(second.box, size.thickest) &&
         OverlapInTwoDirections(first.box, second.box, size.narrowest) &&
         (LiesJustBehind(first, second, size) || LiesJustBehind(second, first, size));
}

bool HasWall(const MbSolid& solid, const WallSize& size) {
  const std::vector<FlatFace> faces = FlatFacesFromLeftToRight(solid);
  for (auto first = faces.begin(); first != faces.end(); ++first) {
    const double reach = first->box.pmax.x + size.thickest;
    for (auto second = first + 1; second != faces.end() && second->box.pmin.x <= reach; ++second) {
      if (EncloseAWall(*first, *second, size)) return true;
    }
  }
  return false;
}

bool IsThickerOnAverage(const MbSolid& solid, double thickness) {
  constexpr double kDensity = 1;
  constexpr double kAccuracy = 0.01;
  InertiaProperties properties;
  MassInertiaProperties(&solid, kDensity, kAccuracy, properties);
  return 2 * std::abs(properties.volume) > thickness * properties.area;
}

// Whether the cut has left a film in a massive solid, and nothing else is thin enough to suffer from its removal.
bool HasOnlyAccidentalFilms(const MbSolid& cut, const MbSolid& whole, double thickness) {
  const WallSize film{kThinnestFilm * thickness, thickness, kNarrowestFilm * thickness};
  const WallSize delicate{thickness, kThickestDelicateWall * thickness, film.narrowest};
  return HasWall(cut, film) && !HasWall(whole, film) && !HasWall(cut, delicate) &&
         IsThickerOnAverage(whole, kLeastSolidThickness * thickness);
}

// Stretched until each side of its box has moved out by the margin.
TransformedSolid Enlarged(TransformedSolid opening, double margin) {
  const MbVector3D size = opening.box.GetSize();
  const auto factor = [&](int axis) {
    const double length = size[axis] * opening.placement.GetRow(axis).Length();
    return length > margin ? 1 + 2 * margin / length : 1;
  };
  const MbVector3D centre = ToVector(opening.box.GetCentre());
  opening.placement = MbMatrix3D::Translation(-centre) * MbMatrix3D::Scaling(factor(0), factor(1), factor(2)) *
                      MbMatrix3D::Translation(centre) * opening.placement;
  return opening;
}

SPtr<MbSolid> Cut(TransformedSolid solid, const std::vector<TransformedSolid>& openings) {
  ZEQ::SubtractVoidsFromOneSolid(solid, openings);
  return std::move(solid.solid);
}

}  // namespace

SPtr<MbSolid> CutOpenings(const TransformedSolid& solid, const std::vector<TransformedSolid>& openings,
                          double millimetresPerUnit) {
  const double margin = kThickestFilmInMillimetres / millimetresPerUnit;
  const double thickness = margin / solid.placement.MaxScale();
  SPtr<MbSolid> exact = Cut(solid, openings);
  if (!exact || exact == solid.solid || !HasOnlyAccidentalFilms(*exact, *solid.solid, thickness)) return exact;

  // Stretching would make ellipses of circles, so only openings of polygons grow.
  std::vector<TransformedSolid> enlarged;
  for (const TransformedSolid& opening : openings) {
    enlarged.push_back(ZEQ::IsSolidPolygonal(*opening.solid) ? Enlarged(opening, margin) : opening);
  }
  SPtr<MbSolid> clean = Cut(solid, enlarged);
  return clean && clean != solid.solid && clean->IsClosed() ? clean : exact;
}

}  // namespace ifcapi
