#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

// IFC entities as trees of UTF-8 texts, which outlive their model. The keys are the schema's attribute names.
//
// Within a family, `kind` tells which record stands behind a pointer, so a static cast is safe. Nothing is virtual:
// create a record with `std::make_shared` of its own type.
namespace ifcapi {

struct TIfcObject {
  // The first value of a name stays.
  void AddAttribute(const std::string& name, const std::string& value);

  std::map<std::string, std::string> attributes;
  std::map<std::string, std::list<std::string>> listAttributes;
  std::map<std::string, std::list<std::shared_ptr<TIfcObject>>> children;
};

template <class Record>
using RecordList = std::list<std::shared_ptr<Record>>;
template <class Record>
using RecordVector = std::vector<std::shared_ptr<Record>>;

struct TClassificationSelect : TIfcObject {
  enum Kind { kClassification, kReference };
  int kind = kClassification;
};
struct TClassification : TClassificationSelect {};
struct TClassificationReference : TClassificationSelect {
  TClassificationReference() { kind = kReference; }
};

struct TDocumentSelect : TIfcObject {
  enum Kind { kInformation, kReference };
  int kind = kInformation;
};
struct TDocumentInformation : TDocumentSelect {};
struct TDocumentReference : TDocumentSelect {
  TDocumentReference() { kind = kReference; }
};

struct TLibrarySelect : TIfcObject {
  enum Kind { kInformation, kReference };
  int kind = kInformation;
};
struct TLibraryInformation : TLibrarySelect {};
struct TLibraryReference : TLibrarySelect {
  TLibraryReference() { kind = kReference; }
};

struct TMaterialSelect : TIfcObject {
  enum Kind {
    kMaterial,
    kProfile,
    kProfileSet,
    kConstituent,
    kConstituentSet,
    kProfileSetUsage,
    kProfileSetUsageTapering,
    kList,
    kLayer,
    kLayerSet,
    kLayerSetUsage
  };
  int kind = kMaterial;
};
struct TMaterial : TMaterialSelect {};
struct TMaterialProfile : TMaterialSelect {
  TMaterialProfile() { kind = kProfile; }
};
struct TMaterialProfileSet : TMaterialSelect {
  TMaterialProfileSet() { kind = kProfileSet; }
};
struct TMaterialConstituent : TMaterialSelect {
  TMaterialConstituent() { kind = kConstituent; }
};
struct TMaterialConstituentSet : TMaterialSelect {
  TMaterialConstituentSet() { kind = kConstituentSet; }
};
struct TMaterialProfileSetUsage : TMaterialSelect {
  TMaterialProfileSetUsage() { kind = kProfileSetUsage; }
};
struct TMaterialProfileSetUsageTapering : TMaterialSelect {
  TMaterialProfileSetUsageTapering() { kind = kProfileSetUsageTapering; }
};
struct TMaterialList : TMaterialSelect {
  TMaterialList() { kind = kList; }
};
struct TMaterialLayer : TMaterialSelect {
  TMaterialLayer() { kind = kLayer; }
};
struct TMaterialLayerSet : TMaterialSelect {
  TMaterialLayerSet() { kind = kLayerSet; }
};
struct TMaterialLayerSetUsage : TMaterialSelect {
  TMaterialLayerSetUsage() { kind = kLayerSetUsage; }
};

struct TProcess : TIfcObject {
  int kind = 0;
};
struct TGroup : TIfcObject {
  int kind = 0;
};

// Only element quantities and property sets have a record type of their own.
struct TPropertySetDefinition : TIfcObject {
  enum Kind {
    kDoorLining,
    kDoorPanel,
    kElementQuantity,
    kPermeableCovering,
    kPropertySet,
    kReinforcementDefinition,
    kWindowLining,
    kWindowPanel
  };
  int kind = kDoorLining;
};
struct TElementQuantity : TPropertySetDefinition {
  TElementQuantity() { kind = kElementQuantity; }
};
struct TPropertySet : TPropertySetDefinition {
  TPropertySet() { kind = kPropertySet; }
};

struct TProperty : TIfcObject {
  enum Kind {
    kComplex,
    kSimple,
    kBoundedValue,
    kEnumeratedValue,
    kListValue,
    kReferenceValue,
    kSingleValue,
    kTableValue
  };
  int kind = kSimple;
};
struct TPropertyEnumeration : TIfcObject {};

struct TQuantity : TIfcObject {
  enum Kind { kComplex, kSimple, kArea, kCount, kLength, kTime, kVolume, kWeight };
  int kind = kSimple;
};

// Everything that is related to one entity.
struct TIfcInverses {
  std::string globalId;  // Empty when no entity has it.
  RecordVector<TDocumentSelect> documents;
  RecordVector<TClassificationSelect> classifications;
  RecordVector<TLibrarySelect> libraries;
  RecordVector<TGroup> groups;
  RecordVector<TProcess> processes;
  RecordVector<TMaterialSelect> materials;
  RecordVector<TElementQuantity> elementQuantities;
  RecordVector<TPropertySet> propertySets;
  RecordVector<TPropertySetDefinition> propertySetDefinitions;  // Those of every other kind.
};

}  // namespace ifcapi
