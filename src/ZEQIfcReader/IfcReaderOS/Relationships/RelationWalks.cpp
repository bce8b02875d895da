/*
 * Follows the relationships of an entity to what they point at and collects data records from
 * there. One walk sorts associations by class into the target lists, a second gathers the
 * processes and groups that an object is assigned to, and a third lists property set definitions.
 * The converters declared in ZEQIfcRelUtils.h build the records; the code here picks the
 * converter, appends its record and turns an error count into a line that names the relationship
 * or attribute. No state outlives a call, so the walks can run in any order.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/RelationWalks.h"

#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"
#include "ifc/classes/IfcObject.h"
#include "ifc/classes/IfcPropertySetDefinition.h"
#include "ifc/classes/IfcRelAssignsToGroup.h"
#include "ifc/classes/IfcRelAssignsToProcess.h"
#include "ifc/classes/IfcRelAssociatesClassification.h"
#include "ifc/classes/IfcRelAssociatesDocument.h"
#include "ifc/classes/IfcRelAssociatesLibrary.h"
#include "ifc/classes/IfcRelAssociatesMaterial.h"
#include "ifc/classes/IfcRelDefinesByProperties.h"
#include "ifc/classes/IfcRelDefinesByType.h"
#include "ifc/classes/IfcTypeObject.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

// Holds what stays the same during one walk. It keeps a reference to the targets and must not
// outlive them, which is why both callers use it as a temporary within one statement.
struct AssociationWalk {
  const AssociationTargets& targets;
  int depth;
  const char* afterGuid;  // The line of a document always has a colon there.
  ErrorLines* errors;

  void Run(std::span<const IfcRelAssociates* const> relations) const {
    for (const IfcRelAssociates* relation : relations) {
      if (const auto* classified = As<IfcRelAssociatesClassification>(relation)) {
        Add(targets.classifications, ClassificationSelectToObject, classified->m_RelatingClassification,
            NamedByGuid("IfcClassificationSelect", *relation) + afterGuid);
      } else if (const auto* documented = As<IfcRelAssociatesDocument>(relation)) {
        Add(targets.documents, DocumentSelectToObject, documented->m_RelatingDocument,
            NamedByGuid("IfcDocumentSelect", *relation) + ':');
      } else if (const auto* listed = As<IfcRelAssociatesLibrary>(relation)) {
        Add(targets.libraries, LibrarySelectToObject, listed->m_RelatingLibrary,
            NamedByGuid("IfcLibrarySelect", *relation) + afterGuid);
      } else if (const auto* made = As<IfcRelAssociatesMaterial>(relation); made && targets.materials) {
        // Materials bypass Add because their converter appends its own lines to `errors` instead
        // of counting. The target is tested before the conversion, so without a place there is
        // neither a record nor an error line.
        if (auto record = MaterialSelectToObject(made->m_RelatingMaterial, errors))
          targets.materials->push_back(std::move(record));
      }
    }
  }

  template <class Record>
  void Add(RecordVector<Record>* target, std::shared_ptr<Record> (*convert)(const BuildingEntity*, int&),
           const BuildingEntity* item, const std::string& subject) const {
    // Leaving before the conversion also keeps errors of an unwanted family out of the lines.
    if (!target) return;
    int count = 0;
    if (auto record = convert(item, count)) target->push_back(std::move(record));
    // The count is passed on even when no record came back, since a conversion can count an error
    // and still give null.
    ReportCount(errors, depth, subject, count);
  }
};

// Adds to a related item's record a text that comes from its relationship.
void AddRelationText(TIfcObject& record, const std::string& name, std::string text, ErrorLines* errors) {
  // The count starts at zero here, so the line covers this one text and not the errors of the
  // record it is added to.
  int count = 0;
  record.AddAttribute(name, CheckedText(std::move(text), count));
  ReportCount(errors, kRelatedItemDepth + 1, "Attr. '" + name + "'", count);
}

// The record can be used unchecked, as ProcessToObject gives one even for a relationship without a
// process.
std::shared_ptr<TProcess> ConvertAssignedProcess(const IfcRelAssignsToProcess& relation, ErrorLines* errors) {
  auto record = ProcessToObject(relation.m_RelatingProcess, errors);
  if (relation.m_QuantityInProcess)
    AddRelationText(*record, "QuantityInProcess", MeasureWithUnitToString(relation.m_QuantityInProcess), errors);
  return record;
}

struct DefinitionWalk {
  // Unset lets all kinds pass; a set value, zero included, keeps only that kind.
  std::optional<int> onlyKind;
  ErrorLines* errors;
  RecordList<TPropertySetDefinition> records;

  void Add(const IfcPropertySetDefinition* definition, const IfcTypeObject* type = nullptr) {
    auto record = PropertiesToObject(definition, errors);
    // The kind is read from the finished record, so the filter has to follow the conversion. It
    // stands before the type's name is added, so a dropped record causes no error line for that
    // name.
    if (!record || (onlyKind && record->kind != *onlyKind)) return;
    if (type) AddRelationText(*record, "DefinesType", type->m_Name ? type->m_Name.toString() : "unknown", errors);
    records.push_back(std::move(record));
  }

  void AddThoseOf(const IfcTypeObject* type) {
    if (!type) return;
    for (const IfcPropertySetDefinition* definition : type->m_HasPropertySets) Add(definition, type);
  }

  void AddThoseOf(const IfcObject* object) {
    if (!object) return;
    // The object's own definitions go in first. A set that occurs on both the object and its type
    // is listed twice, and the type's copy is the later one, marked by "DefinesType".
    for (const IfcRelDefinesByProperties* relation : object->m_IsDefinedBy)
      Add(As<IfcPropertySetDefinition>(relation->m_RelatingPropertyDefinition));
    for (const IfcRelDefinesByType* relation : object->m_IsTypedBy) AddThoseOf(relation->m_RelatingType);
  }
};

}  // namespace

void WalkAssociations(const IfcObjectDefinition& object, const AssociationTargets& targets, ErrorLines* errors) {
  AssociationWalk{targets, kRelatedItemDepth, "", errors}.Run(object.m_HasAssociations);
}

void WalkAssociations(const IfcPropertySetDefinition& definition, const AssociationTargets& targets,
                      ErrorLines* errors) {
  // The lines lie one level deeper than those for an object, and classification and library lines
  // get the colon that they lack there.
  AssociationWalk{targets, kRelatedItemDepth + 1, ":", errors}.Run(definition.m_HasAssociations);
}

void WalkAssignments(const IfcObject& object, TIfcInverses& inverses, ErrorLines* errors) {
  for (const IfcRelAssigns* relation : object.m_HasAssignments) {
    if (const auto* toProcess = As<IfcRelAssignsToProcess>(relation)) {
      inverses.processes.push_back(ConvertAssignedProcess(*toProcess, errors));
    } else if (IsExactly<IfcRelAssignsToGroup>(relation)) {
      // The exact class test shuts out subclasses, so an IfcRelAssignsToGroupByFactor adds no
      // group. Unlike a process, a missing group adds no record.
      if (const IfcGroup* group = As<IfcRelAssignsToGroup>(relation)->m_RelatingGroup)
        inverses.groups.push_back(GroupToObject(group, errors));
    }
  }
}

RecordList<TPropertySetDefinition> WalkDefinitions(const IfcRoot& root, std::optional<int> onlyKind,
                                                   ErrorLines* errors) {
  DefinitionWalk walk{onlyKind, errors};
  // The three classes are separate branches below IfcRoot, so at most one of these casts succeeds
  // and the others pass null.
  walk.AddThoseOf(As<IfcObject>(&root));
  walk.AddThoseOf(As<IfcTypeObject>(&root));
  walk.Add(As<IfcPropertySetDefinition>(&root));
  // A member of a local variable is not moved implicitly on return; without the move the list
  // would be copied.
  return std::move(walk.records);
}

}  // namespace ZEQ
