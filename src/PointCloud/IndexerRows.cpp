// The rows that describe a stored tree: its hierarchy and its metadata.
#include "PointCloud/Indexer.h"
#include "ZEQKernel/JsonString.h"
#include "base/NumberText.h"

namespace PointCloud::Indexer {
namespace {

std::string NumberText(double value) { return base::GeneralText(value, std::numeric_limits<double>::max_digits10); }

std::string ListText(std::span<const double> numbers) {
  std::string text;
  for (const double number : numbers) text += (text.empty() ? "" : ", ") + NumberText(number);
  return '[' + text + ']';
}

std::string TripleText(const auto& triple) { return ListText(std::array{triple.x, triple.y, triple.z}); }

std::string MembersText(const Attribute& attribute) {
  std::string text;
  const auto add = [&](const char* key, const std::string& value) {
    text += (text.empty() ? "\t\t\t" : ",\n\t\t\t") + ZEQ::ToJsonString(key) + ": " + value;
  };
  add("name", ZEQ::ToJsonString(attribute.name));
  add("description", ZEQ::ToJsonString(attribute.description));
  add("size", std::to_string(attribute.size));
  add("numElements", std::to_string(attribute.numElements));
  add("elementSize", std::to_string(attribute.elementSize));
  add("type", ZEQ::ToJsonString(TypeName(attribute.type)));
  if (attribute.HasBounds()) {
    add("min", ListText(std::span(attribute.min).first(attribute.numElements)));
    add("max", ListText(std::span(attribute.max).first(attribute.numElements)));
  }
  return text + '\n';
}

std::string AttributesText(const Attributes& attributes) {
  std::string objects;
  for (const Attribute& attribute : attributes.list) {
    objects += (objects.empty() ? "\t\t{\n" : "\t\t},{\n") + MembersText(attribute);
  }
  if (!objects.empty()) objects += "\t\t}\n";
  return "[\n" + objects + "\t]";
}

}  // namespace

void Indexer::createHierarchy() {
  if (!storage->IsOpen()) return;
  std::vector<Node*> nodes;
  gatherChunk(*root, nodes);
  sortBreadthFirst(nodes.begin(), nodes.end());
  int32_t id = 0;
  for (const Node* node : nodes) {
    const MbCartPoint3D &low = node->tightMin, &high = node->tightMax;
    storage->Require(storage->AddHierarchy(id++, node->dataId, node->IsLeaf(), node->ChildMask(),
                                           static_cast<int32_t>(node->numPoints), node->byteOffset, node->byteSize,
                                           low.x, low.y, low.z, high.x, high.y, high.z));
  }
}

void Indexer::createMetadata(const Options& options, const State& state, const MbCartPoint3D& min,
                             const MbCartPoint3D& max) {
  if (!storage->IsOpen()) return;
  const std::pair<const char*, std::string> rows[] = {
      {"depth", std::to_string(octreeDepth)},
      {"version", "2.0"},
      {"filename", options.fileName},
      {"description", ""},
      {"inputPoints", std::to_string(state.pointsTotal)},
      {"processedPoints", std::to_string(state.pointsProcessed)},
      {"projection", ""},
      {"nodesCount", std::to_string(state.nodeCount)},
      {"nodesPoints", std::to_string(state.nodePoints)},
      {"posOffset", TripleText(attributes.posOffset)},
      {"posScale", TripleText(attributes.posScale)},
      {"offset", TripleText(origin)},
      {"unitScale", NumberText(unitScale)},
      {"min", TripleText(min)},
      {"max", TripleText(max)},
      {"root_min", TripleText(root->min)},
      {"root_max", TripleText(root->max)},
      {"spacing", NumberText(spacing)},
      {"attributes", AttributesText(attributes)},
  };
  for (const auto& [name, value] : rows) storage->Require(storage->AddParameter(name, value));
}

}  // namespace PointCloud::Indexer
