#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcElement.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcGeomReprContext.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcStructure.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcUnit.h"
#include "ifc/Forward.h"

namespace ifcapi {

class TIfcReader;

// The first element of each GlobalId. The keys view the GlobalIds of those elements' records.
using ElementIndex = std::unordered_map<std::string_view, std::shared_ptr<TIfcElement>>;

// One loaded IFC file: its spatial structures as a tree below the project, its elements, units and contexts.
// All of these stay usable after the reader has been released. An element that a caller holds outlives the tree with
// its texts, but without its IFC entity and its links to the tree's structures.
class IfcProjectTree {
 public:
  using StructureIterator = UnboundedTree::PreOrderIterator<const ProjectNode>;
  using ChildIterator = UnboundedTree::SiblingIterator<const ProjectNode>;

  IfcProjectTree() = default;
  // Loads the file and releases its reader.
  IfcProjectTree(const std::string& path, bool logErrors);
  // Loads from an open reader and keeps it.
  IfcProjectTree(const std::shared_ptr<TIfcReader>& reader, bool logErrors);
  // A deep copy that shares the reader and the unit records. Its elements have no IFC entities behind them.
  IfcProjectTree(const IfcProjectTree& other);
  IfcProjectTree& operator=(const IfcProjectTree& other);
  ~IfcProjectTree();

  // True when the tree was built, or when it is open on that very path and `force` is not set.
  // Throws what the reader throws, and then leaves the tree as it was.
  bool LoadFromIfcFile(const std::string& path, bool loadInverses, bool force, bool releaseReader);
  // Does nothing when the tree is already built and holds a reader of the same file.
  void LoadFromIfcFile(const std::shared_ptr<TIfcReader>& reader, bool loadInverses, bool releaseReader);

  // For an open file that loading refused for want of a project or of any aggregation: builds the tree all the same,
  // with everything directly below the root. Without a project the root's record is blank and there are no units.
  // False, and nothing changes, when the file has no element.
  bool LoadLooseElements();

  // A step of loading: places the structures and elements that no relationship connects to the project.
  void AddLostElements(ElementIndex& index);

  // Releases the reader and keeps everything else.
  void Close();
  // Makes the texts of the records that wait for the reader's model, for a caller that reads all of them, perhaps
  // more than once.
  void MakeTexts();
  // Drops everything but the reader.
  void Clear();
  void ClearErrors() { Errors.clear(); }

  bool IsOpen() const;
  bool IsSame(const std::shared_ptr<TIfcReader>& reader) const;
  // Compares file names only, not folders; loading does not rely on it.
  bool IsSame(const std::string& path) const;

  std::shared_ptr<TIfcReader> GetIfcFileReader() const { return Reader; }
  // The name of the loaded file with its extension.
  const std::string& GetIfcFilePath() const { return FileKey; }

  // Without a reader these give nothing.
  std::string GetIfcApplicationId() const;
  std::string GetIfcFileName() const;
  const IfcSite* GetIfcSite() const;
  bool HasReaderErrors() const;
  std::string GetReaderErrorMessages() const;

  // Counts the elements of every context anew.
  void UpdateContextItems();
  // The model context in which most elements have a representation; 0 when there is none.
  unsigned GetNearest3DContextId() const;

  // Every node in pre-order.
  UnboundedTree::Subtree<const ProjectNode> Structures() const { return {Root}; }
  StructureIterator StructuresBegin() const { return Structures().begin(); }
  StructureIterator StructuresEnd() const { return {}; }
  StructureIterator LevelBegin() const { return StructuresBegin(); }
  StructureIterator LevelEnd() const { return {}; }
  ChildIterator ChildrenBegin(const ProjectNode* node) const {
    return ChildIterator(node ? node->firstChild : nullptr);
  }
  ChildIterator ChildrenEnd(const ProjectNode* /*node*/) const { return {}; }
  SharedElements::const_iterator ElementsBegin() const { return Elements.begin(); }
  SharedElements::const_iterator ElementsEnd() const { return Elements.end(); }
  UnitList::const_iterator UnitsBegin() const { return Units.begin(); }
  UnitList::const_iterator UnitsEnd() const { return Units.end(); }
  ContextList::const_iterator ContextBegin() const { return Contexts.begin(); }
  ContextList::const_iterator ContextEnd() const { return Contexts.end(); }
  ErrorList::const_iterator ErrorBegin() const { return Errors.begin(); }
  ErrorList::const_iterator ErrorEnd() const { return Errors.end(); }

  std::size_t StructuresCount() const { return NodeCount; }
  // The openings, projections and parts among the elements.
  std::size_t DecomposesCount() const { return DecomposedCount; }
  std::size_t ElementsCount() const { return Elements.size(); }
  std::size_t MainElementCount() const { return Elements.size() - DecomposedCount; }

  // Links coverings, connections, references, boundaries, fillings and interferences, adding to the links that are
  // there. Does nothing without an open reader.
  void LoadInverses();
  void ClearInverses();
  bool HasInverses() const { return InversesLoaded; }
  void UpdateElementInverses(const ElementIndex& index);
  void UpdateStructInverses(const ElementIndex& index);

  // A detached copy of the node and what lies below it, without units, contexts and links that lead outside.
  std::shared_ptr<IfcProjectTree> GetPartialTree(const ProjectNode* node) const;

 private:
  bool LoadFromReader(bool loadInverses, bool releaseReader);
  void Build(const IfcProject* project, std::span<const IfcRelAggregates* const> aggregates, bool loadInverses);
  void SetReader(std::shared_ptr<TIfcReader> reader);
  void ReleaseHeldElements();
  // Logs the reason and gives false.
  bool Fail(std::string_view reason);
  ErrorList* Log() { return LogErrors ? &Errors : nullptr; }
  ElementIndex IndexElements() const;

  void CopyFrom(const IfcProjectTree& other);
  void CopySubtree(const ProjectNode* start);
  // Appends copies of the element and of all beneath it. Gives the element's copy and the number of the others.
  static std::pair<std::shared_ptr<TIfcElement>, std::size_t> CopyDecomposedElements(
      const std::shared_ptr<TIfcElement>& source, const std::shared_ptr<TIfcElement>& whole, SharedElements& copies);
  void UpdateElementInversesFromIds(const ElementIndex& index);
  void UpdateStructInversesFromIds(const ElementIndex& index) const;

  ProjectNode* Root = nullptr;
  SharedElements Elements;
  std::string FileKey;
  std::string LoadedPath;  // Set only while the contents come from a successful load of that path.
  std::shared_ptr<TIfcReader> Reader;
  std::size_t DecomposedCount = 0;
  std::size_t NodeCount = 0;
  bool InversesLoaded = false;
  UnitList Units;
  ContextList Contexts;
  bool LogErrors = false;
  ErrorList Errors;
};

}  // namespace ifcapi
