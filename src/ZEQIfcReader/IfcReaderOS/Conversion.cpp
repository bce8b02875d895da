#include "ZEQIfcReader/IfcReaderOS/Conversion.h"

namespace ZEQ {
namespace {

// Work is counted in points. A real item needs a small part of this; references that double at every level reach it
// within a second.
constexpr size_t kMaxWork = 10'000'000;
constexpr size_t kWorkPerEntity = 10;
constexpr size_t kLevelsPerUnitOfWork = 32;

}  // namespace

bool Conversion::Admits(const BuildingEntity* entity) const {
  if (!entity || m_depth >= kMaxDepth || m_root.m_work > kMaxWork) return false;
  Charge(kWorkPerEntity + m_depth / kLevelsPerUnitOfWork);
  for (const Conversion* step = this; step; step = step->m_parent) {
    if (step->m_entity == entity) return false;
  }
  return true;
}

bool Conversion::Reuses(size_t work) const {
  if (m_root.m_work > kMaxWork) return false;
  Charge(work);
  return true;
}

}  // namespace ZEQ
