/*
 * A contour maps one running parameter onto a chain of segments. `m_ends` holds the running total
 * of spans, one entry per segment, and must stay in step with `m_segments`. `AddSegment` keeps
 * both and settles closedness; `Reversed` fills them directly. Evaluation goes through `Locate`,
 * while lengths, boxes, samples and pieces are gathered segment by segment.
 */
#include "q7g/curves/Contour.h"

#include "q7g/curves/Nurbs.h"

template <int Dim>
MbContourT<Dim>::MbContourT(const std::vector<Ptr>& segments) : MbContourT() {
  m_segments.reserve(segments.size());
  m_ends.reserve(segments.size());
  for (const Ptr& segment : segments) AddSegment(segment);
}

// True also when a segment without length is dropped, so success does not mean that the count
// grew.
template <int Dim>
bool MbContourT<Dim>::AddSegment(const Ptr& segment) {
  if (!segment || !segment->IsBounded()) return false;
  if (const auto* contour = segment->template As<MbContourT>()) {
    for (const Ptr& inner : contour->m_segments) AddSegment(inner);
    return true;
  }
  if (segment->IsStraight() && Coincide(segment->GetStartPoint(), segment->GetEndPoint())) return true;
  // Must come before anything else is added to `m_ends`, since `GetTMax` reads its last entry as
  // the start of the new segment.
  m_ends.push_back(GetTMax() + segment->GetSpan());
  m_segments.push_back(segment);
  // Settles the flag anew at the default precision, so a wider tolerance has to be applied with
  // `CheckClosed` after the last segment is added.
  CheckClosed(Math::metricPrecision);
  return true;
}

template <int Dim>
bool MbContourT<Dim>::CheckClosed(double tolerance) {
  // An empty contour is never closed.
  m_closed = !IsEmpty() && Distance(m_segments.front()->GetStartPoint(), m_segments.back()->GetEndPoint()) <= tolerance;
  return m_closed;
}

template <int Dim>
void MbContourT<Dim>::Transform(const Matrix& matrix) {
  // Replaces the pointers, so curves shared with other contours stay as they are. `m_ends` is
  // kept, which relies on `Transformed` leaving each span unchanged.
  for (Ptr& segment : m_segments) segment = segment->Transformed(matrix);
}

template <int Dim>
bool MbContourT<Dim>::CheckConnection(double tolerance) const {
  const auto haveGap = [tolerance](const Ptr& before, const Ptr& after) {
    return !(Distance(before->GetEndPoint(), after->GetStartPoint()) <= tolerance);
  };
  // Looks only at inner joints, not at the one from the last segment back to the first; fewer than
  // two segments always pass.
  return std::ranges::adjacent_find(m_segments, haveGap) == m_segments.end();
}

// Precondition: the contour is not empty.
template <int Dim>
const MbCurveT<Dim>& MbContourT<Dim>::Locate(double& t) const {
  t = this->IntoRange(t);
  // Leaving out the last end keeps the final parameter in the last segment. With spans 2 and 3 the
  // ends are 2 and 5: t = 2 gives the start of the second segment, and t = 5 its end.
  const size_t index = std::upper_bound(m_ends.begin(), m_ends.end() - 1, t) - m_ends.begin();
  const MbCurveT<Dim>& segment = *m_segments[index];
  // The end is taken exactly, and the minimum stops rounding from carrying `t` past the segment.
  t = t == GetTMax() ? segment.GetTMax() : std::min(segment.GetTMin() + (t - StartOf(index)), segment.GetTMax());
  return segment;
}

template <int Dim>
auto MbContourT<Dim>::PointOn(double t) const -> Point {
  if (IsEmpty()) return {};
  const MbCurveT<Dim>& segment = Locate(t);
  return segment.PointOn(t);
}

template <int Dim>
auto MbContourT<Dim>::FirstDer(double t) const -> Vector {
  if (IsEmpty()) return {};
  const MbCurveT<Dim>& segment = Locate(t);
  return segment.FirstDer(t);
}

template <int Dim>
double MbContourT<Dim>::NearestParam(const Point& point) const {
  double best = 0;
  double bestDistance2 = Math::kHuge;
  for (size_t i = 0; i < m_segments.size(); ++i) {
    const double t = m_segments[i]->NearestParam(point);
    const double distance2 = Distance2(m_segments[i]->PointOn(t), point);
    // Strict, so among equally near segments the first wins. An empty contour gives 0.
    if (distance2 < bestDistance2) {
      best = StartOf(i) + (t - m_segments[i]->GetTMin());
      bestDistance2 = distance2;
    }
  }
  return best;
}

