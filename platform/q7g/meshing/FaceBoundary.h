#pragma once

#include <span>
#include <vector>

#include "q7g/topology/Face.h"
#include "q7g/values/KeyIndex.h"
#include "q7g/values/PoolAllocator.h"

namespace q7g {

// The loops of a face as polygons, without closing points and without points that repeat their predecessor.
struct FaceBoundary {
  std::vector<MbCartPoint3D> points;
  // One past the last point of each loop.
  std::vector<uint32_t> loopEnds;
  // The first point of each edge that has a length.
  std::vector<uint32_t> edgeStarts;
};

// Samples each curve once, however many faces use its edge, and numbers the edges in the order of first use. The
// edges must outlive the sampler.
class EdgeSampler {
 public:
  // A hollow section has 24 edges.
  static constexpr size_t kUsualEdgeCount = 32;

  explicit EdgeSampler(const MbStepData& step, size_t expectedEdges = kUsualEdgeCount)
      : m_step(step), m_sampled(expectedEdges) {
    m_sampleEnds.reserve(expectedEdges);
  }

  const MbStepData& Step() const { return m_step; }
  // From the edge's begin to its end; valid until the next call.
  std::span<const MbCartPoint3D> Sample(const MbCurveEdge& edge) { return Sampled(Number(edge)); }
  void Sample(const MbFace& face, FaceBoundary& boundary);

  // The edges sampled so far, and the samples of each by its number, valid until the next call.
  size_t SampledCount() const { return m_sampled.size(); }
  std::span<const MbCartPoint3D> Sampled(uint32_t number);

 private:
  // A straight edge is its two vertices unless steps are limited in length.
  bool IsPlain(const MbCurveEdge& edge) const { return !edge.GetCurve() && m_step.LengthLimit() == Math::kHuge; }
  uint32_t Number(const MbCurveEdge& edge);
  void Append(std::span<const MbCartPoint3D> samples, bool forward, size_t loopStart, FaceBoundary& boundary);
  void AppendSegment(const MbCartPoint3D& begin, const MbCartPoint3D& end, size_t loopStart, FaceBoundary& boundary);

  MbStepData m_step;
  MbCartPoint3D m_ends[2];
  KeyIndex<const MbCurveEdge*> m_sampled;
  MbPoolVector<size_t> m_sampleEnds;
  // Those of curves only.
  std::vector<MbCartPoint3D> m_samples;
};

}  // namespace q7g
