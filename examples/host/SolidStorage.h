/*
 * Keeps the solids and properties of one model in static maps and offers them as plain functions
 * that the library calls back. Parsing fills the maps through Store and SetProperty; the clash run
 * reads them through the Get functions. What these hand out points into the maps and is not a
 * copy, so a solid must not be replaced or removed while it is on loan. The Release functions free
 * only the arrays that the matching Get function allocated.
 */
#pragma once

#include <Qostra/qostra.h>

#include <algorithm>
#include <array>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

// The solids of one model, in memory. The callbacks carry no pointer to the host's data, so each model of a clash run
// has its own instance of the template.
template <int ModelNumber>
class SolidStorage {
 public:
  // The tuple is spread into arguments by position, so this order must match the library's
  // parameters.
  static auto Callbacks() {
    return std::make_tuple(Store, Remove, GetOne, GetByIds, GetAll, GetByTypes, GetAllBoxes, GetBoxesByTypes,
                           SetProperty, GetProperty, ReleaseOne, ReleaseList, ReleaseArray, ReleaseBoxes);
  }

 private:
  // The pointer lists point into the vectors beside them. They stay valid when an outer vector
  // grows, because a moved inner vector keeps its memory, and when the map rehashes, because its
  // entries do not move. A copied Solid would still point into the original.
  struct Solid {
    int type;
    std::array<double, 6> box;
    std::vector<std::vector<char>> buffers;
    std::vector<std::vector<double>> placements;
    // The same, in the form in which the library reads it.
    std::vector<char*> bufferPointers;
    std::vector<int> bufferSizes;
    std::vector<double*> placementPointers;
  };
  using Entry = std::pair<const std::string, Solid>;

  static void Store(const char* globalId, int type, char** buffers, int* bufferSizes, int bufferCount, double* box,
                    double** placements, int placementCount) {
    // Assigning a new Solid clears whatever was stored under this id, so the pointer lists below
    // are built from empty.
    Solid& solid = solids[globalId] = {.type = type, .bufferSizes = {bufferSizes, bufferSizes + bufferCount}};
    std::copy_n(box, solid.box.size(), solid.box.begin());
    for (int i = 0; i < bufferCount; ++i) {
      solid.bufferPointers.push_back(solid.buffers.emplace_back(buffers[i], buffers[i] + bufferSizes[i]).data());
    }
    // Each placement is 16 doubles.
    for (const double* placement : std::span(placements, placementCount)) {
      solid.placementPointers.push_back(solid.placements.emplace_back(placement, placement + 16).data());
    }
  }

  static void Remove(const char* globalId) { solids.erase(globalId); }

  // Fills an item with pointers into the entry; nothing is allocated, so nothing in the item
  // itself needs freeing.
  static TSolidStorageItem Lend(Entry& entry) {
    auto& [globalId, solid] = entry;
    return {.globalId = globalId.c_str(),
            .type = solid.type,
            .buffers = solid.bufferPointers.data(),
            .bufferSizes = solid.bufferSizes.data(),
            .bufferCount = static_cast<int>(solid.buffers.size()),
            .box = solid.box.data(),
            .placements = solid.placementPointers.data(),
            .placementCount = static_cast<int>(solid.placements.size())};
  }

  // Writes into the item that the caller provides. An unknown id leaves that item untouched.
  static void GetOne(const char* globalId, TSolidStorageItem** holder) {
    if (const auto entry = solids.find(globalId); entry != solids.end()) **holder = Lend(*entry);
  }

  static void GetByIds(char** globalIds, int count, TSolidStorageItemArray** holder) {
    // There is room for every requested id, but unknown ones are skipped without a gap: if the
    // second of three is unknown, count ends at 2.
    TSolidStorageItemArray& array = ** holder = {new TSolidStorageItem[count], 0};
    for (const char* globalId : std::span(globalIds, count)) {
      if (const auto entry = solids.find(globalId); entry != solids.end()) array.items[array.count++] = Lend(*entry);
    }
  }

  // A null list accepts every type, which GetAll and GetAllBoxes rely on; a list with a count of 0
  // accepts none.
  static bool IsWanted(const Solid& solid, const int* types, int count) {
    return !types || std::find(types, types + count, solid.type) != types + count;
  }

  static void GetByTypes(int* types, int count, TSolidStorageItemList** holder) {
    // Both arrays have room for all solids, and count tells how many entries are filled.
    TSolidStorageItemList& list = ** holder = {new const char*[solids.size()], new TSolidStorageItem[solids.size()], 0};
    for (Entry& entry : solids) {
      if (!IsWanted(entry.second, types, count)) continue;
      // The id and the item share one index, so count may advance only after both have used it.
      list.globalIds[list.count] = entry.first.c_str();
      list.items[list.count++] = Lend(entry);
    }
  }

  // Like GetByTypes, but lends only the ids and boxes.
  static void GetBoxesByTypes(int* types, int count, TDimensionsSolidStorageItemList** holder) {
    TDimensionsSolidStorageItemList& list = ** holder = {new TDimensionsSolidStorageItem[solids.size()], 0};
    for (auto& [globalId, solid] : solids) {
      if (IsWanted(solid, types, count)) list.items[list.count++] = {globalId.c_str(), solid.box.data()};
    }
  }

  static void GetAll(TSolidStorageItemList** holder) { GetByTypes(nullptr, 0, holder); }
  static void GetAllBoxes(TDimensionsSolidStorageItemList** holder) { GetBoxesByTypes(nullptr, 0, holder); }

  static void SetProperty(const char* key, const char* value) { properties[key] = value; }
  // An unknown key gets an empty entry, so the result is an empty text and not null. The pointer
  // holds until the key is set again.
  static const char* GetProperty(const char* key) { return properties[key].c_str(); }

  // GetOne allocates nothing, so there is nothing to free.
  static void ReleaseOne(TSolidStorageItem**) {}
  static void ReleaseArray(TSolidStorageItemArray** holder) { delete[](*holder)->items; }
  static void ReleaseBoxes(TDimensionsSolidStorageItemList** holder) { delete[](*holder)->items; }
  // GetByTypes makes two arrays, so both are freed here.
  static void ReleaseList(TSolidStorageItemList** holder) {
    delete[](*holder)->globalIds;
    delete[](*holder)->items;
  }

  // Marking the hash as transparent, along with equal_to<>, lets find take the library's char
  // pointer directly.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };

  // Found by the library's own text, without a copy of it per look-up.
  static inline std::unordered_map<std::string, Solid, TextHash, std::equal_to<>> solids;
  static inline std::map<std::string, std::string> properties;
};
