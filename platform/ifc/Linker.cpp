/*
 * Turns the ids that parsed slots hold into pointers, in place. `Link` first brings the entities
 * into strictly ascending order of id and builds an index over them, then walks them once and
 * looks up what their slots refer to. During that walk inverse attributes are merely counted, in
 * their own slots, and their lists are stored after the last entity, when the counts are final.
 * Placeholders stay in the index until the end, so that a reference to one can be told from a
 * reference to nothing.
 */
#include "ifc/Linker.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <ranges>
#include <vector>

#include "ifc/Slots.h"

namespace ifc {
namespace {

bool IsPlaceholder(const BuildingEntity* entity) { return entity->type() == Type::UNDEFINED; }

std::size_t IdOf(const BuildingEntity* entity) { return static_cast<std::size_t>(entity->id()); }

// An insertion sort for the few entities that most buckets hold, since a stable sort would allocate.
void SortStablyById(std::span<const BuildingEntity*> entities) {
  constexpr std::size_t kMostForInsertion = 16;
  if (entities.size() > kMostForInsertion) {
    std::ranges::stable_sort(entities, {}, IdOf);
    return;
  }
  for (auto next = entities.begin(); next != entities.end(); ++next) {
    // The upper bound lies behind equal ids, so duplicates keep the order of the file, on which
    // the choice of the entity to keep depends.
    std::rotate(std::ranges::upper_bound(entities.begin(), next, IdOf(*next), {}, IdOf), next, next + 1);
  }
}

// Puts each entity into its bucket of an index, keeping the order of the file within a bucket, then sorts the
// buckets that hold several ids: many exporters write their entities in no order.
BulkVector<const BuildingEntity*> SortedById(std::span<const BuildingEntity* const> entities) {
  // There must be at least one entity, as an empty range has no maximum. The caller has returned
  // before this if there are fewer than two.
  const std::size_t largestId = std::ranges::max(entities | std::views::transform(IdOf));
  const int shift = EntityIndex::BucketShift(largestId, entities.size());

  BulkVector<std::uint32_t> ends((largestId >> shift) + 1);
  for (const BuildingEntity* entity : entities) ++ends[IdOf(entity) >> shift];
  // Turns the counts into the start of each bucket, and filling the buckets then moves each start
  // to its end. Counts of 2, 0, 3 become 0, 2, 2 and finally 2, 2, 5.
  std::exclusive_scan(ends.begin(), ends.end(), ends.begin(), std::uint32_t{0});
  BulkVector<const BuildingEntity*> sorted(entities.size());
  for (const BuildingEntity* entity : entities) sorted[ends[IdOf(entity) >> shift]++] = entity;

  // Without a shift a bucket holds a single id, so there is nothing left to sort.
  if (shift == 0) return sorted;
  std::uint32_t start = 0;
  for (const std::uint32_t end : ends) {
    SortStablyById(std::span(sorted).subspan(start, end - start));
    start = end;
  }
  return sorted;
}

void SortByDistinctIds(BulkVector<const BuildingEntity*>& entities, ErrorLog& errors) {
  // A file whose ids strictly ascend needs neither sorting nor a search for duplicates.
  if (std::ranges::adjacent_find(entities, std::greater_equal{}, IdOf) == entities.end()) return;
  const auto byId = SortedById(entities);
  entities.clear();
  int previousId = -1;
  for (const BuildingEntity* entity : byId) {
    const int id = entity->id();
    if (id != std::exchange(previousId, id)) {
      entities.push_back(entity);
    } else if (IsPlaceholder(entities.back())) {
      // An entity that was read takes the place of a placeholder with its id without an error,
      // whichever came first in the file.
      entities.back() = entity;
    } else if (!IsPlaceholder(entity)) {
      errors.Add([&] { return EntityLabel(id, entity->className()) + ": duplicate id; the earlier entity is kept"; });
    }
  }
}

// Gathers the members of inverse attributes, then stores each list in one piece.
class InverseLists {
 public:
  void Add(Slot& list, const BuildingEntity& source) {
    list = UnlinkedReference(ReferencedId(list) + 1);
    m_entries.push_back({&list, &source});
  }

  // Must follow the last `Add`, which would take a stored pointer for a count. The first entry of
  // a list finds the count and allocates that many places; later entries find the pointer and
  // append.
  void Store(Arena& arena) const {
    for (const auto& [list, source] : m_entries) {
      if (IsUnlinkedReference(*list)) {
        const std::size_t capacity = ReferencedId(*list);
        *list = std::bit_cast<Slot>(arena.Allocate(capacity * sizeof source, alignof(Slot), sizeof(Count)));
      }
      auto* items = std::bit_cast<const BuildingEntity**>(*list);
      const Count count = CountBefore(items);
      // An entity that refers to the same target twice is listed once. Its entries for one list
      // follow each other, because an entity is linked completely before the next, so comparing
      // with the last item is enough. The spare place stays unused: sources 4, 4, 7 give a
      // capacity of 3 and a count of 2.
      if (count > 0 && items[count - 1] == source) continue;
      items[count] = source;
      Arena::SetCount(items, count + 1);
    }
  }

 private:
  struct Entry {
    Slot* list;  // Until `Store` it counts its entries, in the form of an unlinked reference.
    const BuildingEntity* source;
  };

  BulkVector<Entry> m_entries;
};

class AttributeLinker {
 public:
  AttributeLinker(const EntityIndex& index, SchemaVersion version, ErrorLog& errors)
      : m_index(index), m_version(version), m_errors(errors) {}

