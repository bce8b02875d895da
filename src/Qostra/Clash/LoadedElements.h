#pragma once

#include <list>
#include <memory>
#include <string_view>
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

 private:
  using Elements = std::list<Element>;

  bool IsOverfull() const;
  void DropOldest(Elements& dropped);

  SpinningMutex m_mutex;
  Elements m_newestFirst;
  std::unordered_map<std::string_view, Elements::iterator> m_byGlobalId;
  size_t m_faces = 0;
  size_t m_mostElements;
  size_t m_mostFaces;
};

}  // namespace Qostra
