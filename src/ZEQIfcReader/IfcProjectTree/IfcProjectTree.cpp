/*
 * Loads an IFC file into a tree of structures with lists of elements, units and contexts, and
 * manages how long these depend on the reader. Both loading overloads set the reader and go
 * through LoadFromReader to Build, which clears the old contents and fills the new ones in a fixed
 * order. Records may point into the reader's model and take their texts from it late, so the texts
 * are made and the pointers dropped before a reader is replaced. Elements that others still hold
 * get the same care before the tree is cleared or destroyed.
 */
#include "ZEQIfcReader/IfcProjectTree/IfcProjectTree.h"

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/ProjectUnits.h"
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/TIfcReader.h"
#include "ZEQIfcReader/IfcProjectTree/TreeBuilder.h"
#include "ZEQKernel/FileUtils.h"
#include "ifc/classes/IfcApplication.h"
#include "ifc/classes/IfcElement.h"
#include "ifc/classes/IfcProject.h"
#include "ifc/classes/IfcRelAggregates.h"

namespace ifcapi {
namespace {

// Counts an element once, however many of its representations lie in the context.
struct Tally {
  unsigned count = 0;
  const TIfcElement* lastCounted = nullptr;
};

std::unordered_map<unsigned, Tally> CountElementsByContext(const SharedElements& elements) {
  std::unordered_map<unsigned, Tally> tallies;
  for (const auto& element : elements) {
    for (const TIfcRepresentation& representation : element->GetRepresentations()) {
      Tally& tally = tallies[representation.ContextId];
      // Relies on an element's representations being visited in one run. Three of them in one
      // context raise its count by 1, even with other contexts in between, as each context has its
      // own tally.
      if (std::exchange(tally.lastCounted, element.get()) != element.get()) ++tally.count;
    }
  }
  return tallies;
}

}  // namespace

// Delegating to the default constructor first makes the object complete, so the destructor still
// runs if the load throws.
IfcProjectTree::IfcProjectTree(const std::string& path, bool logErrors) : IfcProjectTree() {
  LogErrors = logErrors;
  LoadFromIfcFile(path, /*loadInverses=*/false, /*force=*/false, /*releaseReader=*/true);
}

IfcProjectTree::IfcProjectTree(const std::shared_ptr<TIfcReader>& reader, bool logErrors) : IfcProjectTree() {
  LogErrors = logErrors;
  LoadFromIfcFile(reader, /*loadInverses=*/false, /*releaseReader=*/false);
}

IfcProjectTree::~IfcProjectTree() {
  // Must come before the nodes are deleted and while Reader is alive, as held elements may still
  // need both.
  ReleaseHeldElements();
  UnboundedTree::DeleteNode(Root, true);
}

bool IfcProjectTree::LoadFromIfcFile(const std::string& path, bool loadInverses, bool force, bool releaseReader) {
  if (Reader && !force) {
    // FileKey is empty after a load from a caller's reader, and such a reader gives way only to
    // force. With a key present, a different path is loaded even without force.
    if (FileKey.empty()) return Fail("Ifc Reader is exist already");
    if (!LoadedPath.empty() && LoadedPath == path) return true;
  }
  try {
    // The new reader is complete before SetReader changes anything, so an exception from it leaves
    // the old reader and contents in place.
    SetReader(std::make_shared<TIfcReader>(path));
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    return Fail("Ifc file loading was crashed");
  }
  if (IsOpen()) FileKey = ZEQ::GetFileKey(path);
  if (!LoadFromReader(loadInverses, releaseReader)) return false;
  // Set last, because SetReader and Clear both empty it. After a failed load it stays empty, and
  // the same path is read again on the next call.
  LoadedPath = path;
  return true;
}

void IfcProjectTree::LoadFromIfcFile(const std::shared_ptr<TIfcReader>& reader, bool loadInverses, bool releaseReader) {
  // A tree whose reader was released is built again, even from the same file.
  if (Root && Reader && IsSame(reader)) return;
  // Clearing comes before the change of reader, so held elements make their texts from the old
  // model and SetReader finds no records left to detach.
  Clear();
  SetReader(reader);
  FileKey.clear();
  LoadFromReader(loadInverses, releaseReader);
}

bool IfcProjectTree::LoadFromReader(bool loadInverses, bool releaseReader) {
  if (!IsOpen()) return Fail("Ifc file not open");
  const IfcProject* project = Reader->GetProject();
  if (!project) return Fail("IfcProject not found");

  const auto aggregates = Reader->GetByType<IfcRelAggregates>();
  if (!aggregates.empty()) Build(project, aggregates, loadInverses);
  // Closing comes before the check below, so the reader is released even when there are no
  // aggregates. After this the list is only asked whether it is empty; its pointers are not
  // followed.
  if (releaseReader) Close();
  if (aggregates.empty()) return Fail("Ifc file not have the structure");

  // The number is taken before the line is added: three errors give a heading that says 3 and a
  // list of four lines.
  if (!Errors.empty()) Errors.push_front("1> The load of Ifc file has " + std::to_string(Errors.size()) + " errors");
  return true;
}

bool IfcProjectTree::LoadLooseElements() {
  if (!IsOpen() || Reader->GetByType<IfcElement>().empty()) return false;
  Build(Reader->GetProject(), {}, /*loadInverses=*/false);
  return true;
}

void IfcProjectTree::Build(const IfcProject* project, std::span<const IfcRelAggregates* const> aggregates,
                           bool loadInverses) {
  // Keeps the reader, from which everything below is read. It also empties the error log, so what
  // is logged from here on belongs to this build.
  Clear();
  ElementIndex index(Reader->GlobalIdCount());
  Root = new ProjectNode;
  if (project) {
    DecomposedCount = AddChildrenToNode(*Root, *project, aggregates, Elements, index, Log());
  } else {
    Root->data = TIfcStructure(std::make_unique<TIfcStructImpl>());
  }
  AddLostElements(index);
  // Counted only after the lost structures have been placed, as they add nodes too.
  NodeCount = std::distance(StructuresBegin(), StructuresEnd());

  if (project) {
    AddProjectsUnits(project, Units, Log());
    AddProjectsContexts(project, Contexts);
  }
  // Only logged; the build goes on without contexts.
  if (Contexts.empty()) Fail("None Context was found");
  // Needs both the elements and the contexts, so it follows the filling of both.
  UpdateContextItems();

  if (!loadInverses) return;
  UpdateElementInverses(index);
  UpdateStructInverses(index);
  InversesLoaded = true;
}

void IfcProjectTree::AddLostElements(ElementIndex& index) {
  if (IsOpen() && Root) DecomposedCount += AddLostObjects(*Root, *Reader, Elements, index, Log());
}

bool IfcProjectTree::Fail(std::string_view reason) {
  if (LogErrors) Errors.push_back("1> The load of Ifc file has error. " + std::string(reason));
  return false;
}

void IfcProjectTree::SetReader(std::shared_ptr<TIfcReader> reader) {
  // The records outlive the model that they were read from.
  MakeTexts();
  for (const auto& element : Elements) {
    if (TIfcElemImpl* record = RecordAccess::Of(*element)) record->SourceElement = nullptr;
  }
  for (const ProjectNode& node : Structures()) {
    if (TIfcStructImpl* record = RecordAccess::Of(node.data)) record->SourceObject = nullptr;
  }
  LoadedPath.clear();
  // The old reader is let go only here, when no record of the tree points into its model any more.
  Reader = std::move(reader);
}

void IfcProjectTree::Close() { SetReader(nullptr); }

// The records of one class mostly bring the same names.
void IfcProjectTree::MakeTexts() {
  ZEQ::AttributeTexts::NameOrder order;
  for (const auto& element : Elements) {
    if (TIfcElemImpl* record = RecordAccess::Of(*element)) record->MakeTexts(&order);
  }
  for (const ProjectNode& node : Structures()) {
    if (TIfcStructImpl* record = RecordAccess::Of(node.data)) record->MakeTexts(&order);
  }
}

// An element that another holder keeps outlives the tree, and perhaps the model it was read from: it makes its texts
// and drops what points into the model or the nodes. The others go with the tree and need nothing.
void IfcProjectTree::ReleaseHeldElements() {
  ZEQ::AttributeTexts::NameOrder order;
  for (const auto& element : Elements) {
    TIfcElemImpl* record = RecordAccess::Of(*element);
    // A count of 1 means that only this list holds the element.
    if (element.use_count() == 1 || !record) continue;
    record->MakeTexts(&order);
    record->SourceElement = nullptr;
    record->ContainedInStructure = nullptr;
    if (!record->HasLinks()) continue;
    record->EditLinks().ReferencedInStructures.clear();
    record->EditLinks().ProvidesBoundaries.clear();
  }
}

void IfcProjectTree::Clear() {
  // Goes first, while the nodes and the model that the held elements refer to still exist.
  ReleaseHeldElements();
  UnboundedTree::DeleteNode(std::exchange(Root, nullptr), true);
  Elements.clear();
  LoadedPath.clear();
  DecomposedCount = 0;
  NodeCount = 0;
  InversesLoaded = false;
  Units.clear();
  Contexts.clear();
  Errors.clear();
}

// A reader without a single GlobalId counts as not open.
bool IfcProjectTree::IsOpen() const { return Reader && Reader->GlobalIdCount() > 0; }

bool IfcProjectTree::IsSame(const std::shared_ptr<TIfcReader>& reader) const {
  return IsSameFile(Reader.get(), reader.get());
}

bool IfcProjectTree::IsSame(const std::string& path) const { return Reader && ZEQ::GetFileKey(path) == FileKey; }

std::string IfcProjectTree::GetIfcApplicationId() const {
  if (!Reader) return {};
  const auto applications = Reader->GetByType<IfcApplication>();
  return applications.empty() ? std::string() : applications.front()->m_ApplicationIdentifier.toString();
}

std::string IfcProjectTree::GetIfcFileName() const { return Reader ? Reader->GetFileName() : std::string(); }

const IfcSite* IfcProjectTree::GetIfcSite() const { return Reader ? Reader->GetIfcSite() : nullptr; }

bool IfcProjectTree::HasReaderErrors() const { return Reader && !Reader->Messages().empty(); }

std::string IfcProjectTree::GetReaderErrorMessages() const { return Reader ? Reader->GetAllMessages() : std::string(); }

void IfcProjectTree::UpdateContextItems() {
  auto tallies = CountElementsByContext(Elements);
  for (TIfcGeomReprContext& context : Contexts) {
    // Subscripting adds an empty tally for a context that no element uses, so its count becomes 0
    // instead of keeping an old value.
    context.ElementsInContext = tallies[context.StepId].count;
    for (auto& subContext : context.HasSubContexts) subContext.ElementsInContext = tallies[subContext.StepId].count;
  }
}

unsigned IfcProjectTree::GetNearest3DContextId() const {
  const TIfcGeomReprContext none;
  const TIfcGeomReprContext* best = &none;
  const auto consider = [&best](const TIfcGeomReprContext& context) {
    // The strict comparison keeps the earlier context on a tie and never picks an empty one. With
    // 5 elements in a context and 5 in its subcontext the context wins; with 8 in the subcontext,
    // the subcontext does.
    if (context.ContextType == "Model" && context.ElementsInContext > best->ElementsInContext) best = &context;
  };
  for (const TIfcGeomReprContext& context : Contexts) {
    consider(context);
    for (const auto& subContext : context.HasSubContexts) {
      if (subContext.TargetView == "MODEL_VIEW") consider(subContext);
    }
  }
  return best->StepId;
}

ElementIndex IfcProjectTree::IndexElements() const {
  ElementIndex index(Elements.size());
  // For a repeated GlobalId the first element stays. The index shares ownership, so while it lives
  // its elements count as held in ReleaseHeldElements.
  for (const auto& element : Elements) index.try_emplace(element->globalId(), element);
  return index;
}

}  // namespace ifcapi