  void LinkEntity(const BuildingEntity& entity) {
    // Kept, like `m_attribute`, for the error messages and as the source of inverse entries.
    m_entity = &entity;
    for (const AttributeInfo* attribute : ReferringAttributes(entity.type())) {
      m_attribute = attribute;
      Slot& slot = SlotsOf(entity)[attribute->slot];
      slot = Linked(slot, attribute->type, attribute->listDepth);
    }
  }

  const InverseLists& Inverses() const { return m_inverses; }

 private:
  Slot Linked(Slot slot, Type type, int listDepth) {
    if (slot == 0) return 0;
    if (listDepth > 0) return LinkedList(slot, type, listDepth - 1);
    if (IsUnlinkedReference(slot)) return std::bit_cast<Slot>(Follow(ReferencedId(slot), type));

    const auto& value = *std::bit_cast<const BuildingObject*>(slot);
    const Type itemType = InfoOf(value.type()).itemType;
    // What remains is a typed value in a select. It needs linking only if it is itself a list of
    // entities, and becomes unset if none of its items can be linked.
    if (InfoOf(itemType).kind != Kind::Entity) return slot;
    *SlotsOf(value) = LinkedList(value.slot(0), itemType, 0);
    return value.slot(0) != 0 ? slot : 0;
  }

  Slot LinkedList(Slot list, Type itemType, int itemDepth) {
    auto* items = std::bit_cast<Slot*>(list);
    std::size_t keptCount = 0;
    for (const Slot item : std::span(items, CountBefore(items))) {
      const Slot linked = IsUnlinkedReference(item) ? std::bit_cast<Slot>(Follow(ReferencedId(item), itemType))
                                                    : Linked(item, itemType, itemDepth);
      // Kept items move forward over dropped ones, never past the item being read. A bad reference
      // vanishes, but an inner list that became empty stays as null to hold its position: if #9 is
      // missing, (#1,#9,#3) shrinks to two items, while ((#9),(#1)) keeps two.
      if (linked != 0 || itemDepth > 0) items[keptCount++] = linked;
    }
    Arena::SetCount(items, keptCount);
    return keptCount > 0 ? list : 0;
  }

  const BuildingEntity* Follow(int id, Type expected) {
    const BuildingEntity* target = m_index.Find(id);
    if (!target || !IsA(target->type(), expected)) {
      ReportBadReference(id, target, expected);
      return nullptr;
    }
    if (!m_attribute->inverses.empty()) AddToInverses(*target);
    return target;
  }

  void AddToInverses(const BuildingEntity& target) {
    for (const InverseInfo& inverse : m_attribute->inverses) {
      // An attribute may feed inverses of several classes, so the target must belong to the owner
      // before its slot is touched.
      if (IsA(target.type(), inverse.owner)) m_inverses.Add(SlotsOf(target)[inverse.slot], *m_entity);
    }
  }

  void ReportBadReference(int id, const BuildingEntity* target, Type expected) {
    // An IFC2X3 file may properly refer to a class that the attribute no longer admits. The
    // reference is still dropped, but without an error.
    const bool mayBeValid = m_version == SchemaVersion::Ifc2x3 && m_attribute->narrowedSinceIfc2x3;
    if (!target) {
      m_errors.Add(*m_entity, *m_attribute, "refers to #" + std::to_string(id) + ", which does not exist");
    } else if (!IsPlaceholder(target) && !mayBeValid) {
      const std::string label = EntityLabel(id, target->className());
      m_errors.Add(*m_entity, *m_attribute, "refers to " + label + ", which is not an " + InfoOf(expected).name);
    }
  }

  // The attributes of the class that may hold references, gathered when the class is first met.
  std::span<const AttributeInfo* const> ReferringAttributes(Type type) {
    auto& attributes = m_referringAttributes[static_cast<std::size_t>(type)];
    // An empty list means that the class has no such attributes, no value that it has not been
    // met.
    if (!attributes) {
      attributes.emplace();
      for (const AttributeInfo& attribute : InfoOf(type).attributes) {
        const Kind kind = InfoOf(attribute.type).kind;
        if (kind == Kind::Entity || kind == Kind::Select) attributes->push_back(&attribute);
      }
    }
    return *attributes;
  }

  const EntityIndex& m_index;
  SchemaVersion m_version;
  ErrorLog& m_errors;
  InverseLists m_inverses;
  const BuildingEntity* m_entity = nullptr;
  const AttributeInfo* m_attribute = nullptr;
  // The extra entry leaves room for `Type::UNDEFINED`, since placeholders pass through
  // `LinkEntity` too.
  std::vector<std::optional<std::vector<const AttributeInfo*>>> m_referringAttributes{kTypeCount + 1};
};

EntityIndex WithoutPlaceholders(const EntityIndex& index) {
  BulkVector<const BuildingEntity*> entities;
  entities.reserve(index.Entities().size());
  std::ranges::remove_copy_if(index.Entities(), std::back_inserter(entities), IsPlaceholder);
  return EntityIndex(std::move(entities));
}

}  // namespace

EntityIndex Link(BulkVector<const BuildingEntity*> entities, SchemaVersion version, Arena& arena, ErrorLog& errors) {
  SortByDistinctIds(entities, errors);
  EntityIndex index(std::move(entities));
  AttributeLinker linker(index, version, errors);
  bool hasPlaceholders = false;
  for (const BuildingEntity* entity : index.Entities()) {
    hasPlaceholders |= IsPlaceholder(entity);
    linker.LinkEntity(*entity);
  }
  // Any later entity may still add to a list, so this waits for the whole walk. As that goes by
  // id, the inverse lists are in ascending order of id.
  linker.Inverses().Store(arena);
  // The index is copied only if there is a placeholder to leave out.
  return hasPlaceholders ? WithoutPlaceholders(index) : std::move(index);
}

}  // namespace ifc
