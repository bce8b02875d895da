/*
 * Reads each scan with cartesian coordinates once, point by point, and gathers its extent and
 * value limits in a ScanSurvey. FileSurvey then merges that scan into the bounds of the whole file
 * and returns the scan's minimum and extent for each value, and at the end it turns the merged
 * bounds into the attribute list. The two lookup functions serve a later pass: RangesOfScan finds
 * a scan's entry, and ScaledToByte uses its numbers to bring a colour to 8 bits.
 */
#include "PointCloud/E57Attributes.h"

#include <algorithm>
#include <stdexcept>

#include "PointCloud/Cubes.h"
#include "PointCloud/E57Points.h"

namespace PointCloud {
namespace {

using enum AttributeType;
using e57::Range;

// What the points of one scan span.
struct ScanSurvey {
  void Add(const PosedPoint& point) {
    bounds.Add(point.precise);
    ++pointCount;
    // NaN and infinite values are left out, as one of them would spoil the limits by which the
    // scan's other values are scaled.
    if (std::isfinite(point.values.intensity)) intensity.Widen(0, point.values.intensity);
    for (int channel = 0; channel < 3; ++channel) {
      if (std::isfinite(point.values.color[channel])) color.Widen(channel, point.values.color[channel]);
    }
  }

  MbCube bounds;
  uint64_t pointCount = 0;
  Attribute intensity;
  Attribute color;
};

// Limits stated by the scan win over those observed. When no value was observed and the minimum
// still exceeds the maximum, a default Range stands in.
Range LimitsOf(const std::optional<Range>& stated, const Attribute& observed, int element) {
  if (stated) return *stated;
  return observed.min[element] <= observed.max[element] ? Range{observed.min[element], observed.max[element]} : Range{};
}

// Limits of 10 and 74 give 64. Equal, reversed or NaN limits give 1, so that ScaledToByte never
// divides by zero.
double ExtentOf(const Range& limits) { return limits.max > limits.min ? limits.max - limits.min : 1; }

// The bounds of an intensity or a colour are those of the scans' limits.
Attribute LimitedAttribute(const char* name, AttributeType type, int numElements) {
  Attribute attribute(name, type, numElements);
  std::fill_n(attribute.min.begin(), numElements, std::numeric_limits<float>::max());
  // Starting at 0, a maximum never drops below it: limits of -5 and -2 end as the bounds -5 and 0.
  std::fill_n(attribute.max.begin(), numElements, 0);
  return attribute;
}

void Cover(Attribute& attribute, int element, const Range& limits) {
  attribute.min[element] = std::min(attribute.min[element], limits.min);
  attribute.max[element] = std::max(attribute.max[element], limits.max);
}

// What all usable scans span together.
class FileSurvey {
 public:
  E57RangeData Add(int64_t scanIndex, const e57::Scan& scan, const ScanSurvey& survey) {
    m_bounds.Add(survey.bounds);
    // One scan with intensity is enough to give the whole file the attribute, and the same goes
    // for colour.
    m_hasIntensity |= scan.HasIntensity();
    m_hasColor |= scan.HasColor();
    const Range intensity = LimitsOf(scan.intensityLimits, survey.intensity, 0);
    Cover(m_intensity, 0, intensity);
    std::array<Range, 3> colors;
    for (int channel = 0; channel < 3; ++channel) {
      colors[channel] = LimitsOf(scan.colorLimits[channel], survey.color, channel);
      Cover(m_color, channel, colors[channel]);
    }
    const auto [red, green, blue] = colors;
    // The order is that of the fields of E57RangeData: a minimum and its extent for intensity,
    // red, green and blue.
    return {scanIndex,       intensity.min, ExtentOf(intensity), red.min, ExtentOf(red), green.min,
            ExtentOf(green), blue.min,      ExtentOf(blue)};
  }

  const MbCube& Bounds() const { return m_bounds; }

  Attributes ToAttributes(size_t scanCount) const {
    Attribute position(kPositionName, Float, 3);
    position.min = {m_bounds.pmin.x, m_bounds.pmin.y, m_bounds.pmin.z};
    position.max = {m_bounds.pmax.x, m_bounds.pmax.y, m_bounds.pmax.z};
    Attribute scanIndex(kScanIndexName, Int64);
    Cover(scanIndex, 0, {0, static_cast<double>(scanCount)});

    Attributes attributes{.posOffset = m_bounds.pmin};
    attributes.Add(position);
    attributes.Add(scanIndex);
    if (m_hasIntensity) attributes.Add(m_intensity);
    if (m_hasColor) attributes.Add(m_color);
    return attributes;
  }

 private:
  MbCube m_bounds;
  Attribute m_intensity = LimitedAttribute(kIntensityName, Float, 1);
  Attribute m_color = LimitedAttribute(kColorName, UInt8, 3);
  bool m_hasIntensity = false;
  bool m_hasColor = false;
};

}  // namespace

const E57RangeData& RangesOfScan(const std::vector<E57RangeData>& ranges, int64_t scanIndex) {
  // A binary search, so it depends on entries in ascending order of scan index.
  const auto found = std::ranges::lower_bound(ranges, scanIndex, {}, &E57RangeData::scanIndex);
  if (found == ranges.end() || found->scanIndex != scanIndex) throw std::runtime_error("A point's scan is unknown");
  return *found;
}

uint8_t ScaledToByte(double value, double min, double range) {
  // The upper limit is tested for, because the quotient can round to just under 255.
  if (value - min >= range) return UINT8_MAX;
  // With 256 cells the last is 255. For a minimum of 0 and a range of 100, the value 50 gives
  // 127.5 and so 127; values below the minimum and NaN give 0.
  return static_cast<uint8_t>(ClampedCell((value - min) * UINT8_MAX / range, UINT8_MAX + 1));
}

Attributes getE57Attributes(const std::string& path, Stats& stats, std::vector<E57RangeData>& ranges) {
  const e57::ScanFile file(path);
  const std::vector<e57::Scan>& scans = file.Scans();
  stats.pointCount = 0;
  stats.noInvalidState = true;
  if (std::ranges::none_of(scans, &e57::Scan::HasCartesian)) return {};

  FileSurvey whole;
  for (int64_t index = 0; index < std::ssize(scans); ++index) {
    const e57::Scan& scan = scans[index];
    // Skipped scans still use up an index: if only the second of three lacks cartesian
    // coordinates, the entries are 0 and 2, and looking up 1 throws.
    if (!scan.HasCartesian()) continue;
    ScanSurvey survey;
    ForEachUsablePoint(file, scan, [&](const PosedPoint& point) { survey.Add(point); });
    stats.pointCount += survey.pointCount;
    stats.noInvalidState &= !scan.HasInvalidState();
    // Appending in ascending index keeps the list sorted for RangesOfScan, provided that it was
    // empty on entry.
    ranges.push_back(whole.Add(index, scan, survey));
  }
  stats.min = whole.Bounds().pmin;
  stats.max = whole.Bounds().pmax;
  return whole.ToAttributes(scans.size());
}

}  // namespace PointCloud
