/*
 * Turns representation items of an open IFC file into solids and curves. Each request carries an
 * entity id, which is looked up in the model and handed to the converter. When the request also
 * names an owner by GlobalId, a closed solid then has the owner's openings cut out of it, with
 * both brought together through their placements. The openings of the last owner are kept between
 * calls, so items of one element are best requested in a row. Most failures are logged and give a
 * null result.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcSolidImpl.h"
#include "ZEQIfcReader/IfcProjectTree/IfcTranslator.h"
#include "ZEQIfcReader/IfcProjectTree/OpeningCuts.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcRepresentation.h"
#include "ZEQIfcReader/IfcProjectTree/RepInstances.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"
#include "ZEQKernel/Diagnostics.h"
#include "ifc/classes/IfcFeatureElementSubtraction.h"
#include "ifc/classes/IfcRelVoidsElement.h"
#include "ifc/classes/IfcSweptDiskSolid.h"

namespace ifcapi {
namespace {

std::string CreationError(unsigned id, const char* reason) {
  return "1> The creation of Solid #" + std::to_string(id) + " has error: " + reason;
}

// Relationships that name no opening are left out, so callers need not test the entries for null.
std::vector<const IfcElement*> getOpenings(const IfcElement& element) {
  std::vector<const IfcElement*> openings;
  for (const IfcRelVoidsElement* voids : element.m_HasOpenings) {
    if (voids->m_RelatedOpeningElement) openings.push_back(voids->m_RelatedOpeningElement);
  }
  return openings;
}

// The items of the element's bodies, in whatever context.
std::vector<TRepInstance> getItemsComposition(const IfcElement& element, const BuildingModel& model) {
  RepInstanceCollector collector;
  for (const IfcRepresentation* representation : RepresentationsOf(element)) {
    if (!Is3DRepresentation(*representation)) continue;
    TIfcRepresentation record;
    AddItemsToRepresentation(representation, record);
    collector.Add(record, model);
  }
  // A member of a local object is not moved implicitly on return; without std::move the vector
  // would be copied.
  return std::move(collector.instances);
}

ZEQ::TransformedSolid Placed(SPtr<MbSolid> solid, const MbMatrix3D& placement) {
  // The box must be read before the pointer is moved away in the next line. The placement is
  // stored beside the box and not applied to it here.
  const MbCube box = solid->GetCube();
  return {std::move(solid), box, placement};
}

}  // namespace

// Without an open file or a GlobalId there is no owner, and the placement is derived from a null
// product. The ownerId is not filled in.
IfcSolidInstanceRef IfcTranslator::InstanceOf(const std::pair<unsigned, std::string>& request) const {
  const auto& [id, globalId] = request;
  const IfcProduct* owner = IsOpen() && !globalId.empty() ? FindProduct(globalId, 0) : nullptr;
  return {.id = id, .globalId = globalId, .placement = convertPlacement(m_placements.GetProductTransformation(owner))};
}

std::shared_ptr<IfcSolid> IfcTranslator::CreateSolid(const IfcSolidInstanceRef& instance) {
  const IfcRepresentationItem* item = FindItem(instance.id);
  if (!item) return nullptr;
  // Without an owner there are no openings to find, so the whole item is converted as a model and
  // wrapped as a multi-solid, bypassing FinishSolid.
  if (instance.globalId.empty()) return TIfcSolidImpl::createMultiSolid(converter->ConvertAsModel(item));
  return FinishSolid(converter->Convert(item), instance);
}

std::shared_ptr<IfcSolid> IfcTranslator::CreateSolidWithMeshProcessor(
    const IfcSolidInstanceRef& instance, const Qostra::MeshSimplificationImplParams& settings) {
  const IfcRepresentationItem* item = FindItem(instance.id);
  return item ? FinishSolid(converter->ConvertWithMeshProcessor(item, settings), instance) : nullptr;
}

// Uses only the id of the instance; its placement and GlobalId have no effect on the curve.
SPtr<MbCurve3D> IfcTranslator::CreateCurve(const IfcSolidInstanceRef& instance) {
  const IfcRepresentationItem* item = FindItem(instance.id);
  if (!item) return nullptr;
  SPtr<MbCurve3D> pBaseCurve = converter->ConvertSweptCurve(item);
  ZEQ_ASSERT(pBaseCurve);
  return pBaseCurve;
}

// Twice the radius as the file gives it, without unit conversion: a radius of 12.5 gives 25. Any
// other kind of entity gives 0, and nothing is logged.
double IfcTranslator::GetSweptSolidDiameter(const IfcSolidInstanceRef& instance) const {
  if (!IsOpen()) return 0;
  const auto* disk = As<IfcSweptDiskSolid>(ifcFile->GetModel().Find(static_cast<int>(instance.id)));
  return disk ? 2 * *disk->m_Radius : 0;
}

const BuildingEntity* IfcTranslator::FindEntity(unsigned id) {
  if (IsOpen()) return ifcFile->GetModel().Find(static_cast<int>(id));
  Log(CreationError(id, "The Reader not open"));
  return nullptr;
}

const IfcRepresentationItem* IfcTranslator::FindItem(unsigned id) {
  const auto* item = As<IfcRepresentationItem>(FindEntity(id));
  // With no open file FindEntity has already logged the reason, so a second message is held back.
  // An entity that is no representation item counts as not found as well.
  if (!item && IsOpen()) Log(CreationError(id, "The Element not found"));
  return item;
}

std::shared_ptr<IfcSolid> IfcTranslator::FinishSolid(SPtr<MbSolid> solid, const IfcSolidInstanceRef& instance) {
  if (!solid) {
    Log("1> The Solid #" + std::to_string(instance.id) + " not converted");
    return nullptr;
  }
  if (instance.globalId.empty()) return TIfcSolidImpl::create(std::move(solid));

  const auto* owner = As<IfcElement>(FindProduct(instance.globalId, instance.ownerId));
  if (!owner) {
    Log("1> The search for Object '" + instance.globalId + "' has error: The Element not found");
    return nullptr;
  }
  // A solid that is not closed is returned as it is, without its openings being looked up or cut.
  if (!solid->IsClosed()) return TIfcSolidImpl::create(std::move(solid));

  // The opening solids carry placements from m_placements, so the instance's placement has to be
  // in that same frame for the cut to fall in the right spot.
  const ZEQ::TransformedSolid placed = Placed(std::move(solid), ArrayTransform(instance.placement).GetMatrixFrom());
  return TIfcSolidImpl::create(CutOpenings(placed, OpeningsOf(*owner), converter->units.GetMillimetresPerUnit()));
}

// Keeps one entry, keyed by the element's address. The reference holds until a call for another
// element: requests for A, A, B convert twice, while A, B, A convert three times. An element
// without openings is remembered too, with an empty list.
const std::vector<ZEQ::TransformedSolid>& IfcTranslator::OpeningsOf(const IfcElement& element) {
  if (m_lastOpenings.element == &element) return m_lastOpenings.solids;
  std::vector<ZEQ::TransformedSolid> solids;
  for (const IfcElement* opening : getOpenings(element)) {
    const MbMatrix3D placement = m_placements.GetProductTransformation(opening);
    for (const TRepInstance& instance : getItemsComposition(*opening, ifcFile->GetModel())) {
      SPtr<MbSolid> solid = converter->Convert(instance.item);
      // An opening item that fails to convert is passed over, so the remaining ones still cut.
      if (solid) solids.push_back(Placed(std::move(solid), getPlacementIn(placement, instance)));
    }
  }
  // The entry is replaced only when the new list is complete, so an exception during conversion
  // leaves the former pair of element and solids matching.
  m_lastOpenings = {&element, std::move(solids)};
  return m_lastOpenings.solids;
}

}  // namespace ifcapi
