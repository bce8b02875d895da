/*
 * Turns property set definitions, reinforcement details, processes and groups into records of
 * text, and adds conversion errors to a shared list of lines. `PropertiesToObject` chooses the
 * record by the entity's type and then fills in members, attributes and associations.
 * Reinforcement definitions nest further, from sections down to bars, through the two public
 * converters for those. Converters that open an `ErrorScope` do so before any part can report, and
 * close it last under the entity's name.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/RelationWalks.h"
#include "ZEQKernel/TextUtils.h"
#include "ifc/classes/IfcElementQuantity.h"
#include "ifc/classes/IfcGroup.h"
#include "ifc/classes/IfcPropertySet.h"
#include "ifc/classes/IfcReinforcementBarProperties.h"
#include "ifc/classes/IfcReinforcementDefinitionProperties.h"
#include "ifc/classes/IfcSectionProperties.h"
#include "ifc/classes/IfcSectionReinforcementProperties.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

// Depths at which error lines are reported, counted from the related item. With that item at depth
// d, members are at d + 1, the attributes of a section at d + 2 and those of its bars at d + 3. A
// new level of nesting has to shift these too.
constexpr int kMemberDepth = kRelatedItemDepth + 1;
constexpr int kBarAttributeDepth = kMemberDepth + 2;

// The exact type decides, and any type not listed gives null. Classes with a record type of their
// own must be created as that type, because readers cast by `kind`. The shared pointer still
// destroys them as what they were made, although no destructor is virtual.
std::shared_ptr<TPropertySetDefinition> NewDefinition(ifc::Type type) {
  using Record = TPropertySetDefinition;
  const auto plain = [](Record::Kind kind) { return std::make_shared<Record>(Record{{}, kind}); };
  switch (type) {
    case ifc::Type::IfcElementQuantity: return std::make_shared<TElementQuantity>();
    case ifc::Type::IfcPropertySet: return std::make_shared<TPropertySet>();
    case ifc::Type::IfcDoorLiningProperties: return plain(Record::kDoorLining);
    case ifc::Type::IfcDoorPanelProperties: return plain(Record::kDoorPanel);
    case ifc::Type::IfcPermeableCoveringProperties: return plain(Record::kPermeableCovering);
    case ifc::Type::IfcReinforcementDefinitionProperties: return plain(Record::kReinforcementDefinition);
    case ifc::Type::IfcWindowLiningProperties: return plain(Record::kWindowLining);
    case ifc::Type::IfcWindowPanelProperties: return plain(Record::kWindowPanel);
    default: return nullptr;
  }
}

// Door, window and covering definitions match no branch: they have no members to add and are
// described by their attributes alone.
void AddMembers(const std::shared_ptr<TIfcObject>& record, const IfcPropertySetDefinition* definition,
                ErrorLines* errors) {
  if (const auto* set = As<IfcPropertySet>(definition)) {
    AddPropertiesToObject(set->m_HasProperties, set, record, kMemberDepth, errors);
  } else if (const auto* owner = As<IfcElementQuantity>(definition)) {
    AddQuantiesToObject(owner->m_Quantities, owner, record, /*asQuantities=*/true, kMemberDepth, errors);
  } else if (const auto* reinforcement = As<IfcReinforcementDefinitionProperties>(definition)) {
    // A null section still adds a child, an empty record, so the children match the file's list in
    // number and order.
    for (const IfcSectionReinforcementProperties* section : reinforcement->m_ReinforcementSectionDefinitions)
      AddChild(*record, "ReinforcementSectionDefinitions", SecReinforPropertyToObject(section, errors));
  }
}

void AddAssociations(TIfcObject& record, const IfcPropertySetDefinition& definition, ErrorLines* errors) {
  // Serves only as a holder for the three lists that the walk fills; its other lists stay empty
  // and are dropped with it.
  TIfcInverses found;
  WalkAssociations(definition, {&found.classifications, &found.documents, &found.libraries}, errors);
  for (const auto& classification : found.classifications) AddChild(record, "Classifications", classification);
  for (const auto& document : found.documents) AddChild(record, "Documents", document);
  for (const auto& library : found.libraries) AddChild(record, "Libraries", library);
}

