#pragma once

#include "PointCloud/ChunkLayout.h"
#include "PointCloud/E57Attributes.h"
#include "Qostra/qostra.h"

// Cuts the scans of an E57 file, taken together, into chunk files.
namespace PointCloud::Chunker {

// Leaves the chunk files and their description in the work directory, which must be empty.
void doChunkingE57(const Options& options, State& state, Attributes& attributes, std::vector<E57RangeData>& ranges,
                   QostraProgress progress);

// A record has 8 bits for each colour, so colours are scaled by their scan's limits here. Intensities stay raw.
void distributePoints(const std::string& path, const Stats& stats, const std::vector<E57RangeData>& ranges,
                      const Folder& workDirectory, const Attributes& attributes, const NodeLUT& lut,
                      const std::vector<Node>& nodes, QostraProgress progress);

}  // namespace PointCloud::Chunker
