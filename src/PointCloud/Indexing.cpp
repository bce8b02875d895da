#include "PointCloud/Indexing.h"

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "PointCloud/Chunks.h"
#include "PointCloud/Hierarchy.h"
#include "PointCloud/Indexer.h"
#include "PointCloud/StageProgress.h"

namespace PointCloud::Indexer {
namespace {

constexpr double kSpacingsPerEdge = 128;
constexpr int kLastChunkPercent = 80;

MbCartPoint3D OriginShift(const Options& options, const MbCartPoint3D& fileOrigin) {
  if (options.HasFlag("clear-origin")) return {};
  if (options.HasFlag("file-origin")) return fileOrigin;
  if (options.HasFlag("set-origin")) return options.origin;
  if (options.HasFlag("add-file-origin")) return fileOrigin + ToVector(options.origin);
  return {};
}

void DiscardWorkFile(const Options& options, const std::string& name) {
  if (options.HasFlag("keep-chunks") || options.workDir->Remove(name)) return;
  // Before the message is built, which may change it.
  const int error = errno;
  throw std::system_error(error, std::generic_category(), "Cannot remove \"" + options.workDir->PathOf(name) + '"');
}

// Every point that was read, less those that the formats leave out and the chunkers have not counted, is stored once:
// a listing or a work file that failed unseen would otherwise lose some, and replace the rows with fewer.
void RequireEveryPointStored(const State& state, uint64_t stored) {
  if (stored == state.pointsTotal && state.pointsProcessed == state.pointsTotal) return;
  throw std::runtime_error("The database would hold " + std::to_string(stored) + " points where " +
                           std::to_string(state.pointsTotal) + " were read from \"" + state.name +
                           "\", so it is left as it was");
}

void Configure(Indexer& indexer, const Options& options, const Chunks& chunks,
               const std::vector<E57RangeData>& e57Ranges) {
  if (chunks.attributes.bytes < static_cast<int32_t>(sizeof(StoredPosition))) {
    throw std::runtime_error("The chunk description leaves no room for a point's position");
  }
  indexer.attributes = chunks.attributes;
  indexer.root = std::make_shared<Node>(kRootName, chunks.min, chunks.max);
  indexer.spacing = (chunks.max.x - chunks.min.x) / kSpacingsPerEdge;
  indexer.bytesPerPoint = chunks.attributes.bytes;
  if (options.format == kE57Format) {
    indexer.e57Min = chunks.min;
    indexer.e57Ranges = e57Ranges;
  }
  indexer.origin = OriginShift(options, chunks.attributes.posOffset);
  if (options.HasFlag("unit-scale")) indexer.unitScale = options.unitScale;
}

void SampleAndWriteBelow(Indexer& indexer, const Options& options, Sampler::Sampler& sampler,
                         const std::shared_ptr<Node>& node) {
  sampler.sample(node, indexer.attributes, indexer.spacing, indexer.attributes.bytes, options.nodeLimit,
                 [&](Node* completed) { indexer.writeAndUnload(completed); });
}

// Gives the number of its points.
int64_t IndexChunk(Indexer& indexer, const Options& options, Sampler::Sampler& sampler, const Chunk& chunk) {
  const auto chunkRoot = std::make_shared<Node>(chunk.id, chunk.min, chunk.max);
  std::shared_ptr<Buffer> records = readBinaryFile(*options.workDir, chunk.file);
  DiscardWorkFile(options, chunk.file);
  const int64_t numPoints = records->size / indexer.bytesPerPoint;
  buildHierarchy(indexer, *chunkRoot, std::move(records), numPoints, options.nodeLimit);
  SampleAndWriteBelow(indexer, options, sampler, chunkRoot);
  indexer.flushChunkRoot(chunkRoot);
  if (chunkRoot->Level() > 0) indexer.root->addDescendant(chunkRoot);
  return numPoints;
}

void WriteUpperLevels(Indexer& indexer, const Options& options, Sampler::Sampler& sampler) {
  indexer.reloadChunkRoots();
  if (indexer.flushedChunkRoots.size() == 1) {
    indexer.root = indexer.flushedChunkRoots.front().node;
  } else {
    SampleAndWriteBelow(indexer, options, sampler, indexer.root);
  }
  indexer.writeAndUnload(indexer.root.get());
}

void DescribeTree(Indexer& indexer, const Options& options, const Chunks& chunks, State& state) {
  countNodes(*indexer.root, state.nodeCount, state.nodePoints, state.deepestLevel);
  state.octreeDepth = static_cast<int32_t>(indexer.octreeDepth);
  indexer.createHierarchy();
  state.pass = kHierarchyWritten;
  // The blobs of an E57 file hold absolute positions.
  if (options.format == kE57Format) indexer.attributes.posOffset = {};
  indexer.createMetadata(options, state, chunks.min, chunks.max);
}

}  // namespace

void doIndexing(const Options& options, State& state, const std::shared_ptr<Qostra::PointCloudStorage>& storage,
                Sampler::Sampler& sampler, const std::vector<E57RangeData>& e57Ranges, QostraProgress progress) {
  const std::shared_ptr<const Chunks> chunks = getChunks(*options.workDir);
  DiscardWorkFile(options, kChunkDescriptionName);
  Indexer indexer(options.format == kLasFormat, *options.workDir, storage);
  Configure(indexer, options, *chunks, e57Ranges);
  storage->Require(storage->BeginReplacing());

  StageProgress stage(progress, QOSTRA_STAGE_INDEXING_POINTS, chunks->list.size(), kLastChunkPercent);
  state.pointsProcessed = 0;
  for (const auto& chunk : chunks->list) {
    state.pointsProcessed += IndexChunk(indexer, options, sampler, *chunk);
    stage.Advance(indexer.flushedChunkRoots.size());
  }
  stage.Report(StageProgress::kNearlyDone);

  WriteUpperLevels(indexer, options, sampler);
  state.pass = kTreeWritten;
  DescribeTree(indexer, options, *chunks, state);
  RequireEveryPointStored(state, indexer.storedPoints);
  storage->Require(storage->Commit());
  state.pass = state.passCount = kFinished;
  stage.Report(StageProgress::kDone);
}

}  // namespace PointCloud::Indexer
