#pragma once

#include <list>
#include <memory>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "Qostra/Clash/ClashOperand.h"
#include "Qostra/Clash/SpinningMutex.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"

namespace Qostra {

struct LoadedElement {
  LoadedElement(const IfcSolidStorageItem& item, const std::array<double, 16>& modelPlacement)
      : globalId(item.globalId), type(item.type), solid(LoadPieces(item, modelPlacement)) {}

  std::string globalId;
  ifcapi::IfcType::Enum type;
  ClashOperand solid;
};

// The elements that the workers of a run used last, so that a slab is not loaded anew for each wall on it.
class LoadedElements {
 public:
  using Element = std::shared_ptr<const LoadedElement>;

  // It keeps within both limits, but for a single element that has more faces by itself.
  LoadedElements(size_t mostElements, size_t mostFaces) : m_mostElements(mostElements), m_mostFaces(mostFaces) {}

  // The elements that are here. Their GlobalIds are taken out of the list.
  std::vector<Element> TakeKnown(std::vector<std::string>& globalIds);
  void Add(Element element);
  // Empties the cache and frees what one thread loaded, the calling thread's if it loaded any. Meant for the end of a
  // run, when each worker calls it once, so that the workers free in parallel and each mostly its own heap.
  void FreeSomeLoads();

 private:
  struct Entry {
    Element element;
    std::thread::id loader;
  };
  using Entries = std::list<Entry>;

  bool IsOverfull() const;
  void DropOldest();

  SpinningMutex m_mutex;
  Entries m_newestFirst;
  // These wait for the thread that loaded them: freed by another, they would contend for that thread's heap.
  std::unordered_map<std::thread::id, Entries> m_droppedByLoader;
  std::unordered_map<std::string_view, Entries::iterator> m_byGlobalId;
  size_t m_faces = 0;
  size_t m_mostElements;
  size_t m_mostFaces;
};

}  // namespace Qostra
