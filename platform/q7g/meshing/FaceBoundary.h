#pragma once

#include <optional>
#include <span>
#include <vector>

#include "q7g/topology/Face.h"
#include "q7g/values/KeyIndex.h"

namespace q7g {

// The loops of a face as polygons, without closing points and without points that repeat their predecessor.
struct FaceBoundary {
  std::vector<MbCartPoint3D> points;
  // One past the last point of each loop.
  std::vector<uint32_t> loopEnds;
  // The first point of each edge that has a length.
  std::vector<uint32_t> edgeStarts;
};

// Samples each curve once, however many faces use its edge. The edges must outlive the sampler.
class EdgeSampler {
 public:
  explicit EdgeSampler(const MbStepData& step) : m_step(step) {}

  const MbStepData& Step() const { return m_step; }
  // From the edge's begin to its end; valid until the next call.
  std::span<const MbCartPoint3D> Sample(const MbCurveEdge& edge);
  void Sample(const MbFace& face, FaceBoundary& boundary);

 private:
  void Append(const MbOrientedEdge& use, size_t loopStart, FaceBoundary& boundary);

  MbStepData m_step;
  MbCartPoint3D m_ends[2];
  // Made for the first curve: most shells have none.
  std::optional<KeyIndex<const MbCurveEdge*>> m_sampled;
  std::vector<size_t> m_sampleEnds;
  std::vector<MbCartPoint3D> m_samples;
};

}  // namespace q7g
