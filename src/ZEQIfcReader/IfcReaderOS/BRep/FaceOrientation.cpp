#include "ZEQIfcReader/IfcReaderOS/BRep/FaceOrientation.h"

#include <algorithm>
#include <map>

#include "ZEQIfcReader/IfcReaderOS/BRep/LoopSenses.h"
#include "q7g/values/DisjointSets.h"
#include "q7g/values/KeyIndex.h"

namespace ZEQ::brep {
namespace {

// The senses that a file states are believed when no more than this share of those that can be checked is wrong.
constexpr double kTolerableShare = 0.1;

bool IsChained(const MbLoop& loop) {
  for (size_t i = 0; i < loop.edges.size(); ++i) {
    if (loop.edges[i].GetEndVertex() != loop.edges[(i + 1) % loop.edges.size()].GetBegVertex()) return false;
  }
  return true;
}

// The edges that a chain has not taken yet, by the vertex at which they begin or end.
class LooseEdges {
 public:
  explicit LooseEdges(const MbLoop& loop) : m_edges(loop.edges), m_taken(loop.edges.size()) {
    for (size_t i = 1; i < m_edges.size(); ++i) {
      m_positions.emplace(Key(m_edges[i].GetBegVertex().get(), RankOf(m_edges[i], false)), i);
      m_positions.emplace(Key(m_edges[i].GetEndVertex().get(), RankOf(m_edges[i], true)), i);
    }
  }

  // An edge that leaves the vertex; one without an edge when none is left.
  MbOrientedEdge TakeFrom(const MbVertex* vertex) {
    auto next = m_positions.lower_bound({vertex, Rank::kClosed});
    for (; next != m_positions.end() && next->first.first == vertex; next = m_positions.erase(next)) {
      if (m_taken[next->second]) continue;
      m_taken[next->second] = true;
      return next->first.second == Rank::kTurned ? m_edges[next->second].Reversed() : m_edges[next->second];
    }
    return {};
  }

 private:
  // The order of preference.
  enum class Rank { kClosed, kAsGiven, kTurned };
  using Key = std::pair<const MbVertex*, Rank>;

  static Rank RankOf(const MbOrientedEdge& use, bool turned) {
    if (use.GetBegVertex() == use.GetEndVertex()) return Rank::kClosed;
    return turned ? Rank::kTurned : Rank::kAsGiven;
  }

  const MbLoop::Edges& m_edges;
  std::vector<bool> m_taken;
  std::multimap<Key, size_t> m_positions;
};

// Decides which loops to turn. Each loop stands for two members of the sets, as it is and turned; members that go
// together join, and of the two sets that a connected group of loops then has, the one that turns fewer is chosen.
class LoopTurns {
 public:
  explicit LoopTurns(size_t loopCount) : m_loopCount(loopCount), m_sets(2 * loopCount) {}

  // A tie that contradicts earlier ones is passed over.
  void Tie(uint32_t first, uint32_t second, bool turnOneOfThem) {
    if (m_sets.Find(2 * first) == m_sets.Find(2 * second + !turnOneOfThem)) return;
    m_sets.Join(2 * first, 2 * second + turnOneOfThem);
    m_sets.Join(2 * first + 1, 2 * second + !turnOneOfThem);
  }

  std::vector<bool> Decide() {
    std::vector<size_t> keptCounts(2 * m_loopCount);
    for (uint32_t loop = 0; loop < m_loopCount; ++loop) ++keptCounts[m_sets.Find(2 * loop)];
    std::vector<bool> turns;
    for (uint32_t loop = 0; loop < m_loopCount; ++loop) {
      const uint32_t kept = m_sets.Find(2 * loop), turned = m_sets.Find(2 * loop + 1);
      turns.push_back(keptCounts[kept] != keptCounts[turned] ? keptCounts[kept] < keptCounts[turned] : kept > turned);
    }
    return turns;
  }

