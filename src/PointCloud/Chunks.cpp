#include "PointCloud/Chunks.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "PointCloud/Cubes.h"
#include "PointCloud/Files.h"
#include "base/Ascii.h"
#include "base/ScopeExit.h"

namespace PointCloud {
namespace {

using Json = nlohmann::json;
using Bounds = std::array<double, Attribute::kMaxElements>;

constexpr int kIndent = 4;

// The library's destruction of a container allocates (a stack of its elements), that of an empty one does not; so a
// value is emptied from its leaves up before it goes, and no container with elements is ever a temporary, whose
// destruction while an exception passes would end the process when memory has run out. The values here are a few
// levels deep.
void Dismantle(Json& value) noexcept {
  if (!value.is_structured()) return;
  for (Json& element : value) Dismantle(element);
  value.clear();
}

void SetArray(Json& value, std::initializer_list<double> numbers) {
  value = Json::array();
  for (const double number : numbers) value.push_back(number);
}

void SetTriple(Json& value, const auto& triple) { SetArray(value, {triple.x, triple.y, triple.z}); }

void SetBounds(Json& value, const Bounds& bounds, int count) {
  value = Json::array();
  for (int i = 0; i < count; ++i) value.push_back(bounds[i]);
}

MbCartPoint3D TripleFromJson(const Json& array) {
  return {array.at(0).get<double>(), array.at(1).get<double>(), array.at(2).get<double>()};
}

// Gives the empty value for a member that is not there, without copying one.
const Json& MemberOr(const Json& object, const char* name, const Json& otherwise) {
  const auto member = object.find(name);
  return member == object.end() ? otherwise : *member;
}

// Built member by member in its place: a value built from a list of pairs leaves containers behind in its temporaries.
void SetAttribute(Json& object, const Attribute& attribute) {
  object = Json::object();
  object["name"] = attribute.name;
  object["description"] = attribute.description;
  object["size"] = attribute.size;
  object["numElements"] = attribute.numElements;
  object["elementSize"] = attribute.elementSize;
  object["type"] = TypeName(attribute.type);
  if (attribute.HasBounds()) {
    SetBounds(object["min"], attribute.min, attribute.numElements);
    SetBounds(object["max"], attribute.max, attribute.numElements);
  }
  if (attribute.extraBytesOffset) object["extraBytesOffset"] = *attribute.extraBytesOffset;
}

// Null stands for a bound that no point has set.
void ReadBounds(const Json& array, int numElements, Bounds& bounds) {
  for (int i = 0; i < std::min<int64_t>({numElements, std::ssize(bounds), std::ssize(array)}); ++i) {
    if (!array.at(i).is_null()) array.at(i).get_to(bounds[i]);
  }
}

Attribute AttributeFromJson(const Json& object) {
  Attribute attribute;
  object.at("name").get_to(attribute.name);
  object.at("description").get_to(attribute.description);
  object.at("size").get_to(attribute.size);
  object.at("numElements").get_to(attribute.numElements);
  object.at("elementSize").get_to(attribute.elementSize);
  attribute.type = typenameToType(object.at("type").get<std::string>());
  const Json none;
  ReadBounds(MemberOr(object, "min", none), attribute.numElements, attribute.min);
  ReadBounds(MemberOr(object, "max", none), attribute.numElements, attribute.max);
  if (object.contains("extraBytesOffset")) attribute.extraBytesOffset = object["extraBytesOffset"].get<int32_t>();
  return attribute;
}

// Parsed into a value of its own, as the library's parse would destroy the part that it had built in a value of its
// own when it fails; strictly, so that nothing but white space may follow the object.
Indexer::Chunks ReadDescription(const Folder& workDir) try {
  Json description;
  const base::ScopeExit dismantle([&] { Dismantle(description); });
  std::istringstream text(readTextFile(workDir, kChunkDescriptionName));
  text >> description >> std::ws;
  if (text.peek() != std::istringstream::traits_type::eof()) {
    throw std::runtime_error("The chunk description \"" + workDir.PathOf(kChunkDescriptionName) +
                             "\" is unusable: something other than white space follows its object");
  }
  Indexer::Chunks chunks{.min = TripleFromJson(description.at("min")), .max = TripleFromJson(description.at("max"))};
  const Json none = Json::array();
  for (const Json& object : MemberOr(description, "attributes", none)) {
    chunks.attributes.Add(AttributeFromJson(object));
  }
  chunks.attributes.posScale = ToVector(TripleFromJson(description.at("scale")));
  chunks.attributes.posOffset = TripleFromJson(description.at("offset"));
  return chunks;
} catch (const Json::exception& error) {
  throw std::runtime_error("The chunk description \"" + workDir.PathOf(kChunkDescriptionName) +
                           "\" is unusable: " + error.what());
}

Indexer::Chunk ChunkInFile(const std::string& file, MbCube cube) {
  const std::string id = stringReplace(stringReplace(file, "chunk_", ""), kChunkExtension, "");
  for (size_t level = 1; level < id.size(); ++level) cube = ChildCube(cube, OctantOf(id[level]));
  return {cube.pmin, cube.pmax, file, id};
}

}  // namespace

std::string ChunkFileName(const std::string& node) { return node + kChunkExtension; }

void WriteChunkDescription(const Folder& workDir, const MbCartPoint3D& min, const MbCartPoint3D& max,
                           const Attributes& attributes) {
  Json description = Json::object();
  const base::ScopeExit dismantle([&] { Dismantle(description); });
  SetTriple(description["min"], min);
  SetTriple(description["max"], min + MbVector3D(1, 1, 1) * LongestEdge(min, max));
  Json& list = description["attributes"] = Json::array();
  for (const Attribute& attribute : attributes.list) SetAttribute(list.emplace_back(), attribute);
  SetTriple(description["scale"], attributes.posScale);
  SetTriple(description["offset"], attributes.posOffset);
  // The names of extra attributes come from the file and need not be UTF-8.
  writeFile(workDir, kChunkDescriptionName, description.dump(kIndent, ' ', false, Json::error_handler_t::replace));
}

std::string stringReplace(std::string text, std::string_view search, std::string_view replacement) {
  if (const size_t found = text.find(search); found != text.npos) text.replace(found, search.size(), replacement);
  return text;
}

std::shared_ptr<Indexer::Chunks> Indexer::getChunks(const Folder& workDir) {
  auto chunks = std::make_shared<Chunks>(ReadDescription(workDir));
  for (const std::string& file : workDir.Names()) {
    if (!base::ToLowerCase(file).ends_with(kChunkExtension)) continue;
    chunks->list.push_back(std::make_shared<Chunk>(ChunkInFile(file, {chunks->min, chunks->max})));
  }
  std::ranges::sort(chunks->list, {}, &Chunk::id);
  return chunks;
}

}  // namespace PointCloud
