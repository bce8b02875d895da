/*
 * Gives the parser's C++ view of a solid storage that lives in the host. Outgoing values are laid
 * out as C arrays in a HostMemory that lasts for one call; incoming records are copied into C++
 * containers by the Convert functions. Each read hands ReadFromHost a way to fetch, a converter
 * and the release callback that matches the record's type. Malformed records, such as those with a
 * missing array, raise exceptions during conversion.
 */
#include "Qostra/Host/IfcSolidStorageRef.h"

#include <span>
#include <stdexcept>

#include "Qostra/Host/HostMemory.h"
#include "Qostra/Host/ReadFromHost.h"

namespace Qostra {
namespace {

template <class T>
T* Required(T* pointer) {
  if (!pointer) throw std::logic_error("The host's solid storage returned a null pointer");
  return pointer;
}

// A null pointer is accepted only with a count of 0, which gives an empty span; null with a count
// of 3 throws. The sign is checked first, since a negative count would turn into a huge span size.
template <class T>
std::span<T> Items(T* first, int count) {
  if (count < 0) throw std::length_error("The host's solid storage returned a negative size");
  return count == 0 ? std::span<T>() : std::span(Required(first), count);
}

template <std::size_t Count>
std::array<double, Count> CopyValues(const double* values) {
  // The host gives no length with these values, so its array must hold at least `Count` doubles.
  std::array<double, Count> copy;
  std::copy_n(Required(values), Count, copy.begin());
  return copy;
}

IfcSolidStorageItem ConvertSolid(const TSolidStorageItem& item) {
  // A null id becomes an empty text, as a std::string must not be built from null. A null box, by
  // contrast, throws.
  IfcSolidStorageItem solid{.globalId = item.globalId ? item.globalId : "",
                            .type = static_cast<ifcapi::IfcType::Enum>(item.type),
                            .box = CopyValues<6>(item.box)};
  // The arrays are checked inside the loop, so they may be null when there are no buffers. Sizes
  // of 3 and 0 give two buffers, the second empty, whose own pointer may then be null: empty
  // buffers keep their place.
  for (int i = 0; i < item.bufferCount; ++i) {
    const auto bytes = Items(Required(item.buffers)[i], Required(item.bufferSizes)[i]);
    solid.buffers.emplace_back(bytes.begin(), bytes.end());
  }
  for (int i = 0; i < item.placementCount; ++i)
    solid.placements.push_back(CopyValues<16>(Required(item.placements)[i]));
  return solid;
}

IfcDimensionsSolidStorageItem ConvertDimensions(const TDimensionsSolidStorageItem& item) {
  return {item.globalId ? item.globalId : "", CopyValues<6>(item.box)};
}

std::map<std::string, IfcSolidStorageItem> ConvertSolidList(const TSolidStorageItemList& list) {
  std::map<std::string, IfcSolidStorageItem> solids;
  for (int i = 0; i < list.count; ++i) {
    // The key comes from the list's `globalIds`, not from the item, and must not be null. If an id
    // occurs twice, the first solid stays, though the second is still converted and can still
    // throw.
    solids.try_emplace(Required(Required(list.globalIds)[i]), ConvertSolid(Required(list.items)[i]));
  }
  return solids;
}

std::vector<IfcSolidStorageItem> ConvertSolidArray(const TSolidStorageItemArray& array) {
  std::vector<IfcSolidStorageItem> solids;
  // Unlike the map of ConvertSolidList, this keeps the host's order and any repeated ids.
  for (const TSolidStorageItem& item : Items(array.items, array.count)) solids.push_back(ConvertSolid(item));
  return solids;
}

// The host's texts and boxes may lie anywhere in its memory: asking for them a few items ahead hides most of the wait.
void Prefetch(const TDimensionsSolidStorageItem& item) {
  __builtin_prefetch(item.globalId);
  __builtin_prefetch(item.box);
}

std::vector<IfcDimensionsSolidStorageItem> ConvertDimensionsList(const TDimensionsSolidStorageItemList& list) {
  constexpr size_t kPrefetchedAhead = 8;
  std::vector<IfcDimensionsSolidStorageItem> boxes;
  const auto items = Items(list.items, list.count);
  boxes.reserve(items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    // The bound keeps the index inside the span: of 10 items, the first two steps prefetch items 8
    // and 9, and the rest prefetch nothing.
    if (i + kPrefetchedAhead < items.size()) Prefetch(items[i + kPrefetchedAhead]);
    boxes.push_back(ConvertDimensions(items[i]));
  }
  return boxes;
}

}  // namespace

void IfcSolidStorageRef::StoreSolid(const std::string& globalId, const ifcapi::IfcType::Enum& type,
                                    std::vector<std::vector<char>>& buffers, std::array<double, 6> box,
                                    std::vector<std::array<double, 16>>& placements) {
  // Holds the pointer and size arrays until the host returns, and frees them also when CallHost
  // throws.
  HostMemory memory;
  const auto start = [&](auto& values) {
    // An empty vector may have null data, so the host gets a pointer to an empty array instead.
    // Other buffers and the placements are passed in place, without copying their contents:
    // buffers of 3 and 0 bytes give two non-null pointers with the sizes 3 and 0.
    return values.empty() ? memory.Array<std::ranges::range_value_t<decltype(values)>>(0) : values.data();
  };
  const auto size = [](const std::vector<char>& buffer) { return ToHostCount(buffer.size()); };
  CallHost(m_host.storeSolid, globalId.c_str(), static_cast<int>(type), memory.Transform(buffers, start),
           memory.Transform(buffers, size), ToHostCount(buffers.size()), box.data(),
           memory.Transform(placements, start), ToHostCount(placements.size()));
}

std::map<std::string, IfcSolidStorageItem> IfcSolidStorageRef::GetSolids() {
  // This callback takes nothing but the holder, so it is passed as it is; those that take
  // arguments are wrapped in a lambda that supplies them.
  return ReadFromHost({}, m_host.getAllSolids, ConvertSolidList, m_host.releaseSolidList);
}

IfcSolidStorageItem IfcSolidStorageRef::GetSolid(const std::string& globalId) {
  // The record that the read starts from points to these six zeros, because ConvertSolid throws on
  // a null box. The array is declared here so that it outlives the read.
  std::array<double, 6> box{};
  const auto get = [&](TSolidStorageItem** holder) { m_host.getSolid(globalId.c_str(), holder); };
  return ReadFromHost({.box = box.data()}, get, ConvertSolid, m_host.releaseSolid);
}

std::vector<IfcSolidStorageItem> IfcSolidStorageRef::GetSolids(const std::vector<std::string>& globalIds) {
  HostMemory memory;
  // The host gets writable, NUL-terminated copies, which leaves the caller's ids untouched. They
  // must live until the read is over, as `get` only refers to them.
  char** texts = memory.Transform(globalIds, [&](const std::string& id) { return memory.Text(id); });
  const auto get = [&](auto holder) { m_host.getSolidsByIds(texts, ToHostCount(globalIds.size()), holder); };
  return ReadFromHost({}, get, ConvertSolidArray, m_host.releaseSolidArray);
}

std::map<std::string, IfcSolidStorageItem> IfcSolidStorageRef::GetSolidsByTypes(
    const std::vector<ifcapi::IfcType::Enum>& types) {
  HostMemory memory;
  // Each value is cast by itself, since the enum need not have the size of an int.
  int* const numbers = memory.Copy<int>(types);
  const auto get = [&](auto holder) { m_host.getSolidsByTypes(numbers, ToHostCount(types.size()), holder); };
  return ReadFromHost({}, get, ConvertSolidList, m_host.releaseSolidList);
}

void IfcSolidStorageRef::RemoveSolid(const std::string& globalId) { CallHost(m_host.removeSolid, globalId.c_str()); }

std::vector<IfcDimensionsSolidStorageItem> IfcSolidStorageRef::GetDimensions() {
  return ReadFromHost({}, m_host.getAllBoxes, ConvertDimensionsList, m_host.releaseBoxList);
}

std::vector<IfcDimensionsSolidStorageItem> IfcSolidStorageRef::GetDimensions(
    const std::vector<ifcapi::IfcType::Enum>& types) {
  HostMemory memory;
  int* const numbers = memory.Copy<int>(types);
  const auto get = [&](auto holder) { m_host.getBoxesByTypes(numbers, ToHostCount(types.size()), holder); };
  return ReadFromHost({}, get, ConvertDimensionsList, m_host.releaseBoxList);
}

void IfcSolidStorageRef::StoreProperty(const std::string& key, const std::string& value) {
  CallHost(m_host.setProperty, key.c_str(), value.c_str());
}

std::string IfcSolidStorageRef::GetProperty(const std::string& key) {
  // Only null is refused; an empty text is a valid value. The characters are copied into the
  // returned string.
  return Required(CallHost(m_host.getProperty, key.c_str()));
}

}  // namespace Qostra
