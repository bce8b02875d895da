#pragma once

#include "PointCloud/ChunkLayout.h"
#include "Qostra/qostra.h"

// Cuts a LAS or LAZ file into chunk files. `min` and `max` are the bounds that its header states.
namespace PointCloud::Chunker {

// Leaves the chunk files and their description in the work directory, which must be empty.
void doChunking(const Options& options, State& state, Attributes& attributes, QostraProgress progress);

std::vector<uint32_t> countPointsInCells(const std::string& path, const MbCartPoint3D& min, const MbCartPoint3D& max,
                                         int32_t gridSize, QostraProgress progress);

// `attributes` become those of the file, with the bounds of the values that its points have.
void distributePoints(const std::string& path, const MbCartPoint3D& min, const MbCartPoint3D& max,
                      const Folder& workDirectory, Attributes& attributes, const NodeLUT& lut,
                      const std::vector<Node>& nodes, QostraProgress progress);

}  // namespace PointCloud::Chunker
