#pragma once

#include <functional>
#include <tuple>

#include "Qostra/Host/HostTables.h"
#include "support/HostRecords.h"

namespace test_host {

// What a host holds, after any number of jobs, and what the last job did to it.
struct Model {
  // The node of that GlobalId, or else the first of that name. Throws when there is none.
  const Node& operator[](const std::string& globalIdOrName) const;
  // The first node of that class. Throws when there is none.
  const Node& First(const std::string& className) const;

  std::map<std::string, Node> nodes;
  std::map<std::string, std::shared_ptr<const Mesh>> meshes;  // By UUID.
  std::map<std::string, Solid> solids;
  std::map<std::string, std::string> solidProperties;
  std::map<std::string, std::string> attributes;
  std::optional<TGeoData> geoData;

  struct Job {
    std::optional<std::string> error;
    std::vector<ProgressReport> progress;
    std::vector<std::string> added;
    std::vector<std::string> updated;
    std::vector<std::string> removed;
    // Every callback but progress in order, as "add ID", "update ID", "remove ID ID", "mesh OWNER", "attribute KEY",
    // "geoData", "storeSolid ID", "removeSolid ID", "setProperty KEY", "getSolid ID", "getSolids", "getBoxes",
    // "getProperty KEY", "release".
    std::vector<std::string> calls;
  } job;
};

// How to run a clash test, and what it reported.
struct ClashRun {
  int firstModelType = QOSTRA_MODEL_IFC;
  int secondModelType = QOSTRA_MODEL_IFC;
  std::optional<Placement> firstPlacement = kIdentity;  // Nothing: the host gives none.
  std::optional<Placement> secondPlacement = kIdentity;
  std::optional<CollisionDetectorParameters> parameters;
  std::function<bool(const ClashProgress&)> cancelOnProgress;
  std::function<bool(const Clash&)> cancelOnClash;

  int result = 0;
  std::vector<ClashProgress> progress;
  std::vector<Clash> clashes;
};

// The parameters that a null pointer stands for, as a start for others.
TessellationParameters DefaultParameters();

inline auto Unpack(const Qostra::BimObjectStorage& table) {
  const auto [a, b, c, d, e, f] = table;
  return std::tuple(a, b, c, d, e, f);
}

inline auto Unpack(const Qostra::IfcBimSolidStorage& table) {
  const auto [a, b, c, d, e, f, g, h, i, j, k, l, m, n] = table;
  return std::tuple(a, b, c, d, e, f, g, h, i, j, k, l, m, n);
}

inline auto Unpack(const Qostra::BimCollisionDetectionContext& table) {
  const auto [a, b, c, d, e, f, g] = table;
  return std::tuple(a, b, c, d, e, f, g);
}

// A host that keeps one model in memory. Like a database it refuses, by throwing and so failing the job, to add a node
// that it has and to update one that it has not. Its callbacks work on any thread while it lives; a few dozen hosts
// can live at once.
class TestHost : public Model {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void ParseFile(const std::string& path) { Run(parse_ifc_file, path.c_str()); }

  void DiffFiles(const std::string& oldPath, const std::string& newPath) {
    Run(parse_two_ifc_files_and_find_diff, oldPath.c_str(), newPath.c_str());
  }

  // For an IfcFile or a MemoryFile.
  void Parse(const auto& file) { ParseFile(file.Path()); }
  void Diff(const auto& oldFile, const auto& newFile) { DiffFiles(oldFile.Path(), newFile.Path()); }

  void Import(const std::string& path, const std::string& name, const std::string& globalId) {
    Run(parse_3d_model_file, path.c_str(), name.c_str(), globalId.c_str());
  }

  // Tests this host's model, as the first, against the other's.
  ClashRun DetectCollision(TestHost& second, ClashRun run = {}) {
    clash = std::move(run);
    const auto arguments =
        std::tuple_cat(std::tuple(clash.firstModelType, clash.secondModelType), Unpack(context), Unpack(solidStorage),
                       Unpack(second.solidStorage), std::tuple(clash.parameters ? &*clash.parameters : nullptr));
    job = second.job = {};
    clash.result = std::apply(detect_collision, arguments);
    return clash;
  }

  // Calls a parse function with these texts first.
  template <class Function, class... Texts>
  void Run(Function function, Texts... texts) {
    job = {};
    std::apply(function, std::tuple_cat(std::tuple(texts...), Unpack(storage), Unpack(solidStorage),
                                        std::tuple(parameters ? &*parameters : nullptr, progress)));
  }

  // What the jobs are called with. A test may change these, or hand them to the library's classes.
  std::optional<TessellationParameters> parameters;
  Qostra::BimObjectStorage storage{};
  Qostra::IfcBimSolidStorage solidStorage{};
  Qostra::BimCollisionDetectionContext context{};
  QostraProgress progress = nullptr;

  // Sees each entry of `job.calls` before the host acts on it, and may throw or fault.
  std::function<void(const std::string& call)> onCall;
  // What `context` answers with and reports to.
  ClashRun clash;
  // Holders that were filled and not yet released.
  int openHolders = 0;
};

// What a new host holds after parsing an IfcFile or a MemoryFile.
Model Parsed(const auto& file, std::optional<TessellationParameters> parameters = {}) {
  TestHost host;
  host.parameters = parameters;
  host.Parse(file);
  return std::move(static_cast<Model&>(host));
}

}  // namespace test_host
