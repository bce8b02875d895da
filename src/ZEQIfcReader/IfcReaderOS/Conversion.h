#pragma once

#include <unordered_map>

#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"
#include "ifc/Entity.h"

namespace ZEQ {

// Where a conversion of geometry stands: its units, and the entities that are being converted on the way here.
// Every converter that can reach an entity of its own kind again goes through `Enter`, which bounds the depth and the
// work of the whole conversion, whatever the file's references do.
//
// A units converter, passed where a `Conversion` is expected, starts a new conversion. One thread uses a conversion.
class Conversion {
 public:
  // Valid clipping chains run hundreds deep.
  static constexpr size_t kMaxDepth = 1500;

  Conversion(const IfcUnitsConverter& units) : m_units(units), m_root(*this) {}
  Conversion(const Conversion&) = delete;

  const IfcUnitsConverter& Units() const { return m_units; }

  // What `convert(inner)` gives, where `inner` is the conversion to hand to the converters of the entity's members.
  // The empty result for a null entity, for one that is already being converted, and beyond the bounds.
  template <class Convert>
  auto Enter(const BuildingEntity* entity, const Convert& convert) const {
    using Result = std::invoke_result_t<Convert, const Conversion&>;
    return Admits(entity) ? convert(Conversion(*this, entity)) : Result();
  }

  // The same for results that are costly, such as operands: an entity is converted once in a conversion, failures
  // too. `convert` gives an `SPtr` of the same type for every entity. The result is shared: change only a copy of it.
  template <class Convert>
  auto EnterOnce(const BuildingEntity* entity, const Convert& convert) const {
    using Result = std::invoke_result_t<Convert, const Conversion&>;
    const auto known = m_root.m_results.find(entity);
    if (known != m_root.m_results.end()) return Result(static_cast<decltype(Result().get())>(known->second.get()));
    Result result = Enter(entity, convert);
    if (m_parent) m_root.m_results[entity] = result;
    return result;
  }

  // Counts the points or segments of a result towards the bound on the work.
  void Charge(size_t size) const { m_root.m_work += size; }
  // The work charged so far.
  size_t Work() const { return m_root.m_work; }
  // Charges a result that is used once more as if it were converted again. False, and nothing charged, once the work
  // is beyond the bound.
  bool Reuses(size_t work) const;

 private:
  Conversion(const Conversion& parent, const BuildingEntity* entity)
      : m_units(parent.m_units),
        m_root(parent.m_root),
        m_parent(&parent),
        m_entity(entity),
        m_depth(parent.m_depth + 1) {}
  bool Admits(const BuildingEntity* entity) const;

  IfcUnitsConverter m_units;
  const Conversion& m_root;
  const Conversion* m_parent = nullptr;
  const BuildingEntity* m_entity = nullptr;
  size_t m_depth = 0;
  // Only those of the root are used.
  mutable size_t m_work = 0;
  mutable std::unordered_map<const BuildingEntity*, SPtr<MbRefItem>> m_results;
};

}  // namespace ZEQ
