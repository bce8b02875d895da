#include "q7g/topology/Edge.h"

#include <algorithm>
#include <stdexcept>

#include "q7g/curves/Line.h"

MbCurveEdge::MbCurveEdge(SPtr<MbVertex> begin, SPtr<MbVertex> end, SPtr<MbCurve3D> curve, bool sameSense,
                         MbeCurveBuildType buildType)
    : m_buildType(buildType),
      m_begin(std::move(begin)),
      m_end(std::move(end)),
      m_curve(std::move(curve)),
      m_sameSense(sameSense) {
  if (!m_begin || !m_end) throw std::invalid_argument("an edge needs both of its vertices");
}

bool MbCurveEdge::IsStraight() const { return !m_curve || m_curve->IsStraight(); }

SPtr<MbCurve3D> MbCurveEdge::MakeCurve() const {
  if (IsStraight()) return MakeSPtr<MbLineSegment3D>(GetBegPoint(), GetEndPoint());
  return m_sameSense ? m_curve : m_curve->Reversed();
}

void MbCurveEdge::Sample(const MbStepData& step, std::vector<MbCartPoint3D>& points) const {
  points.push_back(GetBegPoint());
  if (IsStraight()) {
    const size_t count = step.StepsOnLine(Distance(GetBegPoint(), GetEndPoint()));
    for (size_t i = 1; i < count; ++i) points.push_back(Lerp(GetBegPoint(), GetEndPoint(), double(i) / double(count)));
  } else {
    std::vector<double> params = m_curve->Sample(step);
    if (!m_sameSense) std::ranges::reverse(params);
    for (size_t i = 1; i + 1 < params.size(); ++i) points.push_back(m_curve->PointOn(params[i]));
  }
  points.push_back(GetEndPoint());
}

void MbCurveEdge::AddYourGabaritTo(MbCube& box) const {
  box.Add(GetBegPoint());
  box.Add(GetEndPoint());
  if (!IsStraight()) box.Add(m_curve->GetBox());
}
