#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "Qostra/Parser/DriverRecords.h"
#include "Qostra/Parser/ObjectComparison.h"
#include "Qostra/Parser/Progress.h"

namespace Qostra {

class IfcObjects;
class IfcParserImpl;
class TessellationStage;

using ChildrenByParent = std::map<std::string_view, std::vector<const IfcStructure*>>;

// Collects the elements of the structure and of all structures below it, except those visited before.
void find_all_modified_children(const IfcStructure& structure, const ChildrenByParent& childrenByParent,
                                std::set<std::string>& elementIds, std::set<const IfcStructure*>& visited);

// Sends the parser's storages what turns the old file into the new one. It uses up the records of both.
class DiffJob {
 public:
  // The new file must have a tree.
  DiffJob(const IfcParserImpl& parser, IfcObjects& oldFile, IfcObjects& newFile, Progress progress);

  void Run();

 private:
  void CompareStructures();
  bool IsStructureUnchanged(const IfcStructure& record);
  void FindElementsOfChangedStructures();
  void RemoveOldStructures();
  void TessellateStructures(TessellationStage& stage);
  void SendStructures(TessellationStage& stage);

  void SendElements(TessellationStage& stage);
  bool IsElementUnchanged(const FoundElement& oldRecord, const IfcElement& record);
  void SendElement(IfcElement& record, const FoundElement* oldRecord, TessellationStage& stage);
  void RemoveElements(const ElementMap& records) const;

  void RemoveSolidsOf(const IfcStructure& oldRecord) const;
  void RemoveSolids(const std::string& globalId) const;
  void SendFileData() const;

  const IfcParserImpl& m_parser;
  IfcObjects& m_old;
  IfcObjects& m_new;
  Progress m_progress;
  ObjectComparison m_comparison;
  std::vector<IfcStructure*> m_addedStructures;
  std::vector<IfcStructure*> m_changedStructures;
  std::set<std::string> m_elementsOfChangedStructures;
};

}  // namespace Qostra
