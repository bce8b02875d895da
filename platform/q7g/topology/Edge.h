#pragma once

#include <cstdint>

#include "q7g/curves/Curve.h"
#include "q7g/values/Box.h"
#include "q7g/values/RefCounted.h"

// Vertices and edges never change once they are made, so faces and shells share them freely, across threads too.

class MbVertex final : public MbRefItem {
 public:
  // The tolerance is how far the curves of the vertex's edges may end from its point.
  explicit MbVertex(const MbCartPoint3D& point, double tolerance = 0) : m_point(point), m_tolerance(tolerance) {}

  const MbCartPoint3D& GetCartPoint() const { return m_point; }
  double GetTolerance() const { return m_tolerance; }

 private:
  MbCartPoint3D m_point;
  double m_tolerance;
};

// How an edge came to be. Other values are kept as they are given.
enum MbeCurveBuildType : int32_t { cbt_Boundary = -1, cbt_Ordinary = 0 };

// A piece of curve between two vertices, which are one vertex when the curve is closed. Both vertices are always
// there: the constructors throw `std::invalid_argument` for a null one.
class MbCurveEdge final : public MbRefItem {
 public:
  // A straight edge. It needs no curve.
  MbCurveEdge(SPtr<MbVertex> begin, SPtr<MbVertex> end, MbeCurveBuildType buildType = cbt_Ordinary)
      : MbCurveEdge(std::move(begin), std::move(end), nullptr, true, buildType) {}
  // The edge covers the curve's whole range: along it from `begin` to `end` with `sameSense`, else against it.
  MbCurveEdge(SPtr<MbVertex> begin, SPtr<MbVertex> end, SPtr<MbCurve3D> curve, bool sameSense = true,
              MbeCurveBuildType buildType = cbt_Ordinary);

  const SPtr<MbVertex>& GetBegVertex() const { return m_begin; }
  const SPtr<MbVertex>& GetEndVertex() const { return m_end; }
  const MbCartPoint3D& GetBegPoint() const { return m_begin->GetCartPoint(); }
  const MbCartPoint3D& GetEndPoint() const { return m_end->GetCartPoint(); }
  // Null for an edge that was made straight.
  const SPtr<MbCurve3D>& GetCurve() const { return m_curve; }
  bool IsSameSense() const { return m_sameSense; }
  MbeCurveBuildType GetBuildType() const { return m_buildType; }

  bool IsStraight() const;
  // The curve from the begin to the end vertex; never null.
  SPtr<MbCurve3D> MakeCurve() const;
  // Appends the edge's polyline from begin to end. Its first and last points are exactly those of the vertices.
  void Sample(const MbStepData& step, std::vector<MbCartPoint3D>& points) const;
  void AddYourGabaritTo(MbCube& box) const;

 private:
  MbeCurveBuildType m_buildType;
  SPtr<MbVertex> m_begin;
  SPtr<MbVertex> m_end;
  SPtr<MbCurve3D> m_curve;
  bool m_sameSense = true;
};

// Every edge of this kernel is a curve edge.
using MbEdge = MbCurveEdge;

// One use of an edge by a loop: from the edge's begin to its end when `orientation` is true, else backwards.
struct MbOrientedEdge {
  SPtr<MbCurveEdge> edge;
  bool orientation = true;

  const SPtr<MbVertex>& GetBegVertex() const { return orientation ? edge->GetBegVertex() : edge->GetEndVertex(); }
  const SPtr<MbVertex>& GetEndVertex() const { return orientation ? edge->GetEndVertex() : edge->GetBegVertex(); }
  const MbCartPoint3D& GetBegPoint() const { return GetBegVertex()->GetCartPoint(); }
  const MbCartPoint3D& GetEndPoint() const { return GetEndVertex()->GetCartPoint(); }
  MbOrientedEdge Reversed() const { return {edge, !orientation}; }
};
