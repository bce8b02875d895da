/*
 * Cuts the scans of an E57 file into chunk files, reading the points once to count them and once
 * to distribute them. doChunkingE57 first obtains the attributes, statistics and value ranges, and
 * both passes then go through ReadScans and place points by their distance from the same
 * `stats.min`. Unlike in the LAS path, positions are stored unscaled and the attributes stay
 * unchanged during distribution.
 */
#include "PointCloud/ChunkerE57.h"

#include "PointCloud/Chunks.h"
#include "PointCloud/E57Points.h"
#include "PointCloud/StageProgress.h"

namespace PointCloud::Chunker {
namespace {

using Color = std::array<uint8_t, 3>;

// The scale is 1 because ToStored keeps plain distances; it must match what ToStored does, or the
// cells would be wrong.
CellFinder CellsOf(const Stats& stats, int32_t gridSize) { return {stats.min, stats.max, {1, 1, 1}, gridSize}; }

StoredPosition ToStored(const PosedPoint& point, const Stats& stats) {
  const MbVector3D distance = point.position - stats.min;
  return {static_cast<float>(distance.x), static_cast<float>(distance.y), static_cast<float>(distance.z)};
}

Color ColorOf(const PosedPoint& point, const E57RangeData& limits) {
  const auto [red, green, blue] = point.values.color;
  return {ScaledToByte(red, limits.redMin, limits.redRange), ScaledToByte(green, limits.greenMin, limits.greenRange),
          ScaledToByte(blue, limits.blueMin, limits.blueRange)};
}

// A scan without cartesian coordinates is skipped but keeps its index, so `index` still fits
// `file.Scans()` and the ranges. Progress runs across scans: after a scan of 1000 records, record
// 20 of the next one counts as 1020.
void ReadScans(const std::string& path, StageProgress& progress, const auto& onPoint) {
  const e57::ScanFile file(path);
  uint64_t recordsBefore = 0;
  for (int64_t index = 0; index < std::ssize(file.Scans()); ++index) {
    const e57::Scan& scan = file.Scans()[index];
    if (!scan.HasCartesian()) continue;
    ForEachUsablePoint(file, scan, [&](const PosedPoint& point) {
      onPoint(index, scan, point);
      progress.Advance(recordsBefore + point.recordNumber);
    });
    // Adds the full record count, not the number of points passed on, so records left out as
    // unusable still move the progress forward.
    recordsBefore += scan.recordCount;
  }
}

std::vector<uint32_t> CountPoints(const std::string& path, const Stats& stats, int32_t gridSize,
                                  QostraProgress progress) {
  const CellFinder cells = CellsOf(stats, gridSize);
  std::vector<uint32_t> counts(CellCount(gridSize));
  StageProgress stage(progress, QOSTRA_STAGE_COUNTING_POINTS, stats.pointCount);
  ReadScans(path, stage, [&](int64_t, const e57::Scan&, const PosedPoint& point) {
    ++counts[cells.CellOf(ToStored(point, stats))];
  });
  stage.Report(StageProgress::kDone);
  return counts;
}

}  // namespace

void doChunkingE57(const Options& options, State& state, Attributes& attributes, std::vector<E57RangeData>& ranges,
                   QostraProgress progress) {
  const std::string& path = options.sources.at(0);
  const io::InputFile input(path);
  Stats stats{.fileSize = input.Size()};
  // Must run before the passes, since the grid and the stored positions rest on the bounds in
  // `stats`, and the colours on `ranges`.
  attributes = getE57Attributes(path, stats, ranges);
  if (!attributes.OffsetOf(kPositionName)) input.Fail("it has no scan with cartesian coordinates");
  state.name = path;
  state.pointsTotal = stats.pointCount;
  state.bytesPerPoint = static_cast<uint16_t>(attributes.bytes);
  state.fileSize = stats.fileSize;

  CountAndDistribute(
      options, state, [&](int32_t gridSize) { return CountPoints(path, stats, gridSize, progress); },
      [&](const NodeLUT& lut, const std::vector<Node>& nodes) {
        distributePoints(path, stats, ranges, *options.workDir, attributes, lut, nodes, progress);
      });
  WriteChunkDescription(*options.workDir, stats.min, stats.max, attributes);
}

void distributePoints(const std::string& path, const Stats& stats, const std::vector<E57RangeData>& ranges,
                      const Folder& workDirectory, const Attributes& attributes, const NodeLUT& lut,
                      const std::vector<Node>& nodes, QostraProgress progress) {
  // The scan index is required: value() throws when the layout lacks it. Intensity and colour are
  // optional and are written only where the layout has them.
  const int32_t scanIndexAt = attributes.OffsetOf(kScanIndexName).value();
  const std::optional<int32_t> intensityAt = attributes.OffsetOf(kIntensityName);
  const std::optional<int32_t> colorAt = attributes.OffsetOf(kColorName);
  ChunkWriter writer(workDirectory, CellsOf(stats, lut.gridSize), lut, nodes);
  // One buffer serves all points, as ChunkWriter::Add copies the record. Each field in use must
  // therefore be written for each point, or it would keep the value of the point before.
  std::vector<uint8_t> record(attributes.bytes);

  StageProgress stage(progress, QOSTRA_STAGE_DISTRIBUTING_POINTS, stats.pointCount);
  ReadScans(path, stage, [&](int64_t scanIndex, const e57::Scan& scan, const PosedPoint& point) {
    io::Store(record.data(), ToStored(point, stats));
    // Writes all 8 bytes of an int64_t, so the attribute must be at least that wide.
    io::Store(&record[scanIndexAt], scanIndex);
    if (intensityAt) io::Store(&record[*intensityAt], static_cast<float>(point.values.intensity));
    if (colorAt) {
      // The layout is shared by all scans, so a point from a scan without colour gets zeros here
      // instead of the colour left by an earlier scan. Other colours are scaled with the limits of
      // their own scan.
      io::Store(&record[*colorAt], scan.HasColor() ? ColorOf(point, RangesOfScan(ranges, scanIndex)) : Color{});
    }
    writer.Add(record);
  });
  // Writes out the records still held back, before the stage is reported as done.
  writer.Flush();
  stage.Report(StageProgress::kDone);
}

}  // namespace PointCloud::Chunker
