/*
 * Cuts a LAS or LAZ file into chunk files by reading it twice. doChunking takes bounds, attributes
 * and totals from the header, then has CountAndDistribute call countPointsInCells and
 * distributePoints, each of which opens the file anew. Both passes convert coordinates with
 * ToStored before asking for a cell, so a point is placed by the same rounded floats each time.
 * The description of the chunks is written last, when the attributes carry the bounds found during
 * distribution.
 */
#include "PointCloud/Chunker.h"

#include <stdexcept>

#include "PointCloud/Chunks.h"
#include "PointCloud/LasAttributes.h"
#include "PointCloud/StageProgress.h"
#include "las/Reader.h"
#include "las/RecordLayout.h"

namespace PointCloud::Chunker {
namespace {

constexpr uint64_t kPointsPerReport = 1'000'000;

void RequireSupportedFormat(const las::Header& header) {
  if (!las::IsSupportedFormat(header.pointFormat)) throw std::invalid_argument("Header point_data_format not found");
}

MbVector3D ScaleOf(const las::Header& header) { return {header.scale[0], header.scale[1], header.scale[2]}; }

// The header of a file without points may state anything, not even a number.
MbCube BoundsOf(const las::Header& header) {
  const MbCube bounds{{header.min[0], header.min[1], header.min[2]}, {header.max[0], header.max[1], header.max[2]}};
  // An infinity or NaN in the bounds makes the difference non-finite, and an empty cube at the
  // origin takes their place.
  return IsFinite(bounds.pmax - bounds.pmin) ? bounds : MbCube{MbCartPoint3D(), MbCartPoint3D()};
}

StoredPosition ToStored(const std::array<double, 3>& coordinates, const MbCartPoint3D& min, const MbVector3D& scale) {
  const MbVector3D distance = MbCartPoint3D(coordinates[0], coordinates[1], coordinates[2]) - min;
  const MbVector3D steps(distance.x / scale.x, distance.y / scale.y, distance.z / scale.z);
  if (!IsStorable(distance) || !IsStorable(steps)) {
    throw std::runtime_error("A point lies too far from the minimum that the LAS header states");
  }
  return {static_cast<float>(steps.x), static_cast<float>(steps.y), static_cast<float>(steps.z)};
}

void ReadBlocks(las::Reader& reader, StageProgress& progress, const auto& onBlock) {
  const uint64_t total = reader.GetHeader().pointCount;
  uint64_t read = 0;
  for (auto block = reader.ReadPoints(); !block.empty(); block = reader.ReadPoints()) {
    onBlock(block);
    read += block.size();
    const uint64_t sinceReport = read % kPointsPerReport;
    // True when this block reached or crossed a multiple of the interval. With blocks of 300,000
    // points, the fourth brings `read` to 1,200,000; the remainder 200,000 is less than the block,
    // so 1,000,000 is reported.
    if (sinceReport < block.size()) progress.Advance(read - sinceReport);
    // Reports the end unless the total is a multiple of the interval, which the line above has
    // already reported.
    if (read == total && sinceReport != 0) progress.Advance(total);
  }
}

}  // namespace

void doChunking(const Options& options, State& state, Attributes& attributes, QostraProgress progress) {
  const std::string& path = options.sources.at(0);
  const las::Header header = las::Reader(path).GetHeader();
  RequireSupportedFormat(header);
  const auto [min, max] = BoundsOf(header);
  attributes = getAttributes(header);
  state.name = path;
  // The total must be in the state before CountAndDistribute, which derives the grid size and the
  // chunk limit from it.
  state.pointsTotal = header.pointCount;
  state.bytesPerPoint = static_cast<uint16_t>(attributes.bytes);
  state.fileSize = io::InputFile(path).Size();

  CountAndDistribute(
      options, state, [&](int32_t gridSize) { return countPointsInCells(path, min, max, gridSize, progress); },
      [&](const NodeLUT& lut, const std::vector<Node>& nodes) {
        distributePoints(path, min, max, *options.workDir, attributes, lut, nodes, progress);
      });
  // Must follow the distribution, which replaces `attributes` and widens the bounds of the
  // position.
  WriteChunkDescription(*options.workDir, min, max, attributes);
}

std::vector<uint32_t> countPointsInCells(const std::string& path, const MbCartPoint3D& min, const MbCartPoint3D& max,
                                         int32_t gridSize, QostraProgress progress) {
  las::Reader reader(path);
  const las::Header& header = reader.GetHeader();
  const MbVector3D scale = ScaleOf(header);
  const CellFinder cells(min, max, scale, gridSize);
  std::vector<uint32_t> counts(CellCount(gridSize));
  StageProgress stage(progress, QOSTRA_STAGE_COUNTING_POINTS, header.pointCount);
  ReadBlocks(reader, stage, [&](std::span<const las::Point> points) {
    for (const las::Point& point : points) ++counts[cells.CellOf(ToStored(Coordinates(header, point), min, scale))];
  });
  stage.Report(StageProgress::kDone);
  return counts;
}

void distributePoints(const std::string& path, const MbCartPoint3D& min, const MbCartPoint3D& max,
                      const Folder& workDirectory, Attributes& attributes, const NodeLUT& lut,
                      const std::vector<Node>& nodes, QostraProgress progress) {
  las::Reader reader(path);
  const las::Header& header = reader.GetHeader();
  RequireSupportedFormat(header);
  // The handlers must suit the file as it is now, should it have been replaced since the counting.
  attributes = getAttributes(header);
  // Stored positions are distances from `min`, so this offset is what WorldPosition has to add to
  // get the coordinates back.
  attributes.posOffset = min;
  const std::vector<AttributeHandler> handlers = createAttributeHandlers(attributes);
  // Refers into the list, so no attribute may be added from here on: growth could move the
  // elements.
  Attribute& position = attributes.list.front();
  const size_t recordSize = attributes.bytes;
  // `posScale` must equal the header scale that the counting used, or points would fall into other
  // cells than those they were counted in.
  ChunkWriter writer(workDirectory, CellFinder(min, max, attributes.posScale, lut.gridSize), lut, nodes);
  std::vector<uint8_t> records;

  StageProgress stage(progress, QOSTRA_STAGE_DISTRIBUTING_POINTS, header.pointCount);
  ReadBlocks(reader, stage, [&](std::span<const las::Point> points) {
    records.resize(points.size() * recordSize);
    // Each handler fills its part of the whole block of records. The position is stored afterwards
    // and replaces whatever the first bytes of a record held.
    for (const AttributeHandler& handler : handlers) handler(points, records.data());
    for (size_t i = 0; i < points.size(); ++i) {
      const std::array<double, 3> coordinates = Coordinates(header, points[i]);
      // Widens with the full double coordinates, not with the rounded floats of the record.
      for (int axis = 0; axis < 3; ++axis) position.Widen(axis, coordinates[axis]);
      uint8_t* record = &records[i * recordSize];
      io::Store(record, ToStored(coordinates, min, attributes.posScale));
      writer.Add({record, recordSize});
    }
  });
  writer.Flush();
  stage.Report(StageProgress::kDone);
}

}  // namespace PointCloud::Chunker
