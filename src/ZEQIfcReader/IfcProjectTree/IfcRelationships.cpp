/*
 * Answers questions about one entity by finding it by GlobalId in the held reader and walking its
 * relationships into newly filled lists. Each public getter hands Query a walk function from the
 * unnamed namespace; Query clears the error lines, finds the entity, runs the walk and puts a
 * summary in front of what it reported. The reader, its path and its file name change together on
 * a successful load, and an empty file name beside an open reader marks one that was handed in.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcRelationships.h"

#include <new>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/RelationWalks.h"
#include "ZEQKernel/FileUtils.h"
#include "ifc/classes/IfcObject.h"
#include "ifc/classes/IfcTypeObject.h"

namespace ifcapi {
namespace {

using ZEQ::AssociationTargets;
using ZEQ::ErrorLines;

// With "abc" and "2 errors" the line reads: 1> The search for Object 'abc' has 2 errors.
std::string SearchLine(const std::string& globalId, const std::string& outcome) {
  return "1> The search for Object '" + globalId + "' has " + outcome;
}

// An entity that is neither an object nor a type fails both casts and adds nothing. For a type
// only the libraries target is handed on, whatever else the caller asked for.
void AddAssociated(const IfcRoot& root, const AssociationTargets& targets, ErrorLines* errors) {
  if (const auto* object = As<IfcObject>(&root)) ZEQ::WalkAssociations(*object, targets, errors);
  if (const auto* type = As<IfcTypeObject>(&root))
    ZEQ::WalkAssociations(*type, {.libraries = targets.libraries}, errors);
}

// The member pointer names the one target that receives a vector; the others keep their initial
// values. Its type ties Record to the family, so a mismatched pair does not compile.
template <class Record, RecordVector<Record>* AssociationTargets::*kFamily>
RecordList<Record> Associated(const IfcRoot& root, ErrorLines* errors) {
  RecordVector<Record> records;
  AssociationTargets targets;
  targets.*kFamily = &records;
  AddAssociated(root, targets, errors);
  return {records.begin(), records.end()};
}

RecordList<TPropertySetDefinition> AllDefinitions(const IfcRoot& root, ErrorLines* errors) {
  return ZEQ::WalkDefinitions(root, std::nullopt, errors);
}

// The static cast checks nothing at run time, so kKind has to be the tag that records of type
// Record carry; the walk's filter on that kind is what makes the cast valid.
template <class Record, TPropertySetDefinition::Kind kKind>
RecordList<Record> DefinitionsOfKind(const IfcRoot& root, ErrorLines* errors) {
  RecordList<Record> records;
  for (const auto& record : ZEQ::WalkDefinitions(root, kKind, errors))
    records.push_back(std::static_pointer_cast<Record>(record));
  return records;
}

// Puts the record in exactly one list. Any kind other than the two tested keeps its base type and
// goes to propertySetDefinitions.
void StoreByKind(const std::shared_ptr<TPropertySetDefinition>& record, TIfcInverses& inverses) {
  if (record->kind == TPropertySetDefinition::kElementQuantity) {
    inverses.elementQuantities.push_back(std::static_pointer_cast<TElementQuantity>(record));
  } else if (record->kind == TPropertySetDefinition::kPropertySet) {
    inverses.propertySets.push_back(std::static_pointer_cast<TPropertySet>(record));
  } else {
    inverses.propertySetDefinitions.push_back(record);
  }
}

// The order of the walks is that of the error lines: an object's definitions come last, a type's first.
TIfcInverses Inverses(const IfcRoot& root, ErrorLines* errors) {
  TIfcInverses found{root.m_GlobalId.toString()};
  // The targets are addresses inside found, so it has to stay in place until the last walk is
  // done.
  const AssociationTargets targets{&found.classifications, &found.documents, &found.libraries, &found.materials};
  const auto* object = As<IfcObject>(&root);
  if (object) {
    AddAssociated(root, targets, errors);
    ZEQ::WalkAssignments(*object, found, errors);
  }
  for (const auto& record : AllDefinitions(root, errors)) StoreByKind(record, found);
  if (!object) AddAssociated(root, targets, errors);
  return found;
}

}  // namespace

IfcRelationships::IfcRelationships() = default;

// The flag is set before the body runs, so a failed load can already leave its line.
IfcRelationships::IfcRelationships(const std::string& path, bool collectErrors) : collectErrors(collectErrors) {
  LoadFromIfcFile(path, /*force=*/false);
}

IfcRelationships::IfcRelationships(const std::shared_ptr<TIfcReader>& reader, bool collectErrors)
    : ifcFile(reader), collectErrors(collectErrors) {}

IfcRelationships::IfcRelationships(const IfcRelationships& other) { *this = other; }

IfcRelationships& IfcRelationships::operator=(const IfcRelationships& other) {
  if (this == &other) return *this;
  ifcFilename = other.ifcFilename;
  ifcFile = other.ifcFile;
  loadedPath = other.loadedPath;
  collectErrors = false;
  errors.clear();
  return *this;
}

