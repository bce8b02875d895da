/*
 * Turns IFC material definitions into records, with nested materials, layers, constituents and
 * profiles as child records. Converters that take `errorCount` add up the undecoded texts of their
 * whole subtree, and `Reported` turns the sum into one line. Those that take both an entity and
 * the error list mostly go through `ConvertWithParts`, which puts one heading over the lines of
 * the parts and attributes. `MaterialSelectToObject` chooses between the two kinds by the class of
 * the entity.
 */
#include "ZEQIfcReader/IfcReaderOS/Relationships/RecordWriting.h"
#include "ifc/classes/IfcCompositeProfileDef.h"
#include "ifc/classes/IfcMaterial.h"
#include "ifc/classes/IfcMaterialConstituent.h"
#include "ifc/classes/IfcMaterialConstituentSet.h"
#include "ifc/classes/IfcMaterialLayer.h"
#include "ifc/classes/IfcMaterialLayerSet.h"
#include "ifc/classes/IfcMaterialLayerSetUsage.h"
#include "ifc/classes/IfcMaterialList.h"
#include "ifc/classes/IfcMaterialProfile.h"
#include "ifc/classes/IfcMaterialProfileSet.h"
#include "ifc/classes/IfcMaterialProfileSetUsageTapering.h"

namespace ZEQ {

using namespace ifcapi;

namespace {

// Runs a converter that only counts, and turns its count into a line.
template <class Record, class Entity>
std::shared_ptr<Record> Reported(std::shared_ptr<Record> (*convert)(const Entity*, int&), const Entity* entity,
                                 int depth, ErrorLines* errors) {
  // The entity must not be null: its id is read for the line's subject even when the count stays
  // 0. The class name comes from the template argument, so a subtype is reported under the class
  // that the caller asked for.
  int count = 0;
  auto record = convert(entity, count);
  ReportCount(errors, depth, NamedById(ifc::InfoOf(ifc::kTypeOf<Entity>).name, *entity), count);
  return record;
}

// A record of all the entity's attributes and of what `addParts(record)` adds, with a heading over their lines.
template <class Record, class Entity>
std::shared_ptr<Record> ConvertWithParts(const Entity* entity, int depth, ErrorLines* errors, const auto& addParts) {
  auto record = std::make_shared<Record>();
  // Because a null entity returns here, `addParts` does not run for it, and the callbacks below
  // may dereference their entity without a check of their own.
  if (!entity) return record;
  // Must exist before the parts are converted, or their lines would count as earlier ones and stay
  // outside the heading.
  const ErrorScope scope(errors);
  addParts(*record);
  // Comes after the parts, so a value that `convertProperties` stores replaces one that a part has
  // set under the same name.
  AddAllAttributes(*record, *entity, depth + 1, errors);
  scope.Close(depth, NamedById(ifc::InfoOf(ifc::kTypeOf<Entity>).name, *entity));
  return record;
}

void AddMaterial(TIfcObject& record, const IfcMaterial* material, int depth, ErrorLines* errors) {
  // `MaterialToObject` makes an empty record for null, so without this check an entity that has no
  // material would seem to have an empty one.
  if (material) AddChild(record, "Material", Reported(MaterialToObject, material, depth, errors));
}

void AddStepId(TIfcObject& record, const char* name, const BuildingEntity* entity) {
  // The entity is only referred to, not converted: the record holds its id as text, such as "45".
  if (entity) record.AddAttribute(name, std::to_string(entity->id()));
}

void AddCardinalPoint(TIfcObject& record, const char* name, IfcCardinalPointReference point) {
  if (point) record.AddAttribute(name, std::to_string(*point));
}

void AddProfileSet(TIfcObject& record, const char* name, const IfcMaterialProfileSet* set, ErrorLines* errors) {
  // One level below the usage. For a usage at depth 2, the set reports at 3, its profiles at 4 and
  // their materials at 5.
  if (set) AddChild(record, name, MaterialProfileSetToObject(set, kRelatedItemDepth + 1, errors));
}

void AddUsageParts(TIfcObject& record, const IfcMaterialProfileSetUsage& usage, ErrorLines* errors) {
  AddProfileSet(record, "ForProfileSet", usage.m_ForProfileSet, errors);
  AddCardinalPoint(record, "CardinalPoint", usage.m_CardinalPoint);
}

}  // namespace

std::shared_ptr<TMaterial> MaterialToObject(const IfcMaterial* material, int& errorCount) {
  auto record = std::make_shared<TMaterial>();
  // Null gives an empty record and not a null pointer, so a null entry in a material list still
  // takes its place among the children.
  if (!material) return record;
  AddTexts(*record, material, {"Name", "Description", "Category"}, errorCount);
  // Reduced to whether there is a representation at all; the representations themselves are not
  // converted.
  record->AddAttribute("HasRepresentation", material->m_HasRepresentation.empty() ? "no" : "yes");
  return record;
}

std::shared_ptr<TMaterialList> MaterialListToObject(const IfcMaterialList* list, int& errorCount) {
  auto record = std::make_shared<TMaterialList>();
  if (!list) return record;
  // One count runs through the whole list. Materials with 1, 0 and 2 undecoded texts end up as a
  // single line with 3 conversion errors that names the list and not the material.
  for (const IfcMaterial* material : list->m_Materials)
    AddChild(*record, "Materials", MaterialToObject(material, errorCount));
  return record;
}

std::shared_ptr<TMaterialLayer> MaterialLayerToObject(const IfcMaterialLayer* layer, int& errorCount) {
  auto record = std::make_shared<TMaterialLayer>();
  if (!layer) return record;
  AddTexts(*record, layer, {"LayerThickness", "IsVentilated", "Name", "Description", "Category", "Priority"},
           errorCount);
  // The material of a layer is optional in IFC. The check keeps a layer without one from getting
  // an empty "Material" child.
  if (layer->m_Material) AddChild(*record, "Material", MaterialToObject(layer->m_Material, errorCount));
  return record;
}

std::shared_ptr<TMaterialLayerSet> MaterialLayerSetToObject(const IfcMaterialLayerSet* set, int& errorCount) {
  auto record = std::make_shared<TMaterialLayerSet>();
  if (!set) return record;
  AddTexts(*record, set, {"Description", "LayerSetName"}, errorCount);
  // IFC lists the layers in the order in which they are stacked, so the children have to keep the
  // order of the set.
  for (const IfcMaterialLayer* layer : set->m_MaterialLayers)
    AddChild(*record, "MaterialLayers", MaterialLayerToObject(layer, errorCount));
  return record;
}

std::shared_ptr<TMaterialLayerSetUsage> MaterialLayerSetUsageToObject(const IfcMaterialLayerSetUsage* usage,
                                                                      int& errorCount) {
  auto record = std::make_shared<TMaterialLayerSetUsage>();
  if (!usage) return record;
  AddTexts(*record, usage, {"DirectionSense", "LayerSetDirection", "OffsetFromReferenceLine", "ReferenceExtent"},
           errorCount);
  // The same count goes down through the set, its layers and their materials, so the line about
  // the usage covers them all.
  if (usage->m_ForLayerSet)
    AddChild(*record, "ForLayerSet", MaterialLayerSetToObject(usage->m_ForLayerSet, errorCount));
  return record;
}

std::shared_ptr<TMaterialConstituent> MaterialConstituentToObject(const IfcMaterialConstituent* constituent, int depth,
                                                                  ErrorLines* errors) {
  return ConvertWithParts<TMaterialConstituent>(constituent, depth, errors, [&](TIfcObject& record) {
    AddMaterial(record, constituent->m_Material, depth + 1, errors);
  });
}

std::shared_ptr<TMaterialConstituentSet> MaterialConstituentSetToObject(const IfcMaterialConstituentSet* set,
                                                                        ErrorLines* errors) {
  return ConvertWithParts<TMaterialConstituentSet>(set, kRelatedItemDepth, errors, [&](TIfcObject& record) {
    // Each constituent opens its own scope at depth 3 inside the set's scope at depth 2. The inner
    // headings are in the list by the time the set closes, so the set's heading goes in above
    // them.
    for (const IfcMaterialConstituent* constituent : set->m_MaterialConstituents)
      AddChild(record, "MaterialConstituents", MaterialConstituentToObject(constituent, kRelatedItemDepth + 1, errors));
  });
}

std::shared_ptr<TMaterialProfile> MaterialProfileToObject(const IfcMaterialProfile* profile, int depth,
                                                          ErrorLines* errors) {
  return ConvertWithParts<TMaterialProfile>(profile, depth, errors, [&](TIfcObject& record) {
    AddMaterial(record, profile->m_Material, depth + 1, errors);
    AddStepId(record, "Profile", profile->m_Profile);
  });
}

std::shared_ptr<TMaterialProfileSet> MaterialProfileSetToObject(const IfcMaterialProfileSet* set, int depth,
                                                                ErrorLines* errors) {
  return ConvertWithParts<TMaterialProfileSet>(set, depth, errors, [&](TIfcObject& record) {
    for (const IfcMaterialProfile* profile : set->m_MaterialProfiles)
      AddChild(record, "MaterialProfiles", MaterialProfileToObject(profile, depth + 1, errors));
    AddStepId(record, "CompositeProfile", set->m_CompositeProfile);
  });
}

std::shared_ptr<TMaterialProfileSetUsage> MaterialProfileSetUsageToObject(const IfcMaterialProfileSetUsage* usage,
                                                                          ErrorLines* errors) {
  // `usage` is dereferenced only inside the callback, which is not reached when it is null.
  return ConvertWithParts<TMaterialProfileSetUsage>(usage, kRelatedItemDepth, errors,
                                                    [&](TIfcObject& record) { AddUsageParts(record, *usage, errors); });
}

std::shared_ptr<TMaterialProfileSetUsageTapering> MaterialProfileSetUsageTaperingToObject(
    const IfcMaterialProfileSetUsageTapering* usage, ErrorLines* errors) {
  return ConvertWithParts<TMaterialProfileSetUsageTapering>(usage, kRelatedItemDepth, errors, [&](TIfcObject& record) {
    AddUsageParts(record, *usage, errors);
    // Converted apart from "ForProfileSet". If both refer to the same set, it is converted twice
    // and its error lines appear under both.
    AddProfileSet(record, "ForProfileEndSet", usage->m_ForProfileEndSet, errors);
    AddCardinalPoint(record, "CardinalEndPoint", usage->m_CardinalEndPoint);
  });
}

// A subtype takes the row of its class: a layer or a profile with offsets is still the material that the object shows.
std::shared_ptr<TMaterialSelect> MaterialSelectToObject(const BuildingEntity* item, ErrorLines* errors) {
  constexpr int kDepth = kRelatedItemDepth;
  if (const auto* material = As<IfcMaterial>(item)) return Reported(MaterialToObject, material, kDepth, errors);
  if (const auto* list = As<IfcMaterialList>(item)) return Reported(MaterialListToObject, list, kDepth, errors);
  if (const auto* layer = As<IfcMaterialLayer>(item)) return Reported(MaterialLayerToObject, layer, kDepth, errors);
  if (const auto* set = As<IfcMaterialLayerSet>(item)) return Reported(MaterialLayerSetToObject, set, kDepth, errors);
  if (const auto* usage = As<IfcMaterialLayerSetUsage>(item))
    return Reported(MaterialLayerSetUsageToObject, usage, kDepth, errors);
  if (const auto* constituent = As<IfcMaterialConstituent>(item))
    return MaterialConstituentToObject(constituent, kDepth, errors);
  if (const auto* set = As<IfcMaterialConstituentSet>(item)) return MaterialConstituentSetToObject(set, errors);
  if (const auto* profile = As<IfcMaterialProfile>(item)) return MaterialProfileToObject(profile, kDepth, errors);
  if (const auto* set = As<IfcMaterialProfileSet>(item)) return MaterialProfileSetToObject(set, kDepth, errors);
  // Has to be tested before `IfcMaterialProfileSetUsage`, its base class. The other way round, a
  // tapering usage would match there and lose its end profile set and end cardinal point.
  if (const auto* usage = As<IfcMaterialProfileSetUsageTapering>(item))
    return MaterialProfileSetUsageTaperingToObject(usage, errors);
  if (const auto* usage = As<IfcMaterialProfileSetUsage>(item)) return MaterialProfileSetUsageToObject(usage, errors);
  // A class that none of the rows takes gives null, which `AddChild` ignores.
  return nullptr;
}

std::shared_ptr<TIfcObject> ObjectReferenceSelectToObject(const BuildingEntity* item, int depth, ErrorLines* errors) {
  if (const auto* material = As<IfcMaterial>(item)) return Reported(MaterialToObject, material, depth, errors);
  // Stricter than `MaterialSelectToObject`: a subtype of the layer, such as one with offsets,
  // gives null here.
  if (!IsExactly<IfcMaterialLayer>(item)) return nullptr;
  return Reported(MaterialLayerToObject, As<IfcMaterialLayer>(item), depth, errors);
}

}  // namespace ZEQ
