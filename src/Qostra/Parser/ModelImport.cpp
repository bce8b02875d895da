#include "Qostra/Parser/ModelImport.h"

#include <map>
#include <optional>
#include <unordered_map>

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/DriverRecords.h"
#include "Qostra/Parser/FarPlacement.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "Qostra/Parser/IfcStorage.h"
#include "Qostra/Parser/IfcTessellationCreator.h"
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTessellator.h"
#include "ZEQIfcReader/IfcProjectTree/MatrixToArray.h"
#include "ZEQKernel/UidGenerator.h"
#include "q7g/model/Mesh.h"

namespace Qostra {
namespace {

// One occurrence of an item, which may be null.
struct PlacementItem {
  MbItem* item = nullptr;
  MbMatrix3D placement;
  // The colour of the outermost instance above that has one: the occurrence's own colour.
  std::optional<uint32_t> color;
};

void collect_leaf_items(const PlacementItem& placementItem, std::vector<PlacementItem>& leaves) {
  const auto& [item, placement, color] = placementItem;
  if (const auto* assembly = ItemAs<MbAssembly>(item)) {
    for (const SPtr<MbItem>& member : assembly->GetItems())
      collect_leaf_items({member.get(), placement, color}, leaves);
  } else if (const auto* instance = ItemAs<MbInstance>(item)) {
    const bool isColored = !color && instance->GetSimpleAttribute(at_Color);
    collect_leaf_items({instance->GetItem().get(), instance->GetPlacement().GetMatrixFrom() * placement,
                        isColored ? instance->GetColor() : color},
                       leaves);
  } else {
    leaves.push_back(placementItem);
  }
}

IfcColor ColorOf(const PlacementItem& leaf) {
  const auto* solid = ItemAs<MbSolid>(leaf.item);
  const MbFace* face = solid ? solid->GetFace(0) : nullptr;
  const uint32_t color =
      leaf.color.value_or(face && face->GetSimpleAttribute(at_Color) ? face->GetColor() : leaf.item->GetColor());
  return {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8), static_cast<uint8_t>(color >> 16),
          IfcColor::kFull};
}

class ModelSender {
 public:
  ModelSender(const IfcParserImpl& parser, const std::string& name, const std::string& globalId)
      : m_storage(parser.storage.get()),
        m_solidStorage(parser.solidStorage.get()),
        m_element{.globalId = globalId, .attributes = {{"Name", name}, {"GlobalId", globalId}}} {
    m_tessellator.SetDeviation(parser.tessellationOptimization.deviation);
    m_tessellator.parameters.millimetresPerUnit = 1;  // The kernel imports models in millimetres.
  }

  // Before the first occurrence is sent.
  void CountOccurrence(const PlacementItem& leaf) { ++m_occurrencesToCome[leaf.item]; }

  void SendOccurrence(const PlacementItem& leaf) {
    if (!ItemAs<MbSolid>(leaf.item) && !ItemAs<MbMesh>(leaf.item)) return;
    const bool isLast = --m_occurrencesToCome[leaf.item] <= 0;
    const std::array<double, 16> placement = ifcapi::MatrixToArray(leaf.placement);
    const auto [entry, isNew] = m_items.try_emplace(leaf.item);
    SentItem& sent = entry->second;
    if (isNew) sent = Describe(*leaf.item, m_nextMeshId++);
    if (!sent.image.empty()) StoreSolid(sent, placement);
    if (!m_storage) return;
    if (isNew) {
      const bool isFar = IsFar(placement);
      std::shared_ptr<ZEQ::Tessellation> mesh = Tessellate(*leaf.item, isFar);
      if (isFar && !isLast) sent.farMesh = mesh;
      // A mesh that its first occurrence takes far out is sent where that occurrence's floats put it.
      const std::optional<FloatPlacement> carried = CarriedByFloats(MovedTo(placement, mesh->origin));
      if (carried && !IsNegligible(placement, carried->shift)) mesh = Shifted(*mesh, carried->shift);
      sent.meshOrigin = mesh->origin;
      m_storage->UpdateTessellation(sent.meshId, m_element.globalId, mesh, false);
    }
    unsigned meshId = sent.meshId;
    std::array<double, 16> placed = MovedTo(placement, sent.meshOrigin);
    if (const std::optional<FloatPlacement> carried = CarriedByFloats(placed)) {
      placed = IsNegligible(placement, carried->shift) ? carried->placement : SendCopy(leaf, placement, sent, meshId);
    }
    m_element.meshes.push_back({.meshId = meshId, .color = ColorOf(leaf), .placement = placed});
    if (isLast) sent.farMesh = nullptr;
  }

