/*
 * Turns the finished `model` into console text or an OBJ file with its materials. All functions
 * read the global that the callbacks filled, so they run after the job has ended. Nodes refer to
 * meshes by uuid, and each use brings its own color and placement; a shared mesh is therefore
 * counted and written once per use.
 */
#include "Output.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <tuple>

#include "Model.h"

namespace {

// Three indices make a triangle. A uuid without a mesh adds zero.
std::size_t TriangleCount(const Node& node) {
  std::size_t count = 0;
  for (const MeshUse& use : node.uses) count += model.meshes[use.uuid].triangles.size() / 3;
  return count;
}

void PrintNode(const std::string& prefix, const Node& node) {
  std::cout << prefix << node.className << " '" << node.name << "'";
  if (!node.uses.empty()) std::cout << ", " << TriangleCount(node) << " triangles";
  std::cout << '\n';
}

// The sign of the determinant of the 3x3 part tells whether the placement reverses orientation.
// Scaling x by -1 alone gives -1, so true.
bool IsMirrored(const std::array<float, 16>& m) {
  return m[0] * (m[5] * m[10] - m[6] * m[9]) + m[1] * (m[6] * m[8] - m[4] * m[10]) +
             m[2] * (m[4] * m[9] - m[5] * m[8]) <
         0;
}

void WriteMesh(std::ostream& out, const MeshUse& use) {
  constexpr double kMetresPerMillimetre = 0.001;
  const Mesh& mesh = model.meshes[use.uuid];
  for (std::size_t i = 0; i < mesh.vertices.size(); i += 3) {
    const double x = mesh.vertices[i], y = mesh.vertices[i + 1], z = mesh.vertices[i + 2];
    const auto placed = [&](int axis) {
      // The placement is stored row by row, with the shift as the fourth value of each row.
      const float* row = &use.placement[4 * axis];
      return (row[0] * x + row[1] * y + row[2] * z + row[3]) * kMetresPerMillimetre;
    };
    // Turns Z up into Y up without mirroring: (1000, 2000, 3000) in millimetres with the identity
    // placement becomes 1, 3, -2.
    out << "v " << placed(0) << ' ' << placed(2) << ' ' << -placed(1) << '\n';
  }
  // Negative indices count back from the last vertex written.
  const auto corner = [&](std::size_t i) { return mesh.triangles[i] - std::ssize(mesh.vertices) / 3; };
  // Mirroring would turn the faces inside out, so the second and third corners swap: 0, 1, 2 is
  // written as 0, 2, 1.
  const int flip = IsMirrored(use.placement);
  out << "usemtl color" << use.color << '\n';
  // With 4 vertices just written, index 0 becomes -4 and index 3 becomes -1, so no running vertex
  // total is needed.
  for (std::size_t i = 0; i < mesh.triangles.size(); i += 3) {
    out << "f " << corner(i) << ' ' << corner(i + 1 + flip) << ' ' << corner(i + 2 - flip) << '\n';
  }
}

// Splits the color into red, green, blue and opacity from the top byte down: 0xFF0000FF gives "Kd
// 1 0 0" and "d 1".
void WriteMaterial(std::ostream& out, unsigned color) {
  const auto part = [&](int shift) { return (color >> shift & 0xFF) / 255.0; };
  out << "newmtl color" << color << "\nKd " << part(24) << ' ' << part(16) << ' ' << part(8) << "\nd " << part(0)
      << '\n';
}

}  // namespace

// Walks the tree depth first with its own stack instead of recursion, starting at the nodes with
// an empty parent.
void PrintTree() {
  std::multimap<std::string, std::string> children;
  for (const auto& [globalId, node] : model.nodes) children.emplace(node.parent, globalId);

  std::vector<std::pair<std::string, std::string>> pending;
  // Extracting the children removes them from the map, so no node is pushed twice. They are sorted
  // in descending order because the stack is emptied from the back, which prints them ascending by
  // class and name.
  const auto pushChildren = [&](const std::string& parent, const std::string& indent) {
    const auto known = std::ssize(pending);
    while (const auto child = children.extract(parent)) pending.emplace_back(child.mapped(), indent);
    std::ranges::sort(pending.begin() + known, pending.end(), std::greater(), [](const auto& entry) {
      const Node& node = model.nodes[entry.first];
      return std::tie(node.className, node.name);
    });
  };
  pushChildren("", "");
  while (!pending.empty()) {
    // This must be a copy, as the entry is popped and the vector may grow while the values are
    // still in use.
    const auto [globalId, indent] = pending.back();
    pending.pop_back();
    PrintNode(indent, model.nodes[globalId]);
    pushChildren(globalId, indent + "  ");
  }
}

void PrintSummary() {
  std::size_t properties = 0;
  std::size_t triangles = 0;
  for (const auto& [globalId, node] : model.nodes) {
    properties += node.propertyCount;
    triangles += TriangleCount(node);
  }
  std::cout << '\n';
  for (const auto& [key, value] : model.attributes) std::cout << key << ": " << value << '\n';
  if (model.geoData.hasLatitude && model.geoData.hasLongitude) {
    std::cout << "Latitude " << model.geoData.latitude << ", longitude " << model.geoData.longitude << '\n';
  }
  std::cout << model.nodes.size() << " objects, " << properties << " properties, " << model.meshes.size() << " meshes, "
            << triangles << " triangles\n";
}

void PrintChanges() {
  for (const auto& [globalId, node] : model.nodes) PrintNode((node.isUpdate ? "~ " : "+ ") + globalId + ' ', node);
  // Removed elements arrive as ids only, so there is no class or name to show.
  for (const std::string& globalId : model.removed) std::cout << "- " << globalId << '\n';
  std::cout << model.nodes.size() << " added or changed, " << model.removed.size() << " removed\n";
}

bool WriteObj(const std::string& path) {
  const auto materialPath = std::filesystem::path(path).replace_extension(".mtl");
  std::ofstream obj(path);
  std::ofstream materials(materialPath);
  std::set<unsigned> colors;
  obj << std::fixed << std::setprecision(4) << "mtllib " << materialPath.filename().string() << '\n';
  for (const auto& [globalId, node] : model.nodes) {
    if (!node.uses.empty()) obj << "o " << node.className << '_' << globalId << '\n';
    for (const MeshUse& use : node.uses) {
      // The insertion succeeds only for a new color, so each material is defined once.
      if (colors.insert(use.color).second) WriteMaterial(materials, use.color);
      WriteMesh(obj, use);
    }
  }
  // Flushing first brings out write errors that buffering would hide, and a file that could not be
  // opened also gives false.
  return obj.flush() && materials.flush();
}
