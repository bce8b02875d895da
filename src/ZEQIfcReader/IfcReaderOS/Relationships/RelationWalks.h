#pragma once

#include <optional>

#include "ZEQIfcReader/IfcReaderOS/Relationships/ZEQIfcRelUtils.h"

// Walks over the relationships that name an entity, in the order of the model. Nothing is merged, and a relationship
// that lacks its relating entity is passed over.
namespace ZEQ {

// Where the records of each family go. A family without a place is not converted.
struct AssociationTargets {
  ifcapi::RecordVector<ifcapi::TClassificationSelect>* classifications = nullptr;
  ifcapi::RecordVector<ifcapi::TDocumentSelect>* documents = nullptr;
  ifcapi::RecordVector<ifcapi::TLibrarySelect>* libraries = nullptr;
  ifcapi::RecordVector<ifcapi::TMaterialSelect>* materials = nullptr;
};

void WalkAssociations(const IfcObjectDefinition& object, const AssociationTargets& targets, ErrorLines* errors);
void WalkAssociations(const IfcPropertySetDefinition& definition, const AssociationTargets& targets,
                      ErrorLines* errors);

// Appends to the processes and the groups. An assignment to a process gives a record even without its process.
void WalkAssignments(const IfcObject& object, ifcapi::TIfcInverses& inverses, ErrorLines* errors);

// The definitions of an object and then of its types, those of a type, or a definition itself. Those of a type carry
// its name as "DefinesType". With `onlyKind` the others are dropped, though their error lines stay.
ifcapi::RecordList<ifcapi::TPropertySetDefinition> WalkDefinitions(const IfcRoot& root, std::optional<int> onlyKind,
                                                                   ErrorLines* errors);

}  // namespace ZEQ