bool IfcRelationships::LoadFromIfcFile(const std::string& path, bool force) {
  if (!force && IsSame(path)) return true;
  if (!force && ifcFile && ifcFilename.empty()) {
    AddError("Ifc Reader is exist already");
    return false;
  }
  if (!IsCorrectIfcFile(path)) return false;
  try {
    // The assignment happens only once the new reader is complete, so an exception leaves the
    // earlier one in place.
    ifcFile = std::make_shared<TIfcReader>(path);
  } catch (const std::bad_alloc&) {
    // bad_alloc derives from std::exception and has to be caught first, or running out of memory
    // would be reported as a bad file.
    throw;
  } catch (const std::exception&) {
    AddError("Ifc file loading was crashed");
    return false;
  }
  ifcFilename = ZEQ::GetFileKey(path);
  loadedPath = path;
  errors.clear();
  return true;
}

void IfcRelationships::SetIfcReader(const std::shared_ptr<TIfcReader>& reader) {
  if (ifcFile && IsSame(reader)) return;
  ifcFile = reader;
  ifcFilename.clear();
  loadedPath.clear();
  errors.clear();
}

// Others who share the reader keep it alive. loadedPath stays too, but IsSame wants an open
// reader, so loading the same path again reads the file anew.
void IfcRelationships::Close() { ifcFile.reset(); }

bool IfcRelationships::IsOpen() const { return ifcFile != nullptr; }

std::shared_ptr<TIfcReader> IfcRelationships::GetIfcFile() const { return ifcFile; }

std::string IfcRelationships::GetIfcFilename() const { return ifcFilename; }

bool IfcRelationships::IsSame(const std::string& path) const { return ifcFile && !path.empty() && path == loadedPath; }

bool IfcRelationships::IsSame(const std::shared_ptr<TIfcReader>& reader) const {
  return IsSameFile(ifcFile.get(), reader.get());
}

// An iterator to a line is valid only until the list is next cleared, which each query does first.
ErrorLines::const_iterator IfcRelationships::ErrorBegin() const { return errors.begin(); }

ErrorLines::const_iterator IfcRelationships::ErrorEnd() const { return errors.end(); }

void IfcRelationships::ClearErrors() { errors.clear(); }

void IfcRelationships::Clear() { ClearErrors(); }

void IfcRelationships::AddError(std::string line) {
  if (collectErrors) errors.push_back(std::move(line));
}

template <class Result>
Result IfcRelationships::Query(const std::string& globalId, Result (*walk)(const IfcRoot&, ErrorLines*)) {
  errors.clear();
  // Null both for a closed reader and for an unknown GlobalId; the message below tells them apart.
  const IfcRoot* root = ifcFile ? ifcFile->GetByGUid<IfcRoot>(globalId) : nullptr;
  if (!root) {
    AddError(SearchLine(globalId, ifcFile ? "error: The Element not found" : "error: The Reader not open"));
    return {};
  }
  Result result = walk(*root, collectErrors ? &errors : nullptr);
  // The count is taken before the summary goes in: three lines from the walk give "3 errors" and a
  // list of four.
  if (!errors.empty()) errors.push_front(SearchLine(globalId, std::to_string(errors.size()) + " errors"));
  return result;
}

RecordList<TMaterialSelect> IfcRelationships::GetMaterialsFor(const std::string& globalId) {
  return Query(globalId, Associated<TMaterialSelect, &AssociationTargets::materials>);
}

RecordList<TDocumentSelect> IfcRelationships::GetDocumentationsFor(const std::string& globalId) {
  return Query(globalId, Associated<TDocumentSelect, &AssociationTargets::documents>);
}

RecordList<TClassificationSelect> IfcRelationships::GetClassificationsFor(const std::string& globalId) {
  return Query(globalId, Associated<TClassificationSelect, &AssociationTargets::classifications>);
}

RecordList<TLibrarySelect> IfcRelationships::GetLibrariesFor(const std::string& globalId) {
  return Query(globalId, Associated<TLibrarySelect, &AssociationTargets::libraries>);
}

RecordList<TPropertySetDefinition> IfcRelationships::GetPropertiesFor(const std::string& globalId) {
  return Query(globalId, AllDefinitions);
}

RecordList<TElementQuantity> IfcRelationships::GetQuantitiesFor(const std::string& globalId) {
  return Query(globalId, DefinitionsOfKind<TElementQuantity, TPropertySetDefinition::kElementQuantity>);
}

RecordList<TPropertySet> IfcRelationships::GetPropertySetFor(const std::string& globalId) {
  return Query(globalId, DefinitionsOfKind<TPropertySet, TPropertySetDefinition::kPropertySet>);
}

TIfcInverses IfcRelationships::GetInversesFor(const std::string& globalId) { return Query(globalId, Inverses); }

}  // namespace ifcapi
