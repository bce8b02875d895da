#include "Qostra/Parser/ModelImport.h"

#include <optional>
#include <unordered_map>

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/DriverRecords.h"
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

  void SendOccurrence(const PlacementItem& leaf) {
    if (!ItemAs<MbSolid>(leaf.item) && !ItemAs<MbMesh>(leaf.item)) return;
    const std::array<double, 16> placement = ifcapi::MatrixToArray(leaf.placement);
    const auto [entry, isNew] = m_items.try_emplace(leaf.item);
    SentItem& sent = entry->second;
    if (isNew) sent = Describe(*leaf.item, static_cast<unsigned int>(m_items.size()));
    if (!sent.image.empty()) StoreSolid(sent, placement);
    if (isNew && m_storage) {
      const std::shared_ptr<ZEQ::Tessellation> mesh = Tessellate(*leaf.item);
      sent.meshOrigin = mesh->origin;
      m_storage->UpdateTessellation(sent.meshId, m_element.globalId, mesh, false);
    }
    m_element.meshes.push_back(
        {.meshId = sent.meshId, .color = ColorOf(leaf), .placement = MovedTo(placement, sent.meshOrigin)});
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
  };

  SentItem Describe(MbItem& item, unsigned int meshId) const {
    const SPtr<MbSolid> solid(ItemAs<MbSolid>(&item));
    if (!solid || !m_solidStorage) return {meshId};
    const MbCube box = solid->GetCube();
    return {meshId, ifcapi::TIfcSolidImpl::create(solid)->GetGeometryBuffer(), box.IsEmpty() ? MbCube{{}, {}} : box};
  }

  std::shared_ptr<ZEQ::Tessellation> Tessellate(const MbItem& item) const {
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
};

}  // namespace

void SendModel(const IfcParserImpl& parser, const MbModel& model, const std::string& name, const std::string& globalId,
               const Progress& progress) {
  std::vector<PlacementItem> leaves;
  for (const SPtr<MbItem>& item : model.GetItems()) collect_leaf_items({item.get()}, leaves);
  ModelSender sender(parser, name, globalId);
  for (size_t i = 0; i < leaves.size(); ++i) {
    sender.SendOccurrence(leaves[i]);
    progress.ReportTenths(QOSTRA_STAGE_TESSELLATING, i + 1, leaves.size());
  }
  sender.SendElement();
}

}  // namespace Qostra
