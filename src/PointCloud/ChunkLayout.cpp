/*
 * Turns a grid of point counts into chunks and sends point records to the chunk files.
 * CountAndDistribute has the points counted, lets createLUT merge cells from the finest level up
 * to the root, and passes the resulting table to the distribution. There a ChunkWriter looks up
 * the chunk of each record and collects records per chunk before appending them to files. Both
 * passes must place a point in the same cell, because the table covers only what the counting saw.
 */
#include "PointCloud/ChunkLayout.h"

#include <stdexcept>
#include <utility>

#include "PointCloud/Chunks.h"
#include "PointCloud/Files.h"

namespace PointCloud::Chunker {
namespace {

// In place of the sum of a cell whose points have gone to chunks.
constexpr int64_t kSplit = -1;
constexpr size_t kMaxPendingBytes = 16 << 20;

// A count equal to a threshold already takes the finer grid. The sizes are powers of two because
// the merging halves them down to 1.
int32_t CountingGridSize(const Options& options, uint64_t pointCount) {
  if (pointCount < options.grid256Threshold) return 128;
  return pointCount < options.grid512Threshold ? 256 : 512;
}

// The integer division gives 0 when there are fewer points than `chunkDivisor`, which must not be
// 0. With a limit of 0, each occupied counting cell becomes a chunk of its own.
uint64_t MaxPointsPerChunk(const Options& options, uint64_t pointCount) {
  return std::min(options.chunkPointCap, pointCount / options.chunkDivisor);
}

// Walks the bits of the coordinates from the highest down, one octant digit per level below the
// root. With `levelSize` 4, cell (3, 0, 1) gives 4 for half 2 and 4 + 1 = 5 for half 1, so the
// digits 4 and 5 follow the root name.
std::string ChunkName(const Node& cell, int64_t levelSize) {
  std::string name = kRootName;
  for (int64_t half = levelSize / 2; half > 0; half /= 2) {
    name += DigitOf((cell.x & half ? 4 : 0) + (cell.y & half ? 2 : 0) + (cell.z & half ? 1 : 0));
  }
  return name;
}

// Sums the levels of the grid from the finest up, and makes chunks of the cells whose parent would be too full.
class CellMerger {
 public:
  CellMerger(int64_t gridSize, int64_t limit, std::vector<Node>& nodes)
      : m_gridSize(gridSize), m_limit(limit), m_nodes(nodes) {}

  template <class Count>
  std::vector<int64_t> LevelAbove(const std::vector<Count>& level, int64_t levelSize) {
    const int64_t size = levelSize / 2;
    std::vector<int64_t> above(CellCount(size));
    for (int64_t x = 0; x < size; ++x) {
      for (int64_t y = 0; y < size; ++y) {
        for (int64_t z = 0; z < size; ++z) above[GridIndex(x, y, z, size)] = Merge(level, levelSize, x, y, z);
      }
    }
    return above;
  }

 private:
  template <class Count>
  int64_t Merge(const std::vector<Count>& level, int64_t levelSize, int64_t x, int64_t y, int64_t z) {
    const auto child = [&](int octant) {
      return std::array{2 * x + HalfAlong(0, octant), 2 * y + HalfAlong(1, octant), 2 * z + HalfAlong(2, octant)};
    };
    // Widening to int64_t keeps even the largest uint32_t count of the finest level distinct from
    // `kSplit`.
    const auto countOf = [&](int octant) -> int64_t {
      const auto [childX, childY, childZ] = child(octant);
      return level[GridIndex(childX, childY, childZ, levelSize)];
    };
    int64_t sum = 0;
    bool hasSplitChild = false;
    for (int octant = 0; octant < kOctantCount; ++octant) {
      hasSplitChild |= countOf(octant) == kSplit;
      sum += countOf(octant);
    }
    // A sum that includes `kSplit` is meaningless, so the flag is tested first. With a limit of
    // 100, children of 60 and 50 exceed it: each becomes a chunk and the parent is marked as
    // split. Once one child is split, its occupied siblings become chunks too, however few points
    // they have, since the parent can no longer be one cube.
    if (!hasSplitChild && sum <= m_limit) return sum;
    for (int octant = 0; octant < kOctantCount; ++octant) {
      if (countOf(octant) > 0) AddChunk(child(octant), levelSize);
    }
    return kSplit;
  }

  void AddChunk(const std::array<int64_t, 3>& cell, int64_t levelSize) {
    // The size converts a cell of this level into counting cells: in a grid of 128, a cell of
    // level 32 spans 4 along each axis.
    Node& chunk = m_nodes.emplace_back(Node{.x = cell[0], .y = cell[1], .z = cell[2], .size = m_gridSize / levelSize});
    chunk.name = ChunkName(chunk, levelSize);
  }

