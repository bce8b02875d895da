#pragma once

#include <memory>

#include "Qostra/Parser/DriverRecords.h"

struct IfcGrid;

namespace ZEQ {
class WorldPlacements;
}

namespace Qostra {

// `scale` is the millimetres in one length unit. An axis whose curve is of no known kind has no coordinates.
std::shared_ptr<GridObject> ReadGrid(const IfcGrid& grid, double scale, ZEQ::WorldPlacements& placements);

}  // namespace Qostra
