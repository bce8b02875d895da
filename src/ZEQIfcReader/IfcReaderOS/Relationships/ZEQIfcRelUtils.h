#pragma once

#include <span>
#include <string_view>

#include "ZEQIfcReader/IfcReaderOS/Relationships/DataObjects.h"
#include "ifc/Entity.h"

// IFC entities as data objects. Every call builds new records, and an unset attribute leaves no key.
//
// Any pointer may be null. A converter that chooses by class then gives null, as for a class that it does not know;
// the others give an empty record.
//
// Two things count as conversion errors, and neither stops a conversion: a text with a character that could not be
// decoded (it is stored with U+FFFD in that place), and a nested entity that is left out because it contains itself or
// lies beyond the bounds on depth and size. A converter either adds them to `errorCount`, or appends lines to `errors`
// that begin with their depth, as "3> ", under a line of its own `depth` that names the entity.
namespace ZEQ {

using ErrorLines = std::list<std::string>;

// Adds "Location", "Identification" and "Name".
void AddExtRefToObject(const IfcExternalReference* reference, const std::shared_ptr<ifcapi::TIfcObject>& record,
                       int& errorCount);
std::shared_ptr<ifcapi::TIfcObject> ExternalReferenceToObject(const IfcExternalReference* reference, int& errorCount);
// The lists "ColNames" and "ColUnits", and a list "Row n" for each single cell outside the headings, counted from 0.
std::shared_ptr<ifcapi::TIfcObject> TableToObject(const IfcTable* table, int& errorCount);
std::shared_ptr<ifcapi::TIfcObject> AddressToObject(const IfcAddress* address, int depth, ErrorLines* errors);

// For a member of IfcClassificationSelect or IfcClassificationReferenceSelect.
std::shared_ptr<ifcapi::TClassificationSelect> ClassificationSelectToObject(const BuildingEntity* item,
                                                                            int& errorCount);
// A reference without a location stands for the document that it refers to.
std::shared_ptr<ifcapi::TDocumentSelect> DocumentSelectToObject(const BuildingEntity* item, int& errorCount);
std::shared_ptr<ifcapi::TDocumentInformation> DocumentInfoToObject(const IfcDocumentInformation* document,
                                                                   int& errorCount);
// A reference without a location stands for the library that it refers to.
std::shared_ptr<ifcapi::TLibrarySelect> LibrarySelectToObject(const BuildingEntity* item, int& errorCount);
std::shared_ptr<ifcapi::TLibraryInformation> LibraryInfoToObject(const IfcLibraryInformation* library, int& errorCount);

std::shared_ptr<ifcapi::TMaterial> MaterialToObject(const IfcMaterial* material, int& errorCount);
std::shared_ptr<ifcapi::TMaterialList> MaterialListToObject(const IfcMaterialList* list, int& errorCount);
std::shared_ptr<ifcapi::TMaterialLayer> MaterialLayerToObject(const IfcMaterialLayer* layer, int& errorCount);
std::shared_ptr<ifcapi::TMaterialLayerSet> MaterialLayerSetToObject(const IfcMaterialLayerSet* set, int& errorCount);
std::shared_ptr<ifcapi::TMaterialLayerSetUsage> MaterialLayerSetUsageToObject(const IfcMaterialLayerSetUsage* usage,
                                                                              int& errorCount);
std::shared_ptr<ifcapi::TMaterialConstituent> MaterialConstituentToObject(const IfcMaterialConstituent* constituent,
                                                                          int depth, ErrorLines* errors);
std::shared_ptr<ifcapi::TMaterialConstituentSet> MaterialConstituentSetToObject(const IfcMaterialConstituentSet* set,
                                                                                ErrorLines* errors);
// The profile definition is given only by its STEP id, as is the composite profile of a set.
std::shared_ptr<ifcapi::TMaterialProfile> MaterialProfileToObject(const IfcMaterialProfile* profile, int depth,
                                                                  ErrorLines* errors);
std::shared_ptr<ifcapi::TMaterialProfileSet> MaterialProfileSetToObject(const IfcMaterialProfileSet* set, int depth,
                                                                        ErrorLines* errors);
std::shared_ptr<ifcapi::TMaterialProfileSetUsage> MaterialProfileSetUsageToObject(
    const IfcMaterialProfileSetUsage* usage, ErrorLines* errors);
std::shared_ptr<ifcapi::TMaterialProfileSetUsageTapering> MaterialProfileSetUsageTaperingToObject(
    const IfcMaterialProfileSetUsageTapering* usage, ErrorLines* errors);
std::shared_ptr<ifcapi::TMaterialSelect> MaterialSelectToObject(const BuildingEntity* item, ErrorLines* errors);
// Knows only materials and plain layers.
std::shared_ptr<ifcapi::TIfcObject> ObjectReferenceSelectToObject(const BuildingEntity* item, int depth,
                                                                  ErrorLines* errors);

// With its members and with the children "Classifications", "Documents" and "Libraries".
std::shared_ptr<ifcapi::TPropertySetDefinition> PropertiesToObject(const IfcPropertySetDefinition* definition,
                                                                   ErrorLines* errors);

// `set` lists the property, or a complex property around it, and leads to the templates.
std::shared_ptr<ifcapi::TProperty> PropertyTypeToObject(const IfcProperty* property, const IfcPropertySet* set,
                                                        int depth, ErrorLines* errors);
// Appends to the children "HasProperties".
void AddPropertiesToObject(std::span<const IfcProperty* const> properties, const IfcPropertySet* set,
                           const std::shared_ptr<ifcapi::TIfcObject>& parent, int depth, ErrorLines* errors);
// Adds the measure types and units of the first simple template with the property's name and kind, if there is one.
bool AddTemplateToProperty(std::span<const IfcPropertyTemplate* const> templates, const IfcProperty* property,
                           const std::shared_ptr<ifcapi::TProperty>& record, int& errorCount);
std::shared_ptr<ifcapi::TPropertyEnumeration> PropertyEnumerationToObject(const IfcPropertyEnumeration* enumeration,
                                                                          int& errorCount);

// Never null. `owner` lists the quantity, or a complex quantity around it, and leads to the templates.
std::shared_ptr<ifcapi::TQuantity> QuantityTypeToObject(const IfcPhysicalQuantity* quantity,
                                                        const IfcElementQuantity* owner, int depth, ErrorLines* errors);
// Appends to the children "Quantities" or, without `asQuantities`, "HasQuantities".
void AddQuantiesToObject(std::span<const IfcPhysicalQuantity* const> quantities, const IfcElementQuantity* owner,
                         const std::shared_ptr<ifcapi::TIfcObject>& parent, bool asQuantities, int depth,
                         ErrorLines* errors);
// Adds as "Formula" the expression of the first simple quantity template of that name that has one, if any does.
bool AddTemplateToQuantity(std::span<const IfcPropertyTemplate* const> templates, std::string_view name,
                           const std::shared_ptr<ifcapi::TQuantity>& record, int& errorCount);

std::shared_ptr<ifcapi::TIfcObject> SecReinforPropertyToObject(const IfcSectionReinforcementProperties* section,
                                                               ErrorLines* errors);
std::shared_ptr<ifcapi::TIfcObject> ReinforBarPropertyToObject(const IfcReinforcementBarProperties* bar,
                                                               ErrorLines* errors);

// Never null. For a member of IfcProcessSelect.
std::shared_ptr<ifcapi::TProcess> ProcessToObject(const BuildingEntity* process, ErrorLines* errors);
std::shared_ptr<ifcapi::TGroup> GroupToObject(const IfcGroup* group, ErrorLines* errors);

}  // namespace ZEQ
