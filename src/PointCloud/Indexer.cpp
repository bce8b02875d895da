#include "PointCloud/Indexer.h"

#include <stdexcept>

#include "io/Syscalls.h"

namespace PointCloud::Indexer {
namespace {

// One point of a blob.
struct DisplayPoint {
  float x, y, z;
  uint32_t color;
};
static_assert(sizeof(DisplayPoint) == 16);

constexpr uint32_t kOpaque = 0xFF;
constexpr uint32_t kGreyAlpha = 0x8C;

constexpr uint32_t Argb(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

constexpr uint32_t Grey(uint32_t level) { return Argb(kGreyAlpha, level, level, level); }
constexpr uint32_t kBlack = Argb(kOpaque, 0, 0, 0);

// LAS files use either 8 or all 16 bits of a value, and do not say which.
int ShiftToByte(uint16_t value) { return value > UINT8_MAX ? 8 : 0; }

uint32_t LasColor(const uint8_t* bytes) {
  const auto [red, green, blue] = io::Load<std::array<uint16_t, 3>>(bytes);
  const int shift = ShiftToByte(red | green | blue);
  return Argb(kOpaque, red >> shift, green >> shift, blue >> shift);
}

uint32_t LasGrey(const uint8_t* bytes) {
  const auto intensity = io::Load<uint16_t>(bytes);
  return Grey(intensity >> ShiftToByte(intensity));
}

void WriteBlob(Indexer& indexer, Node& node, const auto& positionOf, const auto& colorOf) {
  const auto scaled = [&](double coordinate) { return static_cast<float>(coordinate) * indexer.unitScale; };
  Buffer blob(node.numPoints * sizeof(DisplayPoint));
  MbCube bounds{node.tightMin, node.tightMax};
  for (int64_t i = 0; i < node.numPoints; ++i) {
    const uint8_t* record = node.points->data + i * indexer.bytesPerPoint;
    const MbCartPoint3D position = positionOf(record);
    const DisplayPoint point{scaled(position.x), scaled(position.y), scaled(position.z), colorOf(record)};
    bounds.Add(MbCartPoint3D(point.x, point.y, point.z));
    blob.Write(&point, sizeof point);
  }
  node.points.reset();
  node.tightMin = bounds.pmin;
  node.tightMax = bounds.pmax;
  node.byteSize = blob.size;
  node.byteOffset = indexer.byteOffset;
  node.dataId = indexer.nextDataId++;
  indexer.byteOffset += blob.size;
  if (!indexer.storage->IsOpen()) return;
  blob.ownsData = false;
  indexer.storage->Require(indexer.storage->AddData(node.dataId, blob.data, blob.size));
  indexer.storedPoints += node.numPoints;
}

}  // namespace

Indexer::Indexer(bool isLas, const Folder& workDir, std::shared_ptr<Qostra::PointCloudStorage> storage)
    : isLas(isLas),
      workDir(workDir),
      chunkRootsStream(workDir, kChunkRootsName, OutputFile::Mode::New),
      storage(std::move(storage)) {}

// The name is not made into a string, whose allocation could throw here.
Indexer::~Indexer() { io::System().unlinkat(workDir.Handle(), kChunkRootsName, 0); }

void Indexer::flushChunkRoot(const std::shared_ptr<Node>& node) {
  chunkRootsStream.Write(node->points->Bytes());
  flushedChunkRoots.push_back({node, chunkRootsOffset, node->points->size});
  chunkRootsOffset += node->points->size;
  node->points.reset();
}

void Indexer::reloadChunkRoots() {
  chunkRootsStream.Close();
  for (const auto& [node, offset, size] : flushedChunkRoots) {
    node->points = std::make_shared<Buffer>(size);
    if (readBinaryFile(workDir, kChunkRootsName, offset, size, node->points->data) != static_cast<uint64_t>(size)) {
      throw std::runtime_error("The work file \"" + workDir.PathOf(kChunkRootsName) + "\" is cut short");
    }
  }
}

void Indexer::writeAndUnload(Node* node) {
  if (!isLas) return writeE57AndUnload(node);
  const std::optional<int32_t> colorAt = attributes.OffsetOf(kColorName);
  const std::optional<int32_t> intensityAt = attributes.OffsetOf(kIntensityName);
  const auto positionOf = [&](const uint8_t* record) { return ScaledPosition(record, attributes.posScale, origin); };
  WriteBlob(*this, *node, positionOf, [&](const uint8_t* record) {
    if (colorAt) return LasColor(record + *colorAt);
    return intensityAt ? LasGrey(record + *intensityAt) : kBlack;
  });
}

void Indexer::writeE57AndUnload(Node* node) {
  const std::optional<int32_t> colorAt = attributes.OffsetOf(kColorName);
  const std::optional<int32_t> intensityAt = attributes.OffsetOf(kIntensityName);
  const std::optional<int32_t> scanIndexAt = attributes.OffsetOf(kScanIndexName);
  const auto positionOf = [&](const uint8_t* record) {
    return ScaledPosition(record, {1, 1, 1}, e57Min) + ToVector(origin);
  };
  WriteBlob(*this, *node, positionOf, [&](const uint8_t* record) {
    if (colorAt) return Argb(kOpaque, record[*colorAt], record[*colorAt + 1], record[*colorAt + 2]);
    if (!intensityAt) return kBlack;
    const E57RangeData& limits = RangesOfScan(e57Ranges, io::Load<int64_t>(record + scanIndexAt.value()));
    return Grey(ScaledToByte(io::Load<float>(record + *intensityAt), limits.intensityMin, limits.intensityRange));
  });
}

}  // namespace PointCloud::Indexer