template <int Dim>
double MbContourT<Dim>::GetMetricLength() const {
  double length = 0;
  for (const Ptr& segment : m_segments) length += segment->GetMetricLength();
  return length;
}

template <int Dim>
MbBox<Dim> MbContourT<Dim>::GetBox() const {
  MbBox<Dim> box;
  for (const Ptr& segment : m_segments) box.Add(segment->GetBox());
  return box;
}

template <int Dim>
auto MbContourT<Dim>::Transformed(const Matrix& matrix) const -> Ptr {
  // The copy shares the segments until `Transform` replaces them in it.
  auto contour = MakeSPtr<MbContourT>(*this);
  contour->Transform(matrix);
  return contour;
}

template <int Dim>
auto MbContourT<Dim>::Reversed() const -> Ptr {
  auto contour = MakeSPtr<MbContourT>();
  for (size_t i = m_segments.size(); i-- > 0;) {
    contour->m_segments.push_back(m_segments[i]->Reversed());
    // Spans 2 and 3 have ends 2 and 5; reversed, the ends are 5 - 2 = 3 and 5 - 0 = 5.
    contour->m_ends.push_back(GetTMax() - StartOf(i));
  }
  contour->m_closed = m_closed;
  return contour;
}

template <int Dim>
template <class ParamsOf>
std::vector<double> MbContourT<Dim>::GatherParams(const ParamsOf& paramsOf) const {
  std::vector<double> params{0};
  for (size_t i = 0; i < m_segments.size(); ++i) {
    const std::vector<double> own = paramsOf(*m_segments[i]);
    // Skips the first and last own parameters, as joints come from `m_ends` and so appear once.
    // Own values 10, 11, 13 in a segment that starts at 2 add 3, then the end 5.
    for (size_t j = 1; j + 1 < own.size(); ++j) params.push_back(StartOf(i) + (own[j] - own.front()));
    params.push_back(m_ends[i]);
  }
  return params;
}

template <int Dim>
std::vector<double> MbContourT<Dim>::GetBreaks() const {
  return GatherParams([](const MbCurveT<Dim>& segment) { return segment.GetBreaks(); });
}

template <int Dim>
std::vector<double> MbContourT<Dim>::Sample(const MbStepData& step) const {
  return GatherParams([&step](const MbCurveT<Dim>& segment) { return segment.Sample(step); });
}

template <int Dim>
void MbContourT<Dim>::AppendSmoothPieces(std::vector<Ptr>& pieces) const {
  for (const Ptr& segment : m_segments) segment->AppendSmoothPieces(pieces);
}

template <int Dim>
SPtr<MbNurbsT<Dim>> MbContourT<Dim>::NurbsCurve() const {
  std::vector<SPtr<MbNurbsT<Dim>>> parts;
  for (const Ptr& segment : m_segments) {
    parts.push_back(segment->NurbsCurve());
    // One segment without a spline form fails the whole contour.
    if (!parts.back()) return nullptr;
  }
  return MbNurbsT<Dim>::Join(parts);
}

template <int Dim>
auto MbContourT<Dim>::Part(double t1, double t2) const -> Ptr {
  auto contour = MakeSPtr<MbContourT>();
  // The first segment that ends after `t1`; one that ends exactly there contributes nothing.
  size_t i = std::ranges::upper_bound(m_ends, t1) - m_ends.begin();
  for (; i < m_segments.size() && StartOf(i) < t2; ++i) {
    const Ptr& segment = m_segments[i];
    const double from = std::max(t1 - StartOf(i), 0.0);
    const double to = std::min(t2 - StartOf(i), segment->GetSpan());
    // A segment covered up to the tolerance is shared whole, and a sliver below it is dropped.
    // With spans 2 and 3, the part from 1 to 4 takes the second half of the first segment and the
    // first 2 of the second.
    if (to - from >= segment->GetSpan() - Math::paramEpsilon) {
      contour->AddSegment(segment);
    } else if (to - from > Math::paramEpsilon) {
      contour->AddSegment(segment->Trimmed(segment->GetTMin() + from, segment->GetTMin() + to));
    }
  }
  return contour->IsEmpty() ? nullptr : contour;
}

template class MbContourT<2>;
template class MbContourT<3>;
