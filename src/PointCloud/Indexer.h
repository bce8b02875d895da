#pragma once

#include "PointCloud/E57Attributes.h"
#include "PointCloud/Files.h"
#include "PointCloud/Node.h"
#include "PointCloud/Options.h"
#include "PointCloud/PointCloudStorage.h"

namespace PointCloud::Indexer {

// The state of one indexing run, and what it writes to the store. A row that an open store refuses is an exception.
class Indexer {
 public:
  struct FlushedChunkRoot {
    std::shared_ptr<Node> node;
    int64_t offset = 0;
    int64_t size = 0;
  };

  Indexer(bool isLas, const Folder& workDir, std::shared_ptr<Qostra::PointCloudStorage> storage);
  ~Indexer();

  // Parks the node's points on disk until the levels above the chunks are sampled.
  void flushChunkRoot(const std::shared_ptr<Node>& node);
  // Gives all parked points back. Nothing can be parked afterwards.
  void reloadChunkRoots();

  // Stores the node's points as the next blob, and releases them.
  void writeAndUnload(Node* node);
  void writeE57AndUnload(Node* node);

  void createHierarchy();
  void createMetadata(const Options& options, const State& state, const MbCartPoint3D& min, const MbCartPoint3D& max);

  bool isLas;
  const Folder& workDir;
  Attributes attributes;
  std::shared_ptr<Node> root;
  int64_t byteOffset = 0;
  float unitScale = 1;
  MbCartPoint3D origin;
  double spacing = 1;
  int64_t bytesPerPoint = 1;
  int64_t octreeDepth = 0;
  OutputFile chunkRootsStream;
  int64_t chunkRootsOffset = 0;
  std::vector<FlushedChunkRoot> flushedChunkRoots;
  std::shared_ptr<Qostra::PointCloudStorage> storage;
  int32_t nextDataId = 0;
  uint64_t storedPoints = 0;  // In the blobs that the store took.
  std::vector<E57RangeData> e57Ranges;
  MbCartPoint3D e57Min;
  // Kept from chunk to chunk: fresh pages cost more than the sorting itself.
  std::unique_ptr<Buffer> sortedRecords;
};

}  // namespace PointCloud::Indexer
