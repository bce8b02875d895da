#include <charconv>
#include <optional>
#include <ranges>

#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcStyleUtils.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "ZEQIfcReader/IfcProjectTree/RepInstances.h"
#include "ifc/classes/IfcMappedItem.h"
#include "ifc/classes/IfcProduct.h"
#include "ifc/classes/IfcProductDefinitionShape.h"
#include "ifc/classes/IfcRepresentationMap.h"

namespace ifcapi {
namespace {

// Chooses the styles for the items of one product. Materials and shape aspects are read when they are first needed.
class ProductStyles {
 public:
  ProductStyles(const IfcProduct& product, const StyleCatalogue& catalogue)
      : m_product(product), m_catalogue(catalogue) {}

  // `nameErrors` counts the names of styled items that the reader could not decode.
  IfcStylesTable OfElementItem(const TRepInstance& instance, int& nameErrors) {
    const auto* shape = As<IfcProductDefinitionShape>(m_product.m_Representation);
    IfcStylesTable table = FromAspects(shape, {instance.item, instance.mappedItem, instance.outermostItem});
    if (table.styles.empty()) table = FromAspects(instance.representationMap, {instance.item, instance.mappedItem});
    if (table.styles.empty())
      table = FromItemsOrMaterials({instance.item, instance.mappedItem, instance.styledOuterItem}, nameErrors);
    return table;
  }

  IfcStylesTable OfStructureItem(const TRepInstance& instance, int& nameErrors) {
    return FromItemsOrMaterials({instance.item}, nameErrors);
  }

 private:
  using Items = std::initializer_list<const IfcRepresentationItem*>;

  template <class Shape>
  IfcStylesTable FromAspects(const Shape* shape, Items items) {
    if (!shape || shape->m_HasShapeAspects.empty() || Materials().styles.empty()) return {};
    const ShapeAspectIndex& aspects = m_aspects.try_emplace(shape, shape->m_HasShapeAspects).first->second;
    for (const IfcRepresentationItem* item : items) {
      IfcStylesTable table = getStylesTableFromShapeAspect(item, aspects, Materials());
      if (!table.styles.empty()) return table;
    }
    return {};
  }

  IfcStylesTable FromItemsOrMaterials(Items items, int& nameErrors) {
    for (const IfcRepresentationItem* item : items) {
      IfcStylesTable table = getStylesTable(item, nameErrors);
      if (!table.styles.empty()) return table;
    }
    return Materials();
  }

  const IfcStylesTable& Materials() {
    if (!m_materials) {
      getProductStylesTable(&m_product, m_catalogue, m_materials.emplace());
      if (!m_materials->styles.empty()) m_materials->name = "Material Styles";
    }
    return *m_materials;
  }

  const IfcProduct& m_product;
  const StyleCatalogue& m_catalogue;
  std::optional<IfcStylesTable> m_materials;
  std::unordered_map<const BuildingEntity*, ShapeAspectIndex> m_aspects;
};

// 0 when the record has none.
int StepNumberOf(const TIfcElement& element) {
  const std::string& text = element.GetAttribute("id");
  int id = 0;
  std::from_chars(text.data(), text.data() + text.size(), id);
  return id;
}

std::string SummaryOf(const std::string& kind, const std::string& globalId) {
  return "1> The creation of " + kind + " Composition '" + globalId + "' has ";
}

}  // namespace

template <class Object>
const IfcProduct* IfcTranslator::FindComposedProduct(const Object& object, const std::string& kind, int id) {
  const auto fail = [&](const std::string& reason) {
    Log(SummaryOf(kind, object.globalId()) + "error: The " + reason);
    return nullptr;
  };
  if (!IsOpen()) return fail("Reader not open");
  if (!object.HasRepresentation() && !object.HasTypeRepresentation()) return fail(kind + " not have representation");
  const IfcProduct* product = FindProduct(object.globalId(), id);
  return product ? product : fail(kind + " not found");
}

template <class Object, class ChooseStyles>
std::vector<IfcSolidInstanceRef> IfcTranslator::Compose(const Object& object, const std::string& kind,
                                                        const IfcProduct& product, unsigned contextId,
                                                        const ChooseStyles& chooseStyles) {
  RepInstanceCollector collector;
  for (const auto& record : std::ranges::subrange(object.RepresentationBegin(), object.RepresentationEnd())) {
    if (contextId == 0 || record.ContextId == contextId) collector.Add(record, ifcFile->GetModel());
  }
  std::vector<std::string> lines;
  if (collector.runawayCount > 0)
    lines.push_back("2> " + std::to_string(collector.runawayCount) +
                    " Mapped Items contain themselves or nest too deeply");

  const MbMatrix3D productPlacement = m_placements.GetProductTransformation(&product);
  std::vector<IfcSolidInstanceRef> instances;
  instances.reserve(collector.instances.size());
  for (const TRepInstance& instance : collector.instances) {
    int nameErrors = 0;
    instances.push_back({.id = static_cast<unsigned>(instance.item->id()),
                         .placement = convertPlacement(getPlacementIn(productPlacement, instance)),
                         .stylesTable = chooseStyles(instance, nameErrors),
                         .ownerId = product.id(),
                         .isSoleUse = instance.mappedItem && !instance.hasSharedMap});
    if (nameErrors > 0) {
      lines.push_back("2> Getting the Styles Table for Item #" + std::to_string(instances.back().id) + " had " +
                      std::to_string(nameErrors) + " conversion errors");
    }
  }
  if (!lines.empty()) Log(SummaryOf(kind, object.globalId()) + std::to_string(lines.size()) + " errors");
  for (std::string& line : lines) Log(std::move(line));
  return instances;
}

std::vector<IfcSolidInstanceRef> IfcTranslator::CreateElementComposition(const TIfcElement& element, unsigned contextId,
                                                                         bool cutOpenings,
                                                                         const StyleCatalogue& styleCatalogue) {
  const std::string kind = "Element";
  const IfcProduct* product = FindComposedProduct(element, kind, StepNumberOf(element));
  if (!product) return {};
  ProductStyles styles(*product, styleCatalogue);
  std::vector<IfcSolidInstanceRef> instances =
      Compose(element, kind, *product, contextId,
              [&](const TRepInstance& item, int& nameErrors) { return styles.OfElementItem(item, nameErrors); });
  if (cutOpenings && element.HasOpennings()) {
    for (IfcSolidInstanceRef& instance : instances) instance.globalId = element.globalId();
  }
  return instances;
}

std::vector<IfcSolidInstanceRef> IfcTranslator::CreateStructureComposition(const TIfcStructureInterface& structure,
                                                                           unsigned contextId,
                                                                           const StyleCatalogue& styleCatalogue) {
  const std::string kind = "Structure";
  const IfcProduct* product = FindComposedProduct(structure, kind, 0);
  if (!product) return {};
  ProductStyles styles(*product, styleCatalogue);
  return Compose(structure, kind, *product, contextId,
                 [&](const TRepInstance& item, int& nameErrors) { return styles.OfStructureItem(item, nameErrors); });
}

}  // namespace ifcapi