// A null entity gives an empty record, not null, so callers cannot tell the two apart by the
// pointer. `kind` keeps its initial 0 in either case.
template <class Record>
std::shared_ptr<Record> ConvertAssigned(const IfcRoot* root, const char* className, ErrorLines* errors) {
  auto record = std::make_shared<Record>();
  if (!root) return record;
  const ErrorScope scope(errors);
  AddAllAttributes(*record, *root, kRelatedItemDepth + 1, errors);
  scope.Close(kRelatedItemDepth, NamedByGuid(className, *root));
  return record;
}

}  // namespace

std::shared_ptr<TPropertySetDefinition> PropertiesToObject(const IfcPropertySetDefinition* definition,
                                                           ErrorLines* errors) {
  // An unsupported type leaves before the scope is opened, so it adds no lines to the errors.
  auto record = NewDefinition(ifc::TypeOf(definition));
  if (!record) return nullptr;
  const ErrorScope scope(errors);
  AddMembers(record, definition, errors);
  AddAllAttributes(*record, *definition, kMemberDepth, errors);
  AddAssociations(*record, *definition, errors);
  scope.Close(kRelatedItemDepth, NamedByGuid("IfcPropertySetDefinition", *definition) + ':');
  return record;
}

std::shared_ptr<TIfcObject> SecReinforPropertyToObject(const IfcSectionReinforcementProperties* section,
                                                       ErrorLines* errors) {
  auto record = std::make_shared<TIfcObject>();
  if (!section) return record;
  const ErrorScope scope(errors);
  AddAllAttributes(*record, *section, kMemberDepth + 1, errors);
  // The section definition is reduced to one text, its section type; without a type the attribute
  // is left out.
  if (const IfcSectionProperties* definition = section->m_SectionDefinition; definition && definition->m_SectionType) {
    int errorCount = 0;
    const std::string type = DecodedOrUnknown(definition->m_SectionType.toString(), errorCount);
    // The text is stored even when decoding it had errors. Since the first value of a name stays,
    // one already written by `AddAllAttributes` under this name would win.
    record->AddAttribute("SectionDefinition", type);
    if (errorCount > 0)
      ReportLine(errors, kMemberDepth + 1, "Attr. '" + type + "' [IfcSectionDefinition]: had 1 conversion errors");
  }
  for (const IfcReinforcementBarProperties* bar : section->m_CrossSectionReinforcementDefinitions)
    AddChild(*record, "CrossSectionReinforcementDefinitions", ReinforBarPropertyToObject(bar, errors));
  scope.Close(kMemberDepth, "IfcSectionReinforcementProperties:");
  return record;
}

// Opens no scope of its own, so when a section is converted the errors of its bars fall within the
// section's scope.
std::shared_ptr<TIfcObject> ReinforBarPropertyToObject(const IfcReinforcementBarProperties* bar, ErrorLines* errors) {
  auto record = std::make_shared<TIfcObject>();
  if (bar) AddAllAttributes(*record, *bar, kBarAttributeDepth, errors);
  return record;
}

// An entity that is not an `IfcProcessSelect` is treated like null and gives an empty record.
std::shared_ptr<TProcess> ProcessToObject(const BuildingEntity* process, ErrorLines* errors) {
  return ConvertAssigned<TProcess>(Is<IfcProcessSelect>(process) ? As<IfcRoot>(process) : nullptr, "IfcProcess",
                                   errors);
}

std::shared_ptr<TGroup> GroupToObject(const IfcGroup* group, ErrorLines* errors) {
  return ConvertAssigned<TGroup>(group, "IfcGroup", errors);
}

}  // namespace ZEQ
