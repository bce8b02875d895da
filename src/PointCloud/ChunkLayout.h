#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "PointCloud/Attributes.h"
#include "PointCloud/Cubes.h"
#include "PointCloud/Files.h"
#include "PointCloud/Options.h"

// A cloud is cut into chunks that fit into memory: its points are counted in a grid, and cells are merged.
namespace PointCloud::Chunker {

// Finds a point's cell in the counting grid. Counting and distribution both ask with the position as it is stored,
// so they cannot round differently.
class CellFinder {
 public:
  CellFinder(const MbCartPoint3D& min, const MbCartPoint3D& max, const MbVector3D& scale, int32_t gridSize)
      : m_scale(scale), m_edge(LongestEdge(min, max)), m_gridSize(gridSize) {}

  size_t CellOf(const StoredPosition& position) const {
    const auto along = [&](double distance) { return ClampedCell(distance / m_edge * m_gridSize, m_gridSize); };
    return GridIndex(along(position[0] * m_scale.x), along(position[1] * m_scale.y), along(position[2] * m_scale.z),
                     m_gridSize);
  }

 private:
  MbVector3D m_scale;
  double m_edge;
  int32_t m_gridSize;
};

// A chunk: the cube of `size` counting cells along each axis that starts at (x, y, z) times `size`.
struct Node {
  std::string name;
  int64_t x = 0, y = 0, z = 0;
  int64_t size = 0;
};

struct NodeLUT {
  static constexpr int32_t kNoChunk = -1;

  int32_t gridSize = 0;
  std::vector<int32_t> grid;  // The chunk number of each counting cell.
};

// Only a chunk of a single cell can exceed the limit. `gridSize` is a power of two.
NodeLUT createLUT(const std::vector<uint32_t>& grid, int32_t gridSize, uint64_t maxPointsPerChunk,
                  std::vector<Node>& nodes);

// The passes after the header, each noted in the state: the points are counted into a grid of cells, chunks are laid
// out over the grid, and the points are distributed into the files of the chunks.
void CountAndDistribute(
    const Options& options, State& state, const std::function<std::vector<uint32_t>(int32_t gridSize)>& countPoints,
    const std::function<void(const NodeLUT& lut, const std::vector<Node>& nodes)>& distributePoints);

// Appends point records to the files of their chunks, in order, and holds only a fixed amount of them back.
class ChunkWriter {
 public:
  ChunkWriter(const Folder& workDirectory, const CellFinder& cells, const NodeLUT& lut, const std::vector<Node>& nodes);

  void Add(std::span<const uint8_t> record);
  // Must be called after the last record.
  void Flush();

 private:
  void FlushChunk(size_t number);

  const Folder& m_workDirectory;
  CellFinder m_cells;
  const NodeLUT& m_lut;
  const std::vector<Node>& m_nodes;
  std::vector<std::vector<uint8_t>> m_pending;
  size_t m_roomPerChunk;
};

}  // namespace PointCloud::Chunker
