#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/RecordHandle.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructImpl.h"

namespace ifcapi {

// What the geometry code needs of a spatial structure.
class TIfcStructureInterface {
 public:
  virtual bool HasRepresentation() const = 0;
  virtual bool HasTypeRepresentation() const = 0;
  virtual ZEQ::IfcTypes::Enum ifcType() const = 0;
  virtual const std::string& globalId() const = 0;
  virtual RepresentationIterator RepresentationBegin() const = 0;
  virtual RepresentationIterator RepresentationEnd() const = 0;
  virtual std::size_t RepresentationCount() const = 0;

 protected:
  TIfcStructureInterface() = default;
  TIfcStructureInterface(const TIfcStructureInterface&) = default;
  TIfcStructureInterface& operator=(const TIfcStructureInterface&) = default;
  ~TIfcStructureInterface() = default;
};

// A project, site, building, storey, space, grid or other node of the project tree.
class TIfcStructure final : public RecordHandle<TIfcStructImpl, TIfcStructureInterface> {
 public:
  TIfcStructure() = default;
  explicit TIfcStructure(std::unique_ptr<TIfcStructImpl> record) : RecordHandle(std::move(record)) {}
  // Takes ownership.
  explicit TIfcStructure(TIfcStructImpl* record) : TIfcStructure(std::unique_ptr<TIfcStructImpl>(record)) {}

  bool IsValid() const { return heldRecord() != nullptr; }
  bool IsProject() const { return ifcType() == IfcType::IfcProject; }
  bool IsSite() const { return ifcType() == IfcType::IfcSite; }
  bool IsSpace() const { return ifcType() == IfcType::IfcSpace; }
  bool IsBuildingStorey() const { return ifcType() == IfcType::IfcBuildingStorey; }
  bool IsBuilding() const { return ifcType() == IfcType::IfcBuilding; }

  bool HasContainsElements() const { return !ContainsElements().empty(); }
  bool HasReferencesElements() const { return !ReferencesElements().empty(); }
  bool HasCoverings() const { return !GetCoverings().empty(); }
  bool BoundedBy() const { return !GetBoundary().empty(); }

  const ElementLinks& ContainsElements() const { return record().ContainsElements; }
  const ElementLinks& ReferencesElements() const { return record().ReferencesElements; }
  const ElementLinks& GetCoverings() const { return record().Coverings; }
  const ElementLinks& GetBoundary() const { return record().Boundary; }

  // Changes the record, not the handle; an empty handle stays empty.
  void AddAttribute(const std::string& name, const std::string& value) const {
    if (IsValid()) heldRecord()->AddAttribute(name, value);
  }
};

}  // namespace ifcapi
