#pragma once

#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "Qostra/Clash/ClashOperand.h"
#include "Qostra/Interfaces/IfcSolidStorage.h"

namespace Qostra {

struct LoadedElement {
  LoadedElement(const IfcSolidStorageItem& item, const std::array<double, 16>& modelPlacement)
      : globalId(item.globalId), type(item.type), solid(LoadPieces(item, modelPlacement)) {}

  std::string globalId;
  ifcapi::IfcType::Enum type;
  ClashOperand solid;
};

/// The elements that the workers of a run used last, so that a slab is not loaded anew for each wall on it.
class LoadedElements {
 public:
  using Element = std::shared_ptr<const LoadedElement>;

  /// It keeps at most so many faces, or else a single element.
  explicit LoadedElements(size_t mostFaces) : m_mostFaces(mostFaces) {}

  /// The elements that are here. Their GlobalIds are taken out of the list.
  std::vector<Element> TakeKnown(std::vector<std::string>& globalIds);
  void Add(Element element);
  /// Forgets a few elements; false when there were none. Several threads can so share the work of freeing them.
  bool DropSome();

 private:
  using Elements = std::list<Element>;

  void DropOldest(Elements& dropped);

  std::mutex m_mutex;
  Elements m_newestFirst;
  std::unordered_map<std::string_view, Elements::iterator> m_byGlobalId;
  size_t m_faces = 0;
  size_t m_mostFaces;
};

}  // namespace Qostra
