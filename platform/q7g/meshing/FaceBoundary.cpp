/*
 * Turns the edges of faces into polylines and joins them loop by loop. An edge is numbered on
 * first use, and the samples of a curve go into one shared array at that moment. A later face that
 * uses the edge reads the same points, backwards if its use is reversed, so that neighbours meet
 * point for point.
 */
#include "q7g/meshing/FaceBoundary.h"

namespace q7g {

uint32_t EdgeSampler::Number(const MbCurveEdge& edge) {
  const auto [number, isNew] = m_sampled.Add(&edge);
  if (isNew) {
    if (!IsPlain(edge)) edge.Sample(m_step, m_samples);
    // A plain edge adds no samples but still adds an end, so that the edge's number indexes this
    // array.
    m_sampleEnds.push_back(m_samples.size());
  }
  return number;
}

std::span<const MbCartPoint3D> EdgeSampler::Sampled(uint32_t number) {
  const MbCurveEdge& edge = *m_sampled[number];
  if (IsPlain(edge)) {
    m_ends[0] = edge.GetBegPoint();
    m_ends[1] = edge.GetEndPoint();
    return m_ends;
  }
  // With ends 5, 5 and 9, edge 2 owns samples 5 to 8 and edge 1 owns none.
  const size_t first = number == 0 ? 0 : m_sampleEnds[number - 1];
  return std::span(m_samples).subspan(first, m_sampleEnds[number] - first);
}

void EdgeSampler::Sample(const MbFace& face, FaceBoundary& boundary) {
  boundary.points.clear();
  boundary.loopEnds.clear();
  boundary.edgeStarts.clear();
  for (const MbLoop& loop : face.GetLoops()) {
    const size_t start = boundary.points.size();
    for (const MbOrientedEdge& use : loop.edges) {
      const uint32_t number = Number(*use.edge);
      if (IsPlain(*use.edge)) {
        AppendSegment(use.GetBegPoint(), use.GetEndPoint(), start, boundary);
      } else {
        Append(Sampled(number), use.orientation, start, boundary);
      }
    }
    if (boundary.points.size() == start) continue;
    // A loop shrunk to one point compares that point with itself, so it vanishes here and gets no
    // end.
    if (boundary.points.back() == boundary.points[start]) boundary.points.pop_back();
    if (boundary.points.size() > start) boundary.loopEnds.push_back(static_cast<uint32_t>(boundary.points.size()));
  }
}

// As `Append` of the two points.
void EdgeSampler::AppendSegment(const MbCartPoint3D& begin, const MbCartPoint3D& end, size_t loopStart,
                                FaceBoundary& boundary) {
  std::vector<MbCartPoint3D>& points = boundary.points;
  if (points.size() == loopStart || begin != points.back()) points.push_back(begin);
  if (end == points.back()) return;
  boundary.edgeStarts.push_back(static_cast<uint32_t>(points.size() - 1));
  points.push_back(end);
}

void EdgeSampler::Append(std::span<const MbCartPoint3D> samples, bool forward, size_t loopStart,
                         FaceBoundary& boundary) {
  std::vector<MbCartPoint3D>& points = boundary.points;
  const size_t count = samples.size();
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    const MbCartPoint3D& point = samples[forward ? i : count - 1 - i];
    if (points.size() == loopStart || point != points.back()) points.push_back(point);
    // The first sample may have been skipped as a repeat of the last point, which then starts this
    // edge.
    if (i == 0) start = points.size() - 1;
  }
  if (points.size() > start + 1) boundary.edgeStarts.push_back(static_cast<uint32_t>(start));
}

}  // namespace q7g
