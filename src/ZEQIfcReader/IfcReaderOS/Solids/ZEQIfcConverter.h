#pragma once

#include <map>
#include <memory>

#include "ZEQIfcReader/IfcReaderOS/ConversionSettings.h"
#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"
#include "ifc/Forward.h"
#include "q7g/model/Model.h"
#include "q7g/model/Solid.h"

namespace ZEQ {

class Conversion;

// Values by entity id.
template <class T>
class PtrCacher {
 public:
  // False, and nothing changes, when the id has a value that is not to be replaced.
  bool CacheSolid(int id, T value, bool replace) {
    if (!replace && m_values.contains(id)) return false;
    m_values.insert_or_assign(id, std::move(value));
    return true;
  }

  T Find(int id) const {
    const auto found = m_values.find(id);
    return found == m_values.end() ? T() : found->second;
  }

 private:
  std::map<int, T> m_values;
};

// Turns one representation item into kernel geometry. A null item, one of a class that is not converted, and one
// that fails all give null. Without a cache, several threads may use one converter.
class IfcConverter {
 public:
  using Cache = PtrCacher<SPtr<MbSolid>>;

  explicit IfcConverter(const IfcUnitsConverter& unitsConverter, bool withCache = false,
                        std::shared_ptr<prof::SweptSections> sweptSections = std::make_shared<prof::SweptSections>())
      : units(unitsConverter),
        cache(withCache ? std::make_unique<Cache>() : nullptr),
        sections(std::move(sweptSections)) {}

  // Also null for a Boolean result of which nothing is left.
  SPtr<MbSolid> Convert(const IfcRepresentationItem* item) const;
  // An operand within a running conversion. Where nothing is left of it, the solid has no shell.
  SPtr<MbSolid> Convert(const IfcRepresentationItem* item, const Conversion& conversion) const;
  // Takes faceted B-reps, surface models and polygonal face sets only.
  SPtr<MbSolid> ConvertWithMeshProcessor(const IfcRepresentationItem* item,
                                         const Qostra::MeshSimplificationImplParams& settings) const;
  // The axis of a swept disk, as far as its solid runs.
  SPtr<MbCurve3D> ConvertSweptCurve(const IfcRepresentationItem* item) const;
  // Never null: holds an instance of the solid, if there is one, and then the axis of a swept disk.
  std::shared_ptr<MbModel> ConvertAsModel(const IfcRepresentationItem* item) const;
  void AddInCache(const IfcRepresentationItem* item) const;

  IfcUnitsConverter units;
  std::unique_ptr<Cache> cache;                   // May be null.
  std::shared_ptr<prof::SweptSections> sections;  // Never null.
};

}  // namespace ZEQ
