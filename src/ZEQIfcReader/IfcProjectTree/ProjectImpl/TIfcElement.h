#pragma once

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/RecordHandle.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElemImpl.h"

namespace ifcapi {

// An element of the project tree.
class TIfcElement final : public RecordHandle<TIfcElemImpl> {
 public:
  TIfcElement() = default;
  explicit TIfcElement(std::unique_ptr<TIfcElemImpl> record) : RecordHandle(std::move(record)) {}
  // Takes ownership.
  explicit TIfcElement(TIfcElemImpl* record) : TIfcElement(std::unique_ptr<TIfcElemImpl>(record)) {}
  TIfcElement(const TIfcElement&) = default;
  TIfcElement& operator=(const TIfcElement&) = default;
  // A record taken from the handle of a tree makes its texts, since the tree can no longer make them before it lets
  // the model go. The source is left empty with number 0.
  TIfcElement(TIfcElement&& other);
  TIfcElement& operator=(TIfcElement&& other);
  ~TIfcElement() = default;

  int number() const { return m_number; }

  // The attribute "tag" without its first and last character, or else the GlobalId.
  std::string uniqId() const;
  // The STEP number, or else the GlobalId.
  std::string uniqId2() const;
  std::string firstRepresentationTypeName() const;

  bool IsUniq() const { return record().IsUniq; }
  bool IsConnectionRealization() const { return record().IsConnectionRealization; }
  bool HasPorts() const { return record().HasPorts; }
  bool HasStructuralMember() const { return record().HasStructuralMember; }

  bool IsOpenning() const { return IfcType::IsEqualTypeWithParentTo(ifcType(), IfcType::IfcOpeningElement); }
  bool IsCovering() const { return ifcType() == IfcType::IfcCovering; }
  bool IsProjection() const { return ifcType() == IfcType::IfcProjectionElement; }

  bool HasOpennings() const { return !GetOpennings().empty(); }
  bool HasProjections() const { return !GetProjections().empty(); }
  bool IsDecomposedBy() const { return !GetDecomposedBy().empty(); }
  const ElementLinks& GetOpennings() const { return record().Links().Opennings; }
  const ElementLinks& GetProjections() const { return record().Links().Projections; }
  const ElementLinks& GetDecomposedBy() const { return record().Links().DecomposedBy; }
  const ElementLink& Decomposes() const { return record().Decomposes; }
  const ProjectNode* ContainedInStructure() const { return record().ContainedInStructure; }

  // These links are empty until the tree has loaded its inverse relationships.
  bool HasCoverings() const { return !GetCoverings().empty(); }
  bool IsConnectedTo() const { return !ConnectedTo().empty(); }
  bool IsConnectedFrom() const { return !ConnectedFrom().empty(); }
  bool InterferesElements() const { return !GetInterferes().empty(); }
  bool IsInterferedByElements() const { return !GetInterferedBy().empty(); }
  const ElementLinks& GetCoverings() const { return record().Links().Coverings; }
  const ElementLinks& ConnectedTo() const { return record().Links().ConnectedTo; }
  const ElementLinks& ConnectedFrom() const { return record().Links().ConnectedFrom; }
  const ElementLinks& GetInterferes() const { return record().Links().Interferes; }
  const ElementLinks& GetInterferedBy() const { return record().Links().InterferedBy; }
  const ElementLink& FillsVoids() const { return record().Links().FillsVoids; }
  const NodeLinks& ReferencedInStructures() const { return record().Links().ReferencedInStructures; }
  const NodeLinks& ProvidesBoundaries() const { return record().Links().ProvidesBoundaries; }

 private:
  int m_number = 0;
};

}  // namespace ifcapi
