/*
 * Turns the text of a VRML 2.0 file into meshes, assemblies and placed instances in millimetres.
 * `ReadVrml` checks the first characters, has the text parsed into a scene, and lets one
 * `ItemMaker` walk it from the roots down. A node that is used in several places is built once and
 * its item shared. The maker knows nodes by their addresses, so the scene has to outlive the walk.
 */
#include "q7g/exchange/VrmlReader.h"

#include "q7g/exchange/VrmlGeometry.h"
#include "q7g/model/Model.h"

namespace q7g::exchange {
namespace {

using vrml::Node;

constexpr double kMillimetresPerMetre = 1000;
constexpr std::string_view kGzipMagic = "\x1F\x8B";

void CheckHeader(std::string_view text) {
  if (text.starts_with("#VRML V1.0")) throw UnsupportedFormat("VRML 1.0 files are not read");
  if (text.starts_with(kGzipMagic)) throw UnsupportedFormat("compressed VRML files are not read");
  if (!text.starts_with("#VRML V2.0")) throw FormatError("it is no VRML 2.0 file");
}

// The map of a transform node, for coordinates in millimetres.
MbMatrix3D MatrixOf(const Node& node) {
  // The factors act on a point from left to right: away from the centre, scaled along the turned
  // axes, rotated, then back and shifted. With a centre at x = 1 m and a scale of 2, x = 3000 goes
  // to 2000, then 4000, and ends at 5000. The scale is a ratio and is not converted.
  const MbVector3D centre = node.Vector("center") * kMillimetresPerMetre;
  const MbVector3D shift = node.Vector("translation") * kMillimetresPerMetre;
  const MbVector3D scale = node.Vector("scale", {1, 1, 1});
  const MbMatrix3D scaleAxes = vrml::RotationOf(node.Numbers("scaleOrientation"));
  return MbMatrix3D::Translation(-centre) * scaleAxes.Inverse() * MbMatrix3D::Scaling(scale.x, scale.y, scale.z) *
         scaleAxes * vrml::RotationOf(node.Numbers("rotation")) * MbMatrix3D::Translation(centre + shift);
}

// A mesh has one colour: the first of the geometry's own, else the material's.
std::optional<uint32_t> ColorOf(const Node& shape, const Node& geometry) {
  std::span<const double> color = geometry.Numbers("color", "color");
  if (const auto appearance = shape.Nodes("appearance"); color.empty() && !appearance.empty()) {
    color = appearance.front()->Numbers("material", "diffuseColor");
  }
  if (color.size() < 3) return std::nullopt;
  return PackColor(color[0], color[1], color[2]);
}

std::span<const Node* const> ShownChildren(const Node& node) {
  // One node or none, as a span into the field. Of three choices, index 2 gives the last; 3 and
  // the default of -1 give nothing. The bounds are compared as doubles, since casting a negative
  // one to `size_t` is undefined.
  const auto only = [](std::span<const Node* const> nodes, double index) {
    const bool exists = index >= 0 && index < static_cast<double>(nodes.size());
    return exists ? nodes.subspan(static_cast<size_t>(index), 1) : nodes.first(0);
  };
  if (node.type == "Switch") return only(node.Nodes("choice"), node.Number("whichChoice", -1));
  if (node.type == "LOD") return only(node.Nodes("level"), 0);
  return node.Nodes("children");
}

// Makes one item of a node, however often it is used.
class ItemMaker {
 public:
  explicit ItemMaker(size_t fileSize) : m_budget(fileSize) {}

  Items ItemsOf(std::span<const Node* const> nodes) {
    Items items;
    for (const Node* node : nodes) {
      // Making the item recurses and adds more entries, which leaves this iterator of a `std::map`
      // valid. A node that gives nothing keeps its null, so it is not tried again.
      const auto [entry, isNew] = m_items.try_emplace(node);
      if (isNew) entry->second = node->type == "Shape" ? MeshOf(*node) : GroupOf(*node);
      if (entry->second) items.push_back(entry->second);
    }
    return items;
  }

 private:
  SPtr<MbMesh> MeshOf(const Node& shape) {
    if (shape.Nodes("geometry").empty()) return nullptr;
    const Node& geometry = *shape.Nodes("geometry").front();
    const std::optional<uint32_t> color = ColorOf(shape, geometry);
    // The colour is part of the key because a mesh holds just one: a geometry used by a red and a
    // blue shape becomes two meshes.
    const auto [entry, isNew] = m_meshes.try_emplace({&geometry, color});
    if (!isNew) return entry->second;
    MbGrid grid = vrml::MeshGeometry(geometry, m_budget);
    if (grid.triangles.empty()) return nullptr;
    for (MbCartPoint3D& point : grid.points) point = ToPoint(ToVector(point) * kMillimetresPerMetre);
    entry->second = MakeSPtr<MbMesh>();
    entry->second->grids.push_back(std::move(grid));
    if (color) entry->second->SetColor(*color);
    return entry->second;
  }

  SPtr<MbItem> GroupOf(const Node& node) {
    const Items children = ItemsOf(ShownChildren(node));
    if (children.empty()) return nullptr;
    auto assembly = MakeSPtr<MbAssembly>();
    for (const SPtr<MbItem>& child : children) assembly->AddItem(child);
    // The matrix is in millimetres, as are the points of the meshes below it.
    if (node.type != "Transform") return assembly;
    return MakeSPtr<MbInstance>(assembly, MbPlacement3D(MatrixOf(node)));
  }

  WorkBudget m_budget;
  std::map<const Node*, SPtr<MbItem>> m_items;
  std::map<std::pair<const Node*, std::optional<uint32_t>>, SPtr<MbMesh>> m_meshes;
};

}  // namespace

Items ReadVrml(std::string_view text) {
  CheckHeader(text);
  const vrml::Scene scene = vrml::ParseScene(text);
  return ItemMaker(text.size()).ItemsOf(scene.roots);
}

}  // namespace q7g::exchange
