/*
 * Turns classifications, documents, libraries, tables and addresses into data records. The select
 * converters test the class of the item and give null if it does not fit, while the table, address
 * and document information converters begin with a record that stays empty for a null entity.
 * Texts that could not be decoded add to a count that the caller passes through by reference; only
 * the address converter writes error lines itself. Chains of classification references are
 * followed by recursion under one shared Nesting, which ends loops.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/Nesting.h"
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcAuxiliaryConverter.h"
#include "ifc/classes/IfcAddress.h"
#include "ifc/classes/IfcClassification.h"
#include "ifc/classes/IfcClassificationReference.h"
#include "ifc/classes/IfcDocumentInformation.h"
#include "ifc/classes/IfcDocumentReference.h"
#include "ifc/classes/IfcLibraryInformation.h"
#include "ifc/classes/IfcLibraryReference.h"
#include "ifc/classes/IfcTable.h"
#include "ifc/classes/IfcTableColumn.h"
#include "ifc/classes/IfcTableRow.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

// A column adds one entry to both lists, whatever it leaves unset, so equal positions in
// "ColNames" and "ColUnits" belong to the same column.
void AddColumns(TIfcObject& record, const IfcTable& table, int& errorCount) {
  for (const IfcTableColumn* column : table.m_Columns) {
    record.listAttributes["ColNames"].push_back(CheckedText(column->m_Name.toString(), errorCount));
    record.listAttributes["ColUnits"].push_back(CheckedText(UnitToString(column->m_Unit), errorCount));
  }
}

// The number runs on over the cells of all rows and does not restart with a row. Two data rows of
// three cells give "Row 0" to "Row 5", each a list with one text. Heading rows are skipped before
// counting and use up no number.
void AddCells(TIfcObject& record, const IfcTable& table, int& errorCount) {
  std::size_t cellCount = 0;
  for (const IfcTableRow* row : table.m_Rows) {
    if (row->m_IsHeading.IsTrue()) continue;
    for (const BuildingObject* cell : row->m_RowCells)
      record.listAttributes["Row " + std::to_string(cellCount++)].push_back(CheckedText(cell->toString(), errorCount));
  }
}

std::shared_ptr<TClassificationSelect> ConvertClassification(const BuildingEntity* item, Nesting& nesting,
                                                             int& errorCount) {
  if (Is<IfcClassification>(item)) {
    auto record = std::make_shared<TClassification>();
    AddTexts(*record, item, {"Source", "Edition", "EditionDate", "Name", "Description", "Location"}, errorCount);
    return record;
  }
  const auto* reference = As<IfcClassificationReference>(item);
  if (!reference) return nullptr;
  // Ask before entering, or the reference would meet itself. If A refers to B and B back to A,
  // both records are built, the second visit to A is refused, and one error is counted.
  if (!nesting.Admits(reference)) {
    ++errorCount;
    return nullptr;
  }
  // The variable is not read again, but it has to live until the return so that the reference
  // counts as entered while its source is converted.
  const auto entered = nesting.Enter(reference);
  auto record = std::make_shared<TClassificationReference>();
  AddExtRefToObject(reference, record, errorCount);
  AddTexts(*record, reference, {"Sort", "Description"}, errorCount);
  AddChild(*record, "ReferencedSource", ConvertClassification(reference->m_ReferencedSource, nesting, errorCount));
  return record;
}

// Fills a record of the wanted class with the three texts common to external references and then
// with those in `furtherNames`. It reads texts only and does not follow the reference to its
// target.
template <class Record>
std::shared_ptr<Record> ConvertReference(const IfcExternalReference* reference,
                                         std::initializer_list<const char*> furtherNames, int& errorCount) {
  auto record = std::make_shared<Record>();
  AddExtRefToObject(reference, record, errorCount);
  AddTexts(*record, reference, furtherNames, errorCount);
  return record;
}

std::string EditorsText(const IfcDocumentInformation& document, int& errorCount) {
  std::string text;
  const char* separator = "";
  // The exchange yields the empty separator once and ", " from then on, so editors A and B become
  // "A, B" with nothing to trim.
  for (const BuildingEntity* editor : document.m_Editors)
    text += std::exchange(separator, ", ") + CheckedText(ActorSelectToString(editor), errorCount);
  return text;
}

}  // namespace

void AddExtRefToObject(const IfcExternalReference* reference, const std::shared_ptr<TIfcObject>& record,
                       int& errorCount) {
  if (record) AddTexts(*record, reference, {"Location", "Identification", "Name"}, errorCount);
}

std::shared_ptr<TIfcObject> ExternalReferenceToObject(const IfcExternalReference* reference, int& errorCount) {
  return ConvertReference<TIfcObject>(reference, {}, errorCount);
}

std::shared_ptr<TIfcObject> TableToObject(const IfcTable* table, int& errorCount) {
  auto record = std::make_shared<TIfcObject>();
  if (!table) return record;
  AddTexts(*record, table, {"Name"}, errorCount);
  AddColumns(*record, *table, errorCount);
  AddCells(*record, *table, errorCount);
  return record;
}

std::shared_ptr<TIfcObject> AddressToObject(const IfcAddress* address, int depth, ErrorLines* errors) {
  auto record = std::make_shared<TIfcObject>();
  if (!address) return record;
  // The scope opens before the attributes are added and closes after them, so their lines come
  // under one that names the address. With a depth of 2 they begin with "3> " under a line with
  // "2> ".
  const ErrorScope scope(errors);
  AddAllAttributes(*record, *address, depth + 1, errors);
  scope.Close(depth, NamedById("IfcAddress", *address));
  return record;
}

std::shared_ptr<TClassificationSelect> ClassificationSelectToObject(const BuildingEntity* item, int& errorCount) {
  // A new Nesting for each call limits the loop check and the bounds to one chain; a reference
  // shared by two relationships is converted both times.
  Nesting nesting;
  return ConvertClassification(item, nesting, errorCount);
}

std::shared_ptr<TDocumentSelect> DocumentSelectToObject(const BuildingEntity* item, int& errorCount) {
  const auto* reference = As<IfcDocumentReference>(item);
  if (reference && reference->m_Location)
    return ConvertReference<TDocumentReference>(reference, {"Description"}, errorCount);
  // For a reference without a location its own texts are dropped and the document's are used. Null
  // remains if it refers to no document, or if the item is neither of the two classes.
  const auto* document = reference ? reference->m_ReferencedDocument : As<IfcDocumentInformation>(item);
  return document ? DocumentInfoToObject(document, errorCount) : nullptr;
}

std::shared_ptr<TDocumentInformation> DocumentInfoToObject(const IfcDocumentInformation* document, int& errorCount) {
  auto record = std::make_shared<TDocumentInformation>();
  if (!document) return record;
  AddTexts(*record, document,
           {"Identification", "Name", "Description", "Location", "Purpose", "IntendedUse", "Scope", "Revision",
            "CreationTime", "LastRevisionTime", "ElectronicFormat", "ValidFrom", "ValidUntil", "Confidentiality",
            "Status", "DocumentOwner"},
           errorCount);
  // The test keeps a document without editors from getting an empty "Editors" key.
  if (!document->m_Editors.empty()) record->AddAttribute("Editors", EditorsText(*document, errorCount));
  for (const IfcDocumentReference* reference : document->m_HasDocumentReferences) {
    // A reference without a location would only stand for this same document, so it is left out.
    // The others cannot lead back here, since ConvertReference does not follow them. They lack the
    // "Description" that DocumentSelectToObject adds.
    if (reference->m_Location)
      AddChild(*record, "DocumentReferences", ConvertReference<TDocumentReference>(reference, {}, errorCount));
  }
  return record;
}

std::shared_ptr<TLibrarySelect> LibrarySelectToObject(const BuildingEntity* item, int& errorCount) {
  const auto* reference = As<IfcLibraryReference>(item);
  if (reference && reference->m_Location)
    return ConvertReference<TLibraryReference>(reference, {"Description", "Language"}, errorCount);
  // The same choice as for documents: the location decides between the reference itself and the
  // library behind it.
  const auto* library = reference ? reference->m_ReferencedLibrary : As<IfcLibraryInformation>(item);
  return library ? LibraryInfoToObject(library, errorCount) : nullptr;
}

std::shared_ptr<TLibraryInformation> LibraryInfoToObject(const IfcLibraryInformation* library, int& errorCount) {
  auto record = std::make_shared<TLibraryInformation>();
  AddTexts(*record, library, {"Name", "Version", "Publisher", "VersionDate", "Location", "Description"}, errorCount);
  return record;
}

}  // namespace ZEQ
