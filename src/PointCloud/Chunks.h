#pragma once

#include <memory>

#include "PointCloud/Attributes.h"
#include "PointCloud/Files.h"

// What the chunkers leave in the work directory for the indexer: files of bare point records, and their description.
namespace PointCloud {

// The name of the file of the chunk whose node is `node`.
std::string ChunkFileName(const std::string& node);

// Describes the cube that starts at `min` and has the longest edge of the bounds.
void WriteChunkDescription(const Folder& workDir, const MbCartPoint3D& min, const MbCartPoint3D& max,
                           const Attributes& attributes);

// Replaces only the first occurrence.
std::string stringReplace(std::string text, std::string_view search, std::string_view replacement);

namespace Indexer {

struct Chunk {
  MbCartPoint3D min;
  MbCartPoint3D max;
  std::string file;  // In the work directory.
  std::string id;    // The name of its node.
};

struct Chunks {
  std::vector<std::shared_ptr<Chunk>> list;  // By name, so that the same input gives the same database.
  MbCartPoint3D min;
  MbCartPoint3D max;
  Attributes attributes;
};

std::shared_ptr<Chunks> getChunks(const Folder& workDir);

}  // namespace Indexer
}  // namespace PointCloud
