/*
 * Plays the host's side of the callback tables, with maps in memory as its storage. A new TestHost
 * takes a free slot and fills its tables with functions tied to that slot, which is how a callback
 * finds its host. Storage callbacks go through Log and then change the maps. Solid queries lend
 * pointers into the stored solids together with newly allocated arrays, which the matching release
 * callback frees; openHolders counts what is still out.
 */
#include "support/TestHost.h"

#include <algorithm>
#include <atomic>
#include <span>
#include <stdexcept>
#include <utility>

namespace test_host {
namespace {

using SolidEntry = std::map<std::string, Solid>::value_type;

// onCall runs first. If it throws, the call is not listed and the callback ends before it touches
// the stored data.
void Log(TestHost& host, std::string call) {
  if (host.onCall) host.onCall(call);
  host.job.calls.push_back(std::move(call));
}

bool OnProgress(TestHost& host, int stage, int percent, const char* text) {
  host.job.progress.push_back({stage, percent, text});
  if (stage == QOSTRA_STAGE_FAILED) host.job.error = text;
  return false;
}

// The storage

void Keep(TestHost& host, Node node) {
  // A use is linked here only if AddMesh brought its UUID before the node came. Nodes stored
  // earlier keep the mesh they found, even when the same UUID is sent again, because AddMesh makes
  // a new object.
  for (PlacedMesh& use : node.meshes) {
    if (host.meshes.contains(use.uuid)) use.mesh = host.meshes.at(use.uuid);
  }
  host.nodes.insert_or_assign(std::string(node.globalId), std::move(node));
}

void Add(TestHost& host, TIfcNode* node) {
  const std::string globalId = node->globalId;
  Log(host, "add " + globalId);
  if (host.nodes.contains(globalId)) throw std::logic_error("The host cannot add " + globalId + " twice");
  host.job.added.push_back(globalId);
  Keep(host, Node(*node));
}

void Update(TestHost& host, TIfcNode* node) {
  const std::string globalId = node->globalId;
  Log(host, "update " + globalId);
  if (!host.nodes.contains(globalId)) throw std::logic_error("The host has no " + globalId + " to update");
  host.job.updated.push_back(globalId);
  Keep(host, Node(*node));
}

void Remove(TestHost& host, char** globalIds, int count) {
  std::string call = "remove";
  for (const char* globalId : std::span(globalIds, count)) call.append(" ").append(globalId);
  Log(host, call);
  for (const char* globalId : std::span(globalIds, count)) {
    host.job.removed.emplace_back(globalId);
    // An ID that the host does not hold is listed as removed all the same, and erase does nothing.
    host.nodes.erase(globalId);
  }
}

void AddMesh(TestHost& host, const char* uuid, const char* ownerGlobalId, TModelMesh* record, bool) {
  Log(host, std::string("mesh ") + ownerGlobalId);
  auto mesh = std::make_shared<Mesh>(*record);
  mesh->ownerGlobalId = ownerGlobalId;
  host.meshes[uuid] = mesh;
}

void SetAttribute(TestHost& host, const char* key, int keyLength, const char* value, int valueLength) {
  Log(host, "attribute " + CopyBytes(key, keyLength));
  host.attributes[CopyBytes(key, keyLength)] = CopyBytes(value, valueLength);
}

void SetGeoData(TestHost& host, TGeoData* data) {
  Log(host, "geoData");
  host.geoData = *data;
}

// The solid storage

void StoreSolid(TestHost& host, const char* globalId, int type, char** buffers, int* bufferSizes, int bufferCount,
                double* box, double** placements, int placementCount) {
  Log(host, std::string("storeSolid ") + globalId);
  Solid solid{.type = type};
  // Building from pointer and size keeps zero bytes inside a buffer. The box and the placements
  // come without a length, so the fixed array sizes decide how many doubles are read.
  for (int i = 0; i < bufferCount; ++i) solid.buffers.emplace_back(buffers[i], bufferSizes[i]);
  std::copy_n(box, solid.box.size(), solid.box.begin());
  for (int i = 0; i < placementCount; ++i)
    std::copy_n(placements[i], kIdentity.size(), solid.placements.emplace_back().begin());
  host.solids[globalId] = std::move(solid);
}

void RemoveSolid(TestHost& host, const char* globalId) {
  Log(host, std::string("removeSolid ") + globalId);
  host.solids.erase(globalId);
}

// Counting comes after Log, so a query that onCall stops by throwing leaves no holder open.
void Open(TestHost& host, std::string call) {
  Log(host, std::move(call));
  ++host.openHolders;
}

// Counting comes before Log here, so the holder is closed even if onCall throws.
void Close(TestHost& host) {
  --host.openHolders;
  Log(host, "release");
}

template <class Items, class Convert>
auto* NewArray(Items& items, Convert convert) {
  // front() is used for its type alone and never runs, so an empty container is fine. It gives an
  // array of length 0, which still has to be deleted.
  auto* array = new decltype(convert(items.front()))[items.size()];
  std::ranges::transform(items, array, convert);
  return array;
}

// The ID, the buffers and the box are not copied: the item points into host.solids and holds good
// until that solid is stored again or removed. Only the arrays are new, and TakeBack frees them.
// Two buffers and one placement give 2 buffer pointers, 2 sizes and 1 placement pointer.
TSolidStorageItem Lend(SolidEntry* entry) {
  Solid& solid = entry->second;
  return {.globalId = entry->first.c_str(),
          .type = solid.type,
          .buffers = NewArray(solid.buffers, [](std::string& buffer) { return buffer.data(); }),
          .bufferSizes = NewArray(solid.buffers, [](std::string& buffer) { return static_cast<int>(buffer.size()); }),
          .bufferCount = static_cast<int>(solid.buffers.size()),
          .box = solid.box.data(),
          .placements = NewArray(solid.placements, [](Placement& placement) { return placement.data(); }),
          .placementCount = static_cast<int>(solid.placements.size())};
}

void TakeBack(TSolidStorageItem* items, int count) {
  for (const TSolidStorageItem& item : std::span(items, count)) {
    delete[] item.buffers;
    delete[] item.bufferSizes;
    delete[] item.placements;
  }
}

// All of them when `types` is null.
std::vector<SolidEntry*> Select(TestHost& host, const int* types, int count) {
  std::vector<SolidEntry*> entries;
  for (SolidEntry& entry : host.solids) {
    // A list that is not null but has a count of 0 selects nothing. The entries follow the map, so
    // they are sorted by ID.
    if (!types || std::count(types, types + count, entry.second.type) > 0) entries.push_back(&entry);
  }
  return entries;
}

void GetSolid(TestHost& host, const char* globalId, TSolidStorageItem** holder) {
  Open(host, std::string("getSolid ") + globalId);
  // For an unknown ID the item stays as the caller made it. ReleaseSolid deletes its arrays all
  // the same, so they must start out null.
  if (const auto entry = host.solids.find(globalId); entry != host.solids.end()) **holder = Lend(&*entry);
}

void GetSolidsByIds(TestHost& host, char** globalIds, int count, TSolidStorageItemArray** holder) {
  Open(host, "getSolids");
  std::vector<SolidEntry*> entries;
  for (const char* globalId : std::span(globalIds, count)) {
    // Unknown IDs are left out, so the result need not line up with the request: A, X, B without a
    // stored X gives A and B with a count of 2. An ID asked for twice gives two items, each with
    // its own arrays.
    if (const auto entry = host.solids.find(globalId); entry != host.solids.end()) entries.push_back(&*entry);
  }
  **holder = {NewArray(entries, Lend), static_cast<int>(entries.size())};
}

void GetSolidsByTypes(TestHost& host, int* types, int count, TSolidStorageItemList** holder) {
  Open(host, "getSolids");
  const auto entries = Select(host, types, count);
  **holder = {NewArray(entries, [](SolidEntry* entry) { return entry->first.c_str(); }), NewArray(entries, Lend),
              static_cast<int>(entries.size())};
}

void GetAllSolids(TestHost& host, TSolidStorageItemList** holder) { GetSolidsByTypes(host, nullptr, 0, holder); }

void GetBoxesByTypes(TestHost& host, int* types, int count, TDimensionsSolidStorageItemList** holder) {
  Open(host, "getBoxes");
  const auto entries = Select(host, types, count);
  // A box item owns no arrays, so ReleaseBoxList has no use for TakeBack.
  const auto lendBox = [](SolidEntry* entry) {
    return TDimensionsSolidStorageItem{entry->first.c_str(), entry->second.box.data()};
  };
  **holder = {NewArray(entries, lendBox), static_cast<int>(entries.size())};
}

void GetAllBoxes(TestHost& host, TDimensionsSolidStorageItemList** holder) {
  GetBoxesByTypes(host, nullptr, 0, holder);
}

void SetProperty(TestHost& host, const char* key, const char* value) {
  Log(host, std::string("setProperty ") + key);
  host.solidProperties[key] = value;
}

// The pointer leads into the stored string, so it may fail once the same key is set again. An
// unknown key and an empty value look alike to the caller.
const char* GetProperty(TestHost& host, const char* key) {
  Log(host, std::string("getProperty ") + key);
  return host.solidProperties.contains(key) ? host.solidProperties.at(key).c_str() : "";
}

void ReleaseSolid(TestHost& host, TSolidStorageItem** holder) {
  TakeBack(*holder, 1);
  Close(host);
}

void ReleaseSolidList(TestHost& host, TSolidStorageItemList** holder) {
  // TakeBack reads the items, so it has to run before they are deleted.
  TakeBack((*holder)->items, (*holder)->count);
  delete[](*holder)->items;
  delete[](*holder)->globalIds;
  Close(host);
}

void ReleaseSolidArray(TestHost& host, TSolidStorageItemArray** holder) {
  TakeBack((*holder)->items, (*holder)->count);
  delete[](*holder)->items;
  Close(host);
}

void ReleaseBoxList(TestHost& host, TDimensionsSolidStorageItemList** holder) {
  delete[](*holder)->items;
  Close(host);
}

// The collision context

template <int ClashRun::*ModelType>
int GetModelType(TestHost& host) {
  return host.clash.*ModelType;
}

// The caller brings the room for the values; setting its pointer to null says that there is no
// placement. The holder is counted, but the call is not logged.
template <std::optional<Placement> ClashRun::*ModelPlacement>
void GetModelPlacement(TestHost& host, TModelPlacement** holder) {
  ++host.openHolders;
  if (const auto& placement = host.clash.*ModelPlacement) {
    std::ranges::copy(*placement, (*holder)->values);
  } else {
    (*holder)->values = nullptr;
  }
}

void ReleaseModelPlacement(TestHost& host, TModelPlacement**) { --host.openHolders; }

bool OnClashProgress(TestHost& host, int total, int done, int found, int stage) {
  const ClashProgress& report = host.clash.progress.emplace_back(ClashProgress{total, done, found, stage});
  return host.clash.cancelOnProgress && host.clash.cancelOnProgress(report);
}

bool OnClash(TestHost& host, const char* first, int firstType, const char* second, int secondType, TModelMesh* meshes,
             int meshCount, bool isWeak) {
  Clash& clash = host.clash.clashes.emplace_back(Clash{first, firstType, second, secondType, {}, isWeak});
  // The meshes are added before cancelOnClash is asked, so it sees the whole clash.
  for (const TModelMesh& mesh : std::span(meshes, meshCount)) clash.meshes.push_back({std::make_shared<Mesh>(mesh)});
  return host.clash.cancelOnClash && host.clash.cancelOnClash(clash);
}

// A C callback carries no pointer to its host, so each living host takes a slot that has callbacks of its own.

constexpr std::size_t kSlotCount = 32;
std::array<std::atomic<TestHost*>, kSlotCount> slots;

// Each pair of slot and function becomes a plain function of its own: InSlot<3, Add>(node) runs
// Add(*slots[3], node). Result and Arguments are deduced from the table entry that it is assigned
// to. The slot is read at each call, so the host must outlive its last callback.
template <std::size_t Slot, auto Function, class Result, class... Arguments>
Result InSlot(Arguments... arguments) {
  return Function(*slots[Slot].load(), arguments...);
}

template <std::size_t Slot>
bool TakeSlot(TestHost& host) {
  // The exchange tests and takes the slot in one step, so two threads cannot both get it. `vacant`
  // must be null for each try, since a failed exchange writes the present holder into it.
  if (TestHost* vacant = nullptr; !slots[Slot].compare_exchange_strong(vacant, &host)) return false;
  host.progress = InSlot<Slot, OnProgress>;
  // Entries go by position. Add and Update have the same signature, so swapping them would still
  // compile.
  host.storage = {InSlot<Slot, Add>,     InSlot<Slot, Update>,       InSlot<Slot, Remove>,
                  InSlot<Slot, AddMesh>, InSlot<Slot, SetAttribute>, InSlot<Slot, SetGeoData>};
  host.solidStorage = {InSlot<Slot, StoreSolid>,        InSlot<Slot, RemoveSolid>,     InSlot<Slot, GetSolid>,
                       InSlot<Slot, GetSolidsByIds>,    InSlot<Slot, GetAllSolids>,    InSlot<Slot, GetSolidsByTypes>,
                       InSlot<Slot, GetAllBoxes>,       InSlot<Slot, GetBoxesByTypes>, InSlot<Slot, SetProperty>,
                       InSlot<Slot, GetProperty>,       InSlot<Slot, ReleaseSolid>,    InSlot<Slot, ReleaseSolidList>,
                       InSlot<Slot, ReleaseSolidArray>, InSlot<Slot, ReleaseBoxList>};
  host.context = {InSlot<Slot, GetModelType<&ClashRun::firstModelType>>,
                  InSlot<Slot, GetModelType<&ClashRun::secondModelType>>,
                  InSlot<Slot, GetModelPlacement<&ClashRun::firstPlacement>>,
                  InSlot<Slot, GetModelPlacement<&ClashRun::secondPlacement>>,
                  InSlot<Slot, OnClashProgress>,
                  InSlot<Slot, OnClash>,
                  InSlot<Slot, ReleaseModelPlacement>};
  return true;
}

template <std::size_t... Slot>
bool TakeAnySlot(TestHost& host, std::index_sequence<Slot...>) {
  // The fold stops at the first TakeSlot that succeeds, so a host gets one slot and the tables of
  // that slot.
  return (TakeSlot<Slot>(host) || ...);
}

const Node& FindNode(const Model& model, std::string Node::*field, const std::string& value) {
  for (const auto& [globalId, node] : model.nodes) {
    // Nodes are walked in order of GlobalId, so of several matches the lowest ID wins.
    if (node.*field == value) return node;
  }
  throw std::out_of_range("The host has no " + value + (model.job.error ? ": " + *model.job.error : ""));
}

}  // namespace

const Node& Model::operator[](const std::string& globalIdOrName) const {
  return nodes.contains(globalIdOrName) ? nodes.at(globalIdOrName) : FindNode(*this, &Node::name, globalIdOrName);
}

const Node& Model::First(const std::string& className) const { return FindNode(*this, &Node::className, className); }

TessellationParameters DefaultParameters() {
  return {.fittingMode = "all",
          .toleranceKind = true,
          .tolerance = 0.005,
          .skipEmptyProperties = true,
          .deviation = 10,
          .edgeAngle = 75};
}

TestHost::TestHost() {
  if (!TakeAnySlot(*this, std::make_index_sequence<kSlotCount>())) throw std::length_error("Too many test hosts");
}

// The constructor ends normally only with a slot taken, so the search is sure to find this host
// and needs no check for the end.
TestHost::~TestHost() { *std::find(slots.begin(), slots.end(), this) = nullptr; }

}  // namespace test_host
