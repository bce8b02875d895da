// The callbacks. What they are given lives only until they return, so they copy it.
#include "Model.h"

#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <span>

namespace {

// Takes the name by its length, not up to a terminator, and turns a missing parent into an empty
// string, which PrintTree uses as the key of the roots.
Node Copy(const TIfcNode& node, bool isUpdate) {
  Node copy{.parent = node.parentGlobalId ? node.parentGlobalId : "",
            .className = node.className,
            .name = {node.name, node.name + node.nameLength},
            .isUpdate = isUpdate};
  // Only the number of properties is kept, summed over all sets.
  for (const auto& set : std::span(node.propertySets, node.propertySetCount)) copy.propertyCount += set.propertyCount;
  // meshUuids and meshProperties run in parallel. A use keeps just the uuid, so a mesh may arrive
  // before or after the nodes that place it.
  for (unsigned i = 0; i < node.meshCount; ++i) {
    MeshUse& use = copy.uses.emplace_back(MeshUse{node.meshUuids[i], node.meshProperties[i]->color});
    std::copy_n(node.meshProperties[i]->placement, use.placement.size(), use.placement.begin());
  }
  return copy;
}

const char* StageName(int stage) {
  switch (stage) {
    case QOSTRA_STAGE_COMPARING: return "Comparing";
    case QOSTRA_STAGE_TESSELLATING: return "Meshing";
    case QOSTRA_STAGE_COUNTING_POINTS: return "Counting points";
    case QOSTRA_STAGE_DISTRIBUTING_POINTS: return "Distributing points";
    case QOSTRA_STAGE_INDEXING_POINTS: return "Indexing points";
    default: return "Reading";
  }
}

}  // namespace

// A node that arrives again under the same id replaces the earlier one.
void Add(TIfcNode* node) { model.nodes[node->globalId] = Copy(*node, false); }

// The flag is what makes PrintChanges print "~" instead of "+".
void Update(TIfcNode* node) { model.nodes[node->globalId] = Copy(*node, true); }

void Remove(char** globalIds, int count) { model.removed.insert(model.removed.end(), globalIds, globalIds + count); }

// Both counts are of single values, not of points or triangles: a lone triangle has 9 vertex
// values and 3 indices.
void AddMesh(const char* uuid, const char* /*ownerGlobalId*/, TModelMesh* mesh, bool /*flag*/) {
  model.meshes[uuid] = {{mesh->vertices, mesh->vertices + mesh->vertexValueCount},
                        {mesh->triangles, mesh->triangles + mesh->triangleIndexCount}};
}

void SetAttribute(const char* key, int keyLength, const char* value, int valueLength) {
  model.attributes[{key, key + keyLength}] = {value, value + valueLength};
}

void SetGeoData(TGeoData* data) { model.geoData = *data; }

bool ShowProgress(int stage, int percent, const char* text) {
  const bool isTerminal = isatty(STDERR_FILENO);
  // Goes back to the start of the line and erases it, so the next text replaces the last
  // percentage, which was written without a line break. At 100 percent nothing follows, and the
  // line stays empty for other output.
  if (isTerminal) std::cerr << "\r\033[K";
  if (stage == QOSTRA_STAGE_FAILED) {
    model.hasFailed = true;
    std::cerr << "Error: " << text << '\n';
  } else if (*text) {
    std::cerr << text << '\n';
  } else if (isTerminal && percent < 100) {
    std::cerr << StageName(stage) << ' ' << percent << " %";
  }
  return false;
}
