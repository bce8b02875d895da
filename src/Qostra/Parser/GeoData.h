#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace ifcapi {
class IfcProjectTree;
}

namespace Qostra {

// Angles are in degrees, lengths in the file's unit.
struct GeoData {
  std::optional<double> latitude;
  std::optional<double> longitude;
  std::optional<double> elevation;
  std::optional<double> trueNorthX;
  std::optional<double> trueNorthY;
  std::optional<double> locationX;  // Of the site's own placement, whatever that is relative to.
  std::optional<double> locationY;
  std::optional<double> locationZ;
};

// The location is always present; without a site nothing else is.
GeoData get_geo_data(const std::shared_ptr<ifcapi::IfcProjectTree>& tree);

// Degrees, minutes, seconds and millionths of a second, as far as they are given, in decimal degrees.
double convert_geo_degrees(const std::vector<int>& values);

// The millimetres in one length unit of the file. A file that names no unit is in metres.
double get_scale_factor(const std::shared_ptr<ifcapi::IfcProjectTree>& tree);

}  // namespace Qostra
