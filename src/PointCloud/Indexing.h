#pragma once

#include "PointCloud/E57Attributes.h"
#include "PointCloud/Options.h"
#include "PointCloud/PointCloudStorage.h"
#include "PointCloud/Sampler.h"
#include "Qostra/qostra.h"

namespace PointCloud::Indexer {

// Turns the chunks of the work directory, one at a time, into a sampled octree that replaces the content of the open
// store. After an exception, closing the store brings its earlier content back.
void doIndexing(const Options& options, State& state, const std::shared_ptr<Qostra::PointCloudStorage>& storage,
                Sampler::Sampler& sampler, const std::vector<E57RangeData>& e57Ranges, QostraProgress progress);

}  // namespace PointCloud::Indexer