 private:
  size_t m_loopCount;
  DisjointSets m_sets;
};

void TieLoopsOfEachFace(const std::vector<LoopSenses>& senses, LoopTurns& turns) {
  uint32_t first = 0;
  for (const LoopSenses& face : senses) {
    for (uint32_t loop = 0; loop < face.ofLoop.size(); ++loop) {
      const int agreement = face.ofLoop[loop] * face.ofLoop[face.outerLoop];
      if (agreement != 0) turns.Tie(first + loop, first + static_cast<uint32_t>(face.outerLoop), agreement < 0);
    }
    first += static_cast<uint32_t>(face.ofLoop.size());
  }
}

void TieNeighbours(const std::vector<FaceDraft>& faces, LoopTurns& turns) {
  struct Use {
    uint32_t loop;
    bool orientation;
  };
  KeyIndex<const MbCurveEdge*> edges;
  std::vector<std::vector<Use>> usesOfEdge;
  uint32_t number = 0;
  for (const FaceDraft& face : faces) {
    for (const MbLoop& loop : face.loops) {
      for (const MbOrientedEdge& use : loop.edges) {
        const auto [edge, isNew] = edges.Add(use.edge.get());
        (isNew ? usesOfEdge.emplace_back() : usesOfEdge[edge]).push_back({number, use.orientation});
      }
      ++number;
    }
  }
  for (const std::vector<Use>& uses : usesOfEdge) {
    if (uses.size() == 2) turns.Tie(uses[0].loop, uses[1].loop, uses[0].orientation == uses[1].orientation);
  }
}

void TurnLoops(std::vector<FaceDraft>& faces, std::vector<LoopSenses>& senses) {
  size_t loopCount = 0;
  for (const FaceDraft& face : faces) loopCount += face.loops.size();
  LoopTurns turns(loopCount);
  TieLoopsOfEachFace(senses, turns);
  TieNeighbours(faces, turns);
  const std::vector<bool> isTurned = turns.Decide();
  size_t number = 0;
  for (size_t face = 0; face < faces.size(); ++face) {
    for (size_t loop = 0; loop < faces[face].loops.size(); ++loop) {
      if (!isTurned[number++]) continue;
      faces[face].loops[loop] = faces[face].loops[loop].Reversed();
      senses[face].ofLoop[loop] *= -1;
    }
  }
}

int SenseOfFace(const LoopSenses& senses) { return senses.ofLoop.empty() ? 0 : senses.ofLoop[senses.outerLoop]; }

// 1 when the stated senses are right where that can be checked, -1 when they are all wrong, else 0.
int TrustInStatedSenses(const std::vector<FaceDraft>& faces, const std::vector<LoopSenses>& senses) {
  double checked = 0, wrong = 0;
  for (size_t face = 0; face < faces.size(); ++face) {
    if (!senses[face].isCertain || SenseOfFace(senses[face]) == 0) continue;
    ++checked;
    wrong += (SenseOfFace(senses[face]) > 0) != faces[face].sameSense;
  }
  if (wrong <= kTolerableShare * checked) return 1;
  return checked - wrong <= kTolerableShare * checked ? -1 : 0;
}

}  // namespace

bool ChainEdges(MbLoop& loop) {
  if (IsChained(loop)) return true;
  LooseEdges loose(loop);
  MbLoop chained{{loop.edges.front()}};
  while (chained.edges.size() < loop.edges.size()) {
    chained.edges.push_back(loose.TakeFrom(chained.edges.back().GetEndVertex().get()));
    if (!chained.edges.back().edge) return false;
  }
  if (!IsChained(chained)) return false;
  loop = std::move(chained);
  return true;
}

void OrientFaces(std::vector<FaceDraft>& faces) {
  std::vector<LoopSenses> senses;
  for (const FaceDraft& face : faces) senses.push_back(FindLoopSenses(*face.surface, face.loops, face.apexes));
  TurnLoops(faces, senses);
  const int trust = TrustInStatedSenses(faces, senses);
  for (size_t index = 0; index < faces.size(); ++index) {
    FaceDraft& face = faces[index];
    const LoopSenses& found = senses[index];
    if (SenseOfFace(found) != 0 && (found.isCertain || (trust == 0 && found.isLikely))) {
      face.sameSense = SenseOfFace(found) > 0;
    } else if (trust < 0) {
      face.sameSense = !face.sameSense;
    }
    if (found.outerLoop > 0) std::swap(face.loops.front(), face.loops[found.outerLoop]);
  }
}

}  // namespace ZEQ::brep
