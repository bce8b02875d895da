/*
 * Compares two read files and sends the storages what has changed, plus the new file's own data.
 * Structures are sorted into added and changed, those that are gone are removed, then structures
 * and elements are tessellated and sent, and at last the elements left over in the old file are
 * removed. The steps depend on this order: the lists of added and changed structures steer the
 * later ones, and SendElements takes matched elements out of the old file's map, so what remains
 * there is what is gone. Either storage may be null; its calls are then left out.
 */
#include "Qostra/Parser/DiffJob.h"

#include "Qostra/Interfaces/IfcSolidStorage.h"
#include "Qostra/Parser/GeoData.h"
#include "Qostra/Parser/IfcObjects.h"
#include "Qostra/Parser/IfcParserImpl.h"
#include "Qostra/Parser/IfcStorage.h"
#include "Qostra/Parser/TessellationStage.h"
#include "Qostra/Properties/IfcPropertyDiffer.h"
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"

namespace Qostra {
namespace {

// True when solids were stored as well.
template <class Record>
bool TakeMeshes(TessellationResult result, Record& record) {
  record.state = result.state;
  record.meshes = std::move(result.meshes);
  return result.hasStoredSolids;
}

// A host knows an object by its GlobalId alone, so where a structure and an element share one, the structure keeps it.
void LeaveOutElementsNamedLikeStructures(IfcObjects& file) {
  std::erase_if(file.elements,
                [&file](const auto& entry) { return file.structures.contains(std::string(entry.first)); });
}

}  // namespace

void find_all_modified_children(const IfcStructure& structure, const ChildrenByParent& childrenByParent,
                                std::set<std::string>& elementIds, std::set<const IfcStructure*>& visited) {
  // An explicit stack takes the place of recursion. Since `visited` is shared between calls, a
  // changed storey below a changed building is walked once, and a cycle of parents would end too.
  std::vector<const IfcStructure*> pending{&structure};
  while (!pending.empty()) {
    const IfcStructure* next = pending.back();
    pending.pop_back();
    if (!visited.insert(next).second) continue;
    for (const ifcapi::ElementLink& link : next->structure.ContainsElements()) {
      if (const auto element = link.lock()) elementIds.insert(element->globalId());
    }
    const auto children = childrenByParent.find(next->structure.globalId());
    if (children != childrenByParent.end())
      pending.insert(pending.end(), children->second.begin(), children->second.end());
  }
}

DiffJob::DiffJob(const IfcParserImpl& parser, IfcObjects& oldFile, IfcObjects& newFile, Progress progress)
    : m_parser(parser), m_old(oldFile), m_new(newFile), m_progress(progress), m_comparison(oldFile.tree, newFile.tree) {
  LeaveOutElementsNamedLikeStructures(m_old);
  LeaveOutElementsNamedLikeStructures(m_new);
}

void DiffJob::Run() {
  m_progress.Report(QOSTRA_STAGE_COMPARING, 0);
  CompareStructures();
  RemoveOldStructures();
  FindElementsOfChangedStructures();
  m_progress.Report(QOSTRA_STAGE_COMPARING, Progress::kDone);

  m_progress.Report(QOSTRA_STAGE_TESSELLATING, 0);
  TessellationStage stage(m_parser, m_new);
  SendStructures(stage);
  SendElements(stage);
  m_progress.Report(QOSTRA_STAGE_TESSELLATING, Progress::kDone);

  // Has to follow SendElements, which takes every element that still exists out of the old map;
  // run earlier, this would remove those too.
  RemoveElements(m_old.elements);
  SendFileData();
}

void DiffJob::CompareStructures() {
  for (auto& [globalId, record] : m_new.structures) {
    if (!m_old.structures.contains(globalId)) {
      // Pointers into the map stay valid, as its nodes do not move and no step here inserts into
      // or erases from the new structures.
      m_addedStructures.push_back(&record);
    } else if (!IsStructureUnchanged(record)) {
      m_changedStructures.push_back(&record);
    }
  }
}

// A derived site structure is changed whenever its site is.
bool DiffJob::IsStructureUnchanged(const IfcStructure& record) {
  const IfcSiteHolder* site = m_new.SiteBehind(record);
  // A site behind the record is compared in its place, by its real GlobalId. One that the old file
  // lacks counts as changed, and the test before && keeps the end iterator from being read.
  const std::string& globalId = site ? site->realGlobalId : record.structure.globalId();
  const auto oldRecord = m_old.structures.find(globalId);
  return oldRecord != m_old.structures.end() &&
         m_comparison.is_equals(oldRecord->second, m_new.structures.at(globalId));
}

void DiffJob::FindElementsOfChangedStructures() {
  ChildrenByParent childrenByParent;
  for (const auto& [globalId, record] : m_new.structures) childrenByParent[record.parentGlobalId].push_back(&record);
  std::set<const IfcStructure*> visited;
  for (const IfcStructure* record : m_changedStructures) {
    find_all_modified_children(*record, childrenByParent, m_elementsOfChangedStructures, visited);
  }
}

void DiffJob::RemoveOldStructures() {
  StructureMap removed;
  for (const auto& entry : m_old.structures) {
    if (!m_new.structures.contains(entry.first)) removed.insert(entry);
  }
  if (m_parser.storage) m_parser.storage->RemoveObjects(removed);
  for (const auto& [globalId, record] : removed) RemoveSolidsOf(record);

  // Removed with the other elements at the end, these would take the new structures of their GlobalIds along.
  ElementMap turnedIntoStructures;
  for (const IfcStructure* record : m_addedStructures) {
    const std::string& globalId = record->structure.globalId();
    // If the old file has no element of this GlobalId, `extract` gives an empty handle and
    // inserting it does nothing.
    if (!m_new.elements.contains(globalId)) turnedIntoStructures.insert(m_old.elements.extract(globalId));
  }
  RemoveElements(turnedIntoStructures);
}

// A site's solids may pass to its derived structure or back, so the old ones go only when none took their place.
void DiffJob::TessellateStructures(TessellationStage& stage) {
  // Holds the GlobalIds of the drawn structures whose solids were stored now, which may differ
  // from the records' own. All records are tessellated before the second loop asks, because solids
  // stored for one may spare those of another.
  std::set<std::string_view> stored;
  for (const auto* records : {&m_addedStructures, &m_changedStructures}) {
    for (IfcStructure* record : *records) {
      const ifcapi::TIfcStructure* drawn = m_new.DrawnStructure(*record);
      if (drawn && TakeMeshes(stage.Tessellate(*drawn), *record)) stored.insert(drawn->globalId());
    }
  }
  for (const IfcStructure* record : m_changedStructures) {
    const IfcStructure& oldRecord = m_old.structures.at(record->structure.globalId());
    const ifcapi::TIfcStructure* drawn = m_old.DrawnStructure(oldRecord);
    // If old solids lay under A and the new file stored only under B, those of A go; if A was
    // stored again, they are the new ones and stay.
    if (drawn && !stored.contains(drawn->globalId())) RemoveSolidsOf(oldRecord);
  }
}

void DiffJob::SendStructures(TessellationStage& stage) {
  // Runs even without a storage for objects, since it also settles the stored solids, and comes
  // first because the records sent below carry its meshes.
  TessellateStructures(stage);
  if (!m_parser.storage) return;
  for (const IfcStructure* record : m_addedStructures) m_parser.storage->UpdateObject(*record, false);
  for (const IfcStructure* record : m_changedStructures) m_parser.storage->UpdateObject(*record, true);
}

// Each pair of namesakes leaves its maps, so the old one is left with the elements that are gone.
void DiffJob::SendElements(TessellationStage& stage) {
  const std::size_t total = m_new.elements.size();
  for (std::size_t done = 1; done <= total; ++done) {
    const auto entry = m_new.elements.extract(m_new.elements.begin());
    const auto oldEntry = m_old.elements.extract(entry.key());
    const FoundElement* oldRecord = oldEntry ? &oldEntry.mapped() : nullptr;
    IfcElement record{.parentGlobalId = std::string(entry.mapped().parentGlobalId), .element = entry.mapped().element};
    record.propertySets = m_new.ReadProperties(record.element->globalId());
    if (!oldRecord || !IsElementUnchanged(*oldRecord, record)) SendElement(record, oldRecord, stage);
    m_progress.ReportTenths(QOSTRA_STAGE_TESSELLATING, done, total);
  }
}

bool DiffJob::IsElementUnchanged(const FoundElement& oldRecord, const IfcElement& record) {
  const std::string& globalId = record.element->globalId();
  // Ordered so that the old properties are read only when all else agrees. An element in or below
  // a changed structure is sent even if it is itself the same.
  return !m_elementsOfChangedStructures.contains(globalId) && oldRecord.parentGlobalId == record.parentGlobalId &&
         m_comparison.is_equals(*oldRecord.element, *record.element) &&
         IfcPropertyDiffer().ArePropertiesEquals(m_old.ReadProperties(globalId), record.propertySets);
}

void DiffJob::SendElement(IfcElement& record, const FoundElement* oldRecord, TessellationStage& stage) {
  record.itemTypes = m_new.ReadItemTypes(*record.element);
  const bool hasSolids = TakeMeshes(stage.Tessellate(*record.element), record);
  // Solids stored anew stay. Without any, those from the old file would linger under this
  // GlobalId, so they go if the old element had a representation that could have produced them.
  if (!hasSolids && oldRecord && oldRecord->element->HasRepresentation()) RemoveSolids(record.element->globalId());
  if (m_parser.storage) m_parser.storage->UpdateObject(record, oldRecord != nullptr);
}

void DiffJob::RemoveElements(const ElementMap& records) const {
  if (m_parser.storage) m_parser.storage->RemoveObjects(records);
  for (const auto& [globalId, record] : records) RemoveSolids(std::string(globalId));
}

void DiffJob::RemoveSolidsOf(const IfcStructure& oldRecord) const {
  // Solids lie under the GlobalId of the drawn structure, which need not be the record's, and
  // without a representation no removal is asked for.
  const ifcapi::TIfcStructure* drawn = m_old.DrawnStructure(oldRecord);
  if (drawn && drawn->HasRepresentation()) RemoveSolids(drawn->globalId());
}

void DiffJob::RemoveSolids(const std::string& globalId) const {
  if (m_parser.solidStorage) m_parser.solidStorage->RemoveSolid(globalId);
}

void DiffJob::SendFileData() const {
  if (!m_parser.storage) return;
  m_parser.storage->UpdateAttributes(
      {{"IFCAPPLICATION_ID", m_new.tree->GetIfcApplicationId()}, {"FILE_NAME", m_new.tree->GetIfcFileName()}});
  m_parser.storage->UpdateGeoData(get_geo_data(m_new.tree));
}

}  // namespace Qostra
