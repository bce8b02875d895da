/*
 * Writes curves and surfaces as bytes and reads them back. A body is a type byte followed by its
 * values, with no names and no total length, so a reader has to take exactly what its writer put,
 * in the same order. Bodies that rest on other curves or surfaces go back through `Curve` and
 * `Surface`, which hand the work to `shared` with the body function as a callback. Values that
 * break a rule end the reading with `Unsound`, while an unknown type gives null.
 */
#include "q7g/image/GeometryImage.h"

#include "q7g/curves/Arc.h"
#include "q7g/curves/Contour.h"
#include "q7g/curves/DerivedCurves.h"
#include "q7g/curves/Line.h"
#include "q7g/curves/Nurbs.h"
#include "q7g/surfaces/CurveBoundedSurface.h"
#include "q7g/surfaces/ElementarySurfaces.h"
#include "q7g/surfaces/SplineSurface.h"
#include "q7g/surfaces/SurfaceCurve.h"
#include "q7g/surfaces/SweptSurfaces.h"

namespace q7g::image {
namespace {

// An offset curve asks its basis this often for one derivative.
constexpr uint64_t kOffsetEvaluations = 8;

// A degree of 3 with 8 knots takes 1 + 1 + 64 = 66 bytes: the degree, the count and the values.
void WriteKnots(ByteWriter& bytes, const MbKnots& knots) {
  bytes.Count(knots.degree);
  bytes.Put(knots.values);
}

MbKnots ReadKnots(ByteReader& bytes) { return {bytes.Number(), bytes.Get<std::vector<double>>()}; }

void WriteSurfaceCurve(const GeometryWriter& out, const MbSurfaceCurve& curve) {
  out.Surface(curve.GetSurface().get());
  out.Curve(curve.GetCurve().get());
  // The type byte is already out, and it tells `ReadSurfaceCurve` whether this second pair
  // follows.
  if (const auto* intersection = curve.As<MbSurfaceIntersectionCurve>()) {
    out.Surface(intersection->GetSecondSurface().get());
    out.Curve(intersection->GetSecondCurve().get());
    out.bytes.Put(intersection->GetBuildType());
  }
}

SPtr<MbCurve3D> ReadSurfaceCurve(const GeometryReader& in, MbeCurveType type) {
  // Read in statements of their own, as the order in which arguments in parentheses are evaluated
  // is not fixed.
  const SPtr<MbSurface> surface = in.Surface();
  const SPtr<MbCurve> curve = in.Curve<2>();
  if (type == MbeCurveType::SurfaceCurve) return MakeSPtr<MbSurfaceCurve>(surface, curve);
  return SPtr<MbCurve3D>(
      new MbSurfaceIntersectionCurve{surface, curve, in.Surface(), in.Curve<2>(), in.bytes.Get<int32_t>()});
}

template <int Dim>
void WriteCurveBody(const GeometryWriter& out, const MbCurveT<Dim>& curve) {
  ByteWriter& bytes = out.bytes;
  // `ReadCurveBody` picks its case by this byte, so a new kind of curve needs both a branch below
  // and a case there.
  bytes.Byte(static_cast<uint8_t>(curve.IsA()));
  if (const auto* line = curve.template As<MbLineT<Dim>>()) {
    bytes.PutAll(line->GetOrigin(), line->GetDirection());
  } else if (const auto* segment = curve.template As<MbLineSegmentT<Dim>>()) {
    bytes.PutAll(segment->GetPoint1(), segment->GetPoint2());
  } else if (const auto* polyline = curve.template As<MbPolylineT<Dim>>()) {
    bytes.PutAll(polyline->GetPoints(), polyline->IsClosed());
  } else if (const auto* arc = curve.template As<MbArcT<Dim>>()) {
    bytes.PutAll(arc->GetCentre(), arc->GetU(), arc->GetV(), arc->GetAngle());
  } else if (const auto* nurbs = curve.template As<MbNurbsT<Dim>>()) {
    WriteKnots(bytes, nurbs->GetKnots());
    bytes.PutAll(nurbs->GetPoints(), nurbs->GetWeights());
  } else if (const auto* contour = curve.template As<MbContourT<Dim>>()) {
    bytes.Count(contour->GetSegmentsCount());
    for (const auto& part : contour->GetSegments()) out.Curve(part.get());
    bytes.Put(contour->IsClosed());
  } else if (const auto* reparam = curve.template As<MbReparamCurveT<Dim>>()) {
    out.Curve(reparam->GetBasisCurve().get());
    bytes.PutAll(reparam->GetTMin(), reparam->GetTMax(), reparam->GetBasisMin(), reparam->GetBasisMax());
  } else if (const auto* offset = curve.template As<MbOffsetCurveT<Dim>>()) {
    out.Curve(offset->GetBasisCurve().get());
    bytes.PutAll(offset->GetOffset(), offset->GetMatrix());
  } else if constexpr (Dim == 3) {
    // What is left in space is a surface curve, and the cast relies on that without a test. A
    // branch for another kind of space curve has to come before this one.
    WriteSurfaceCurve(out, static_cast<const MbSurfaceCurve&>(curve));
  }
}

template <int Dim>
SPtr<MbCurveT<Dim>> ReadPolyline(ByteReader& bytes) {
  auto points = bytes.Get<std::vector<typename MbSpace<Dim>::Point>>();
  Require(points.size() >= 2);
  return MakeSPtr<MbPolylineT<Dim>>(std::move(points), bytes.Get<bool>());
}

template <int Dim>
SPtr<MbCurveT<Dim>> ReadNurbs(ByteReader& bytes) {
  MbKnots knots = ReadKnots(bytes);
  auto points = bytes.Get<std::vector<typename MbSpace<Dim>::Point>>();
  return MbNurbsT<Dim>::Create(std::move(knots), std::move(points), bytes.Get<std::vector<double>>());
}

template <int Dim>
SPtr<MbCurveT<Dim>> ReadContour(const GeometryReader& in) {
  auto contour = MakeSPtr<MbContourT<Dim>>();
  // `Count` refuses more segments than there are bytes left, so a count that is far too large ends
  // here and not after a long loop.
  for (size_t count = in.bytes.Count(); count > 0; --count) {
    const SPtr<MbCurveT<Dim>> segment = in.Curve<Dim>();
    // A contour may not be part of another, and a segment that `AddSegment` turns down ends the
    // reading.
    Require(segment->IsA() != MbeCurveType::Contour && contour->AddSegment(segment));
  }
  // The stored flag picks the argument: `Math::kHuge` for a closed contour, and -1, which is below
  // every distance, for an open one.
  contour->CheckClosed(in.bytes.Get<bool>() ? Math::kHuge : -1);
  return contour;
}

template <int Dim>
SPtr<MbCurveT<Dim>> ReadReparam(const GeometryReader& in) {
  const SPtr<MbCurveT<Dim>> basis = in.Curve<Dim>();
  // `Get<MbVector>` takes two doubles in a row, so the two pairs match the four numbers that the
  // writer put.
  const auto [tMin, tMax] = in.bytes.Get<MbVector>();
  const auto [basisMin, basisMax] = in.bytes.Get<MbVector>();
  // Both ranges have to run upwards, and the piece has to lie within the basis. On a basis from 0
  // to 10, a piece from 2 to 5 passes, while 5 to 5 and 8 to 12 are refused.
  Require(tMin < tMax && basis->GetTMin() <= basisMin && basisMin < basisMax && basisMax <= basis->GetTMax());
  return MakeSPtr<MbReparamCurveT<Dim>>(basis, tMin, tMax, basisMin, basisMax);
}

template <int Dim>
SPtr<MbCurveT<Dim>> ReadOffset(const GeometryReader& in) {
  using Offset = MbOffsetCurveT<Dim>;
  const SPtr<MbCurveT<Dim>> basis = in.Curve<Dim>();
  // Offsets of offsets multiply: three in a row ask the innermost basis 8 * 8 * 8 = 512 times for
  // one derivative. So each of them hands its factor to `shared`.
  in.shared.Multiply(kOffsetEvaluations);
  const auto offset = in.bytes.Get<typename Offset::Offset>();
  return MakeSPtr<Offset>(basis, offset, in.bytes.Get<typename Offset::Matrix>());
}

// Braces, unlike parentheses, read the arguments in order.
template <int Dim>
SPtr<MbCurveT<Dim>> ReadCurveBody(const GeometryReader& in) {
  using Ptr = SPtr<MbCurveT<Dim>>;
  // Each call takes the next bytes, so the calls below have to stand in the order of the writer.
  const auto point = [&] { return in.bytes.Get<typename MbSpace<Dim>::Point>(); };
  const auto vector = [&] { return in.bytes.Get<typename MbSpace<Dim>::Vector>(); };
  switch (const auto type = static_cast<MbeCurveType>(in.bytes.Byte())) {
    case MbeCurveType::Line: return Ptr(new MbLineT<Dim>{point(), vector()});
    case MbeCurveType::LineSegment: return Ptr(new MbLineSegmentT<Dim>{point(), point()});
    case MbeCurveType::Polyline: return ReadPolyline<Dim>(in.bytes);
    case MbeCurveType::Arc: return Ptr(new MbArcT<Dim>{point(), vector(), vector(), in.bytes.Positive()});
    case MbeCurveType::Nurbs: return ReadNurbs<Dim>(in.bytes);
    case MbeCurveType::Contour: return ReadContour<Dim>(in);
    case MbeCurveType::Reparam: return ReadReparam<Dim>(in);
    case MbeCurveType::Offset: return ReadOffset<Dim>(in);
    case MbeCurveType::SurfaceCurve:
    case MbeCurveType::SurfaceIntersectionCurve:
      // With `Dim` 2 these types are not allowed: the case falls out of the switch and gives null,
      // as a byte without a case does.
      if constexpr (Dim == 3) return ReadSurfaceCurve(in, type);
  }
  return nullptr;
}

void WriteSurfaceBody(const GeometryWriter& out, const MbSurface& surface) {
  ByteWriter& bytes = out.bytes;
  bytes.Byte(static_cast<uint8_t>(surface.IsA()));
  if (const auto* plane = surface.As<MbPlane>()) {
    bytes.PutAll(plane->GetOrigin(), plane->GetAxisX(), plane->GetAxisY());
  } else if (const auto* cylinder = surface.As<MbCylinderSurface>()) {
    bytes.PutAll(cylinder->GetPlacement(), cylinder->GetRadius());
  } else if (const auto* cone = surface.As<MbConeSurface>()) {
    bytes.PutAll(cone->GetPlacement(), cone->GetRadius(), cone->GetSlope());
  } else if (const auto* sphere = surface.As<MbSphereSurface>()) {
    // The placement shrinks to one byte where its matrix is the identity: such a sphere takes 1 +
    // 1 + 8 = 10 bytes, and one that is moved 1 + 1 + 96 + 8 = 106.
    bytes.PutAll(sphere->GetPlacement(), sphere->GetRadius());
  } else if (const auto* torus = surface.As<MbTorusSurface>()) {
    bytes.PutAll(torus->GetPlacement(), torus->GetMajorRadius(), torus->GetMinorRadius());
  } else if (const auto* extrusion = surface.As<MbExtrusionSurface>()) {
    out.Curve(extrusion->GetCurve().get());
    bytes.Put(extrusion->GetDirection());
  } else if (const auto* turned = surface.As<MbRevolutionSurface>()) {
    out.Curve(turned->GetCurve().get());
    bytes.PutAll(turned->GetAxis().origin, turned->GetAxis().direction, turned->GetAngle(), turned->GetMatrix());
  } else if (const auto* ruled = surface.As<MbRuledSurface>()) {
    out.Curve(ruled->GetFirstCurve().get());
    out.Curve(ruled->GetSecondCurve().get());
  } else if (const auto* spline = surface.As<MbSplineSurface>()) {
    WriteKnots(bytes, spline->GetKnots(MbSurface::kU));
    WriteKnots(bytes, spline->GetKnots(MbSurface::kV));
    bytes.PutAll(spline->GetPoints(), spline->GetWeights());
  } else if (const auto* bounded = surface.As<MbCurveBoundedSurface>()) {
    out.Surface(&bounded->GetBasisSurface());
    bytes.Count(bounded->GetContours().size());
    for (const SPtr<MbContour>& contour : bounded->GetContours()) out.Curve<2>(contour.get());
  }
}

SPtr<MbSurface> ReadSpline(ByteReader& bytes) {
  // The declarators are evaluated from left to right, so the knots of U are read before those of
  // V, as they were written.
  MbKnots uKnots = ReadKnots(bytes), vKnots = ReadKnots(bytes);
  auto points = bytes.Get<std::vector<MbCartPoint3D>>();
  return MbSplineSurface::Create(std::move(uKnots), std::move(vKnots), std::move(points),
                                 bytes.Get<std::vector<double>>());
}

SPtr<MbSurface> ReadCurveBounded(const GeometryReader& in) {
  const SPtr<MbSurface> basis = in.Surface();
  std::vector<SPtr<MbContour>> contours;
  for (size_t count = in.bytes.Count(); count > 0; --count) {
    const SPtr<MbCurve> curve = in.Curve<2>();
    // The cast below relies on this test, since the bytes could name another kind of curve here.
    Require(curve->IsA() == MbeCurveType::Contour);
    contours.push_back(StaticCast<MbContour>(curve));
  }
  Require(!contours.empty());
  return MakeSPtr<MbCurveBoundedSurface>(basis, std::move(contours));
}

SPtr<MbSurface> ReadSurfaceBody(const GeometryReader& in) {
  using Ptr = SPtr<MbSurface>;
  ByteReader& bytes = in.bytes;
  const auto point = [&] { return bytes.Get<MbCartPoint3D>(); };
  const auto vector = [&] { return bytes.Get<MbVector3D>(); };
  const auto placement = [&] { return bytes.Get<MbPlacement3D>(); };
  const auto number = [&] { return bytes.Get<double>(); };
  // `Get<double>` already refuses infinities and NaN; a cone asks in addition that its slope is
  // not 0.
  const auto slope = [&] {
    const double value = number();
    Require(value != 0);
    return value;
  };
  switch (static_cast<MbeSurfaceType>(bytes.Byte())) {
    case MbeSurfaceType::Plane: return Ptr(new MbPlane{point(), vector(), vector()});
    case MbeSurfaceType::Cylinder: return Ptr(new MbCylinderSurface{placement(), number()});
    case MbeSurfaceType::Cone: return Ptr(new MbConeSurface{placement(), number(), slope()});
    case MbeSurfaceType::Sphere: return Ptr(new MbSphereSurface{placement(), number()});
    case MbeSurfaceType::Torus: return Ptr(new MbTorusSurface{placement(), number(), number()});
    case MbeSurfaceType::Extrusion: return Ptr(new MbExtrusionSurface{in.Curve<3>(), vector()});
    case MbeSurfaceType::Revolution:
      // The inner braces keep the order too: curve, origin and direction of the axis, angle,
      // matrix. `Positive` refuses an angle of 0 or less.
      return Ptr(
          new MbRevolutionSurface{in.Curve<3>(), {point(), vector()}, bytes.Positive(), bytes.Get<MbMatrix3D>()});
    case MbeSurfaceType::Ruled: return Ptr(new MbRuledSurface{in.Curve<3>(), in.Curve<3>()});
    case MbeSurfaceType::Spline: return ReadSpline(bytes);
    case MbeSurfaceType::CurveBounded: return ReadCurveBounded(in);
  }
  return nullptr;
}

}  // namespace

template <int Dim>
void GeometryWriter::Curve(const MbCurveT<Dim>* curve) const {
  // `Reference` has a value for null, but a curve that is asked for here must exist, or the
  // writing ends.
  Require(curve != nullptr);
  shared.Write(curve, [this](const MbCurveT<Dim>& body) { WriteCurveBody(*this, body); });
}

void GeometryWriter::Surface(const MbSurface* surface) const {
  // This holds for the second surface of an intersection curve too.
  Require(surface != nullptr);
  shared.Write(surface, [this](const MbSurface& body) { WriteSurfaceBody(*this, body); });
}

template <int Dim>
SPtr<MbCurveT<Dim>> GeometryReader::Curve() const {
  return shared.Read<MbCurveT<Dim>>([this] { return ReadCurveBody<Dim>(*this); });
}

SPtr<MbSurface> GeometryReader::Surface() const {
  return shared.Read<MbSurface>([this] { return ReadSurfaceBody(*this); });
}

// The template bodies stand in this source file, so other files can link only to the versions made
// here.
template void GeometryWriter::Curve(const MbCurve*) const;
template void GeometryWriter::Curve(const MbCurve3D*) const;
template SPtr<MbCurve> GeometryReader::Curve<2>() const;
template SPtr<MbCurve3D> GeometryReader::Curve<3>() const;

}  // namespace q7g::image