  int64_t m_gridSize;
  int64_t m_limit;
  std::vector<Node>& m_nodes;
};

void Cover(NodeLUT& lut, const Node& chunk, int32_t number) {
  for (int64_t z = chunk.z * chunk.size; z < (chunk.z + 1) * chunk.size; ++z) {
    for (int64_t y = chunk.y * chunk.size; y < (chunk.y + 1) * chunk.size; ++y) {
      // Fills a whole run along x at once, which relies on GridIndex placing neighbours in x next
      // to each other.
      std::fill_n(&lut.grid[GridIndex(chunk.x * chunk.size, y, z, lut.gridSize)], chunk.size, number);
    }
  }
}

}  // namespace

NodeLUT createLUT(const std::vector<uint32_t>& grid, int32_t gridSize, uint64_t maxPointsPerChunk,
                  std::vector<Node>& nodes) {
  nodes.clear();
  CellMerger merger(gridSize, static_cast<int64_t>(maxPointsPerChunk), nodes);
  std::vector<int64_t> level = merger.LevelAbove(grid, gridSize);
  for (int64_t size = gridSize / 2; size > 1; size /= 2) level = merger.LevelAbove(level, size);
  // A positive sum at the root means that nothing was split, so one chunk takes the whole grid.
  // Zero means no points and no chunk; `kSplit` means that the chunks already exist.
  if (level.front() > 0) nodes.push_back({.name = kRootName, .size = gridSize});

  NodeLUT lut{gridSize, std::vector(grid.size(), NodeLUT::kNoChunk)};
  for (int32_t number = 0; number < std::ssize(nodes); ++number) Cover(lut, nodes[number], number);
  return lut;
}

// `state.pointsTotal` must be set beforehand, as it decides the grid size and the limit. The table
// and the nodes live only until this returns, so `distributePoints` must not keep references to
// them.
void CountAndDistribute(
    const Options& options, State& state, const std::function<std::vector<uint32_t>(int32_t gridSize)>& countPoints,
    const std::function<void(const NodeLUT& lut, const std::vector<Node>& nodes)>& distributePoints) {
  state.pass = kCounting;
  const int32_t gridSize = CountingGridSize(options, state.pointsTotal);
  const std::vector<uint32_t> counts = countPoints(gridSize);
  state.pass = kCounted;
  std::vector<Node> nodes;
  const NodeLUT lut = createLUT(counts, gridSize, MaxPointsPerChunk(options, state.pointsTotal), nodes);
  state.pass = kDistributing;
  distributePoints(lut, nodes);
  state.pass = kDistributed;
}

ChunkWriter::ChunkWriter(const Folder& workDirectory, const CellFinder& cells, const NodeLUT& lut,
                         const std::vector<Node>& nodes)
    : m_workDirectory(workDirectory),
      m_cells(cells),
      m_lut(lut),
      m_nodes(nodes),
      m_pending(nodes.size()),
      m_roomPerChunk(kMaxPendingBytes / std::max<size_t>(nodes.size(), 1)) {
  // The budget is shared evenly: 1000 chunks get 16777 bytes each.
  for (std::vector<uint8_t>& records : m_pending) records.reserve(m_roomPerChunk);
}

void ChunkWriter::Add(std::span<const uint8_t> record) {
  const int32_t number = m_lut.grid[m_cells.CellOf(io::Load<StoredPosition>(record.data()))];
  // Each cell with a nonzero count belongs to a chunk, so a cell without one was empty during the
  // counting.
  if (number == NodeLUT::kNoChunk) throw std::runtime_error("The point cloud changed while it was being read");
  std::vector<uint8_t>& records = m_pending[number];
  // Flushing comes before the insertion, so the buffer stays within its room. A record larger than
  // the room goes into the emptied buffer, which then grows.
  if (records.size() + record.size() > m_roomPerChunk) FlushChunk(number);
  records.insert(records.end(), record.begin(), record.end());
}

void ChunkWriter::Flush() {
  for (size_t number = 0; number < m_nodes.size(); ++number) FlushChunk(number);
}

void ChunkWriter::FlushChunk(size_t number) {
  if (m_pending[number].empty()) return;
  appendToBinaryFile(m_workDirectory, ChunkFileName(m_nodes[number].name), m_pending[number]);
  m_pending[number].clear();
}

}  // namespace PointCloud::Chunker