  void SendElement() const {
    if (m_solidStorage) m_solidStorage->StoreProperty(SolidElementIdKey, m_element.globalId);
    if (m_storage) m_storage->UpdateSolid3DObject(m_element, false);
  }

 private:
  struct SentItem {
    unsigned int meshId = 0;
    // Of a solid that is to be stored; else empty. The box encloses the exact solid, as that of its mesh would not.
    std::vector<char> image;
    MbCube box;
    // The point that the vertices of its mesh are relative to.
    std::array<double, 3> meshOrigin{};
    // Its mesh as made for a far occurrence, from which the copies for other far occurrences are moved.
    std::shared_ptr<ZEQ::Tessellation> farMesh;
  };

  // Another occurrence far out, which the vertices that were sent cannot serve, gets a mesh of its own, moved from the
  // item's mesh as made. Gives its placement, and the copy's id in `meshId`.
  std::array<double, 16> SendCopy(const PlacementItem& leaf, const std::array<double, 16>& placement, SentItem& sent,
                                  unsigned& meshId) {
    if (!sent.farMesh) sent.farMesh = Tessellate(*leaf.item, true);
    const ZEQ::Tessellation& mesh = *sent.farMesh;
    const std::array<double, 16> placed = MovedTo(placement, mesh.origin);
    const std::optional<FloatPlacement> carried = CarriedByFloats(placed);
    if (!carried) return placed;
    const auto [copy, isNew] = m_copies.try_emplace({meshId, carried->shift}, m_nextMeshId);
    meshId = copy->second;
    if (isNew) {
      ++m_nextMeshId;
      m_storage->UpdateTessellation(meshId, m_element.globalId, Shifted(mesh, carried->shift), false);
    }
    return carried->placement;
  }

  SentItem Describe(MbItem& item, unsigned int meshId) const {
    const SPtr<MbSolid> solid(ItemAs<MbSolid>(&item));
    if (!solid || !m_solidStorage) return {meshId};
    const MbCube box = solid->GetCube();
    return {meshId, ifcapi::TIfcSolidImpl::create(solid)->GetGeometryBuffer(), box.IsEmpty() ? MbCube{{}, {}} : box};
  }

  std::shared_ptr<ZEQ::Tessellation> Tessellate(const MbItem& item, bool isPlacedFar) {
    m_tessellator.parameters.isPlacedFar = isPlacedFar;
    if (const auto* solid = ItemAs<MbSolid>(&item)) return m_tessellator.createTessellationBySolid(*solid);
    return m_tessellator.createTessellationByMesh(*ItemAs<MbMesh>(&item));
  }

  void StoreSolid(const SentItem& sent, const std::array<double, 16>& placement) const {
    std::vector<std::vector<char>> buffers{sent.image};
    std::vector<std::array<double, 16>> placements{placement};
    m_solidStorage->StoreSolid(ZEQ::UidGenerator::NewIfcUuid(), ifcapi::IfcType::UNDEFINED, buffers,
                               IfcTessellationCreator::GetSolidDimensions(sent.box, placement), placements);
  }

  IfcStorage* m_storage;
  IfcSolidStorage* m_solidStorage;
  IfcElement m_element;
  ifcapi::IfcTessellator m_tessellator;
  std::unordered_map<const MbItem*, SentItem> m_items;
  // The copies of meshes that were sent for far occurrences, by mesh and the shift of their vertices.
  std::map<std::pair<unsigned, std::array<double, 3>>, unsigned> m_copies;
  // So that a mesh kept for the copies of an item's far occurrences goes when its last occurrence has been sent.
  std::unordered_map<const MbItem*, int> m_occurrencesToCome;
  unsigned m_nextMeshId = 1;
};

}  // namespace

void SendModel(const IfcParserImpl& parser, const MbModel& model, const std::string& name, const std::string& globalId,
               const Progress& progress) {
  std::vector<PlacementItem> leaves;
  for (const SPtr<MbItem>& item : model.GetItems()) collect_leaf_items({item.get()}, leaves);
  ModelSender sender(parser, name, globalId);
  for (const PlacementItem& leaf : leaves) sender.CountOccurrence(leaf);
  for (size_t i = 0; i < leaves.size(); ++i) {
    sender.SendOccurrence(leaves[i]);
    progress.ReportTenths(QOSTRA_STAGE_TESSELLATING, i + 1, leaves.size());
  }
  sender.SendElement();
}

}  // namespace Qostra
