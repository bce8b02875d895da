/*
 * Parses two files one after the other, then has the library compare their solids. The parse
 * callbacks fill the global `model`; Store moves the nodes out of it and leaves it empty, while
 * the solids stay in the SolidStorage instance of that model number. AddClash then fills the same
 * `model` with one node per clashing pair, so the output functions can treat clashes like
 * elements. Both stores must therefore succeed before detection starts.
 */
#include "Clashes.h"

#include <strings.h>

#include <filesystem>
#include <iostream>
#include <utility>

#include "Model.h"
#include "SolidStorage.h"

namespace {

// Red is in the top byte and opacity in the lowest, the order in which WriteMaterial takes a color
// apart.
constexpr unsigned kRed = 0xFF0000FF;
constexpr std::array<float, 16> kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct StoredModel {
  int type;
  std::map<std::string, Node> nodes;
};

std::array<StoredModel, 2> storedModels;

template <int ModelNumber>
bool Store(const std::string& path) {
  const TessellationParameters* defaults = nullptr;
  const auto callbacks =
      std::tuple_cat(std::make_tuple(Add, Update, Remove, AddMesh, SetAttribute, SetGeoData),
                     SolidStorage<ModelNumber>::Callbacks(), std::make_tuple(defaults, ShowProgress));
  const bool isIfc = strcasecmp(std::filesystem::path(path).extension().c_str(), ".ifc") == 0;
  if (isIfc) {
    std::apply(parse_ifc_file, std::tuple_cat(std::tuple(path.c_str()), callbacks));
  } else {
    // Gives "Model1" for model number 0 and "Model2" for 1.
    const std::string globalId = "Model" + std::to_string(ModelNumber + 1);
    std::apply(parse_3d_model_file,
               std::tuple_cat(std::tuple(path.c_str(), path.c_str(), globalId.c_str()), callbacks));
  }
  // Returns before the reset below, so hasFailed stays set and RunCommand can report it.
  if (model.hasFailed) return false;
  // Swapping in an empty model also drops the meshes and attributes, so the next parse or the
  // clashes start from nothing.
  storedModels[ModelNumber] = {isIfc ? QOSTRA_MODEL_IFC : QOSTRA_MODEL_3D, std::exchange(model, {}).nodes};
  return true;
}

template <int ModelNumber>
int GetModelType() {
  return storedModels[ModelNumber].type;
}

// Supplies no placement values, which leaves ReleasePlacement nothing to free.
void LeaveInPlace(TModelPlacement** holder) { (*holder)->values = nullptr; }

void ReleasePlacement(TModelPlacement**) {}

bool ShowClashProgress(int total, int done, int /*found*/, int stage) {
  if (stage == QOSTRA_COLLISION_FAILED) ShowProgress(QOSTRA_STAGE_FAILED, 0, "The clash run failed");
  if (stage == QOSTRA_COLLISION_IN_PROGRESS || stage == QOSTRA_COLLISION_FINISHED) {
    // One of three done gives 33; a total of zero counts as 100 instead of being divided by.
    ShowProgress(QOSTRA_STAGE_COMPARING, total > 0 ? static_cast<int>(100.0 * done / total) : 100, "");
  }
  return false;
}

std::string Describe(int modelNumber, const std::string& globalId) {
  const Node& node = storedModels[modelNumber].nodes[globalId];
  return globalId + ' ' + node.className + " '" + node.name + "'";
}

// The workers call this one at a time, so it needs no lock.
bool AddClash(const char* first, int, const char* second, int, TModelMesh* meshes, int meshCount, bool /*isWeak*/) {
  // The pair of ids is the key, so a pair reported again replaces its earlier node.
  Node& clash = model.nodes[std::string(first) + '_' + second];
  clash = {.className = "Clash", .name = Describe(0, first) + " with " + Describe(1, second)};
  for (TModelMesh& mesh : std::span(meshes, meshCount)) {
    // The mesh count serves as the name: "0", then "1", and so on. AddMesh must store each mesh
    // before the next name is made, or two would share one.
    const MeshUse& use = clash.uses.emplace_back(MeshUse{std::to_string(model.meshes.size()), kRed, kIdentity});
    AddMesh(use.uuid.c_str(), first, &mesh, false);
  }
  return false;
}

}  // namespace

void FindClashes(const std::string& firstPath, const std::string& secondPath, double tolerance) {
  if (!Store<0>(firstPath) || !Store<1>(secondPath)) return;
  const CollisionDetectorParameters parameters{.tolerance = tolerance};
  const auto context = std::make_tuple(GetModelType<0>, GetModelType<1>, LeaveInPlace, LeaveInPlace, ShowClashProgress,
                                       AddClash, ReleasePlacement);
  const auto arguments =
      std::tuple_cat(std::tuple(storedModels[0].type, storedModels[1].type), context, SolidStorage<0>::Callbacks(),
                     SolidStorage<1>::Callbacks(), std::tuple(&parameters));
  if (!std::apply(detect_collision, arguments)) return;
  for (const auto& [pair, clash] : model.nodes) std::cout << clash.name << '\n';
  std::cout << model.nodes.size() << " clashes\n";
}
