#include "q7g/exchange/StepReader.h"

#include <algorithm>
#include <map>
#include <set>

#include "q7g/exchange/StepSolids.h"
#include "q7g/model/Model.h"

namespace q7g::step {
namespace {

using exchange::Items;

constexpr std::string_view kRelationship = "REPRESENTATION_RELATIONSHIP";
constexpr std::string_view kPlacedRelationship = "REPRESENTATION_RELATIONSHIP_WITH_TRANSFORMATION";
constexpr size_t kRelationshipAttributes = 4;
// What a file without products may hold its shapes in.
constexpr std::string_view kShapeRepresentations[] = {"ADVANCED_BREP_SHAPE_REPRESENTATION",
                                                      "FACETED_BREP_SHAPE_REPRESENTATION",
                                                      "MANIFOLD_SURFACE_SHAPE_REPRESENTATION", "SHAPE_REPRESENTATION"};

struct Component {
  Id representation = 0;
  MbMatrix3D matrix;
  // The entities that stand for this occurrence, and may have a colour of its own.
  std::vector<Id> occurrence;
};

struct Representation {
  Units units;
  std::set<Id> items;
};

// The shape of a product is a representation together with those that are tied to it in the same coordinates.
class ShapeReader {
 public:
  explicit ShapeReader(std::string_view content) : m_file(content), m_styles(ReadStyles(m_file)) {}

  Items Read() {
    const std::vector<Id> candidates = ReadProductShapes();
    ReadRelationships();
    for (const Id representation : candidates) Shape(representation, 0);
    Items items;
    for (const Id representation : candidates) {
      const SPtr<MbAssembly>& shape = m_shapes[representation];
      if (shape && m_used.insert(shape.get()).second) items.push_back(shape);
    }
    for (const PathColor& path : m_styles.paths) {
      for (SPtr<MbItem>& item : items) {
        if (SPtr<MbItem> painted = Repainted(item, path.path, path.color)) {
          item = std::move(painted);
          break;
        }
      }
    }
    if (items.empty() && m_unreadItem) m_unreadItem->FailAsUnknown("a shape");
    return items;
  }

 private:
  // The product, the use of a product in another, or whatever else a shape definition is of.
  std::optional<Entity> SubjectOf(const Value& definition) {
    const Entity entity = m_file.Get(definition);
    if (!entity.Is("PRODUCT_DEFINITION_SHAPE") || !entity[2].IsReference()) return std::nullopt;
    return m_file.Get(entity[2]);
  }

  // The product of which a shape aspect is part, when the definition is of one.
  std::optional<Entity> ProductOfAspect(const Value& definition) {
    const Entity entity = m_file.Get(definition);
    if (!entity.Is("PROPERTY_DEFINITION") && !entity.Is("PRODUCT_DEFINITION_SHAPE")) return std::nullopt;
    if (!entity[2].IsReference()) return std::nullopt;
    const Entity aspect = m_file.Get(entity[2]);
    if (!aspect.Is("SHAPE_ASPECT") || !aspect[2].IsReference()) return std::nullopt;
    return SubjectOf(aspect[2]);
  }

  // A shape aspect is a part of its product's shape, in the same coordinates. Where the product has no shape of its
  // own, its first aspect stands for it.
  void AddAspects(const std::vector<std::pair<Id, Id>>& aspects, std::vector<Id>& representations) {
    for (const auto& [product, representation] : aspects) {
      const auto [main, isNew] = m_mainShapes.try_emplace(product, representation);
      if (isNew) {
        representations.push_back(representation);
        m_productShapes.emplace(product, representation);
      } else if (main->second != representation) {
        m_ties[main->second].push_back(representation);
        m_ties[representation].push_back(main->second);
      }
    }
  }

  std::vector<Id> ReadProductShapes() {
    std::vector<Id> representations;
    std::vector<std::pair<Id, Id>> aspects;
    for (const Entity& definition : m_file.All("SHAPE_DEFINITION_REPRESENTATION")) {
      if (const std::optional<Entity> product = ProductOfAspect(definition[0])) {
        if (product->Type().starts_with("PRODUCT_DEFINITION")) {
          aspects.emplace_back(product->GetId(), definition[1].Reference());
        }
        continue;
      }
      const std::optional<Entity> product = SubjectOf(definition[0]);
      if (!product || !product->Type().starts_with("PRODUCT_DEFINITION")) continue;
      representations.push_back(definition[1].Reference());
      m_productShapes.emplace(product->GetId(), representations.back());
      m_mainShapes.try_emplace(product->GetId(), representations.back());
    }
    AddAspects(aspects, representations);
    for (const std::string_view type : kShapeRepresentations) {
      if (!m_productShapes.empty()) break;
      for (const Entity& representation : m_file.All(type)) representations.push_back(representation.GetId());
    }
    return representations;
  }

  // It is read once: an assembly lists a placement for each of its components, and each of them asks for it.
  const Representation& RepresentationOf(Id id) {
    const auto [entry, isNew] = m_representations.try_emplace(id);
    if (isNew) {
      const Entity entity = m_file.Get(id);
      const Attributes own = entity.Own("REPRESENTATION", 0);
      entry->second.units = UnitsOfContext(m_file, own[2]);
      for (const Value& item : own[1].Members()) entry->second.items.insert(item.Reference());
    }
    return entry->second;
  }

  Geometry GeometryOf(Id representation) { return {m_file, RepresentationOf(representation).units}; }

  // Some writers name the placements of a transformation in another order than their representations.
  bool AreCrossed(const Entity& transformation, Id first, Id second) {
    const auto holds = [&](Id representation, size_t attribute) {
      return RepresentationOf(representation).items.contains(transformation[attribute].Reference());
    };
    return holds(first, 3) && holds(second, 2) && !(holds(first, 2) && holds(second, 3));
  }

  // From the coordinates of the first representation to those of the second.
  MbMatrix3D MatrixOf(const Entity& relationship) {
    if (!relationship.Is(kPlacedRelationship)) return {};
    const Attributes own = relationship.Own(kRelationship, 0);
    Geometry first = GeometryOf(own[2].Reference()), second = GeometryOf(own[3].Reference());
    const Value& reference = relationship.Own(kPlacedRelationship, kRelationshipAttributes)[0];
    const Entity transformation = m_file.Get(reference);
    if (!transformation.Is("ITEM_DEFINED_TRANSFORMATION")) return second.Matrix(reference);
    const bool areCrossed = AreCrossed(transformation, own[2].Reference(), own[3].Reference());
    return first.Matrix(transformation[areCrossed ? 3 : 2]).Inverse() *
           second.Matrix(transformation[areCrossed ? 2 : 3]);
  }

  // The component should be named first, but many writers name the assembly first. The products tell.
  void AddComponent(const Entity& relationship, const std::optional<Entity>& usage, std::vector<Id> occurrence) {
    const Attributes own = relationship.Own(kRelationship, 0);
    const Id first = own[2].Reference(), second = own[3].Reference();
    const auto isShapeOf = [&](size_t attribute, Id representation) {
      return m_productShapes.contains({(*usage)[attribute].Reference(), representation});
    };
    constexpr size_t kAssembly = 3, kComponent = 4;
    occurrence.push_back(relationship.GetId());
    if (usage) occurrence.push_back(usage->GetId());
    if (usage && usage->Is("NEXT_ASSEMBLY_USAGE_OCCURRENCE") &&
        (isShapeOf(kAssembly, first) || isShapeOf(kComponent, second))) {
      m_components[first].push_back({second, MatrixOf(relationship).Inverse(), std::move(occurrence)});
    } else {
      m_components[second].push_back({first, MatrixOf(relationship), std::move(occurrence)});
    }
  }

  void ReadRelationships() {
    std::set<Id> done;
    for (const Entity& use : m_file.All("CONTEXT_DEPENDENT_SHAPE_REPRESENTATION")) {
      if (!done.insert(use[0].Reference()).second) continue;
      AddComponent(m_file.Get(use[0]), SubjectOf(use[1]), {use.GetId(), use[1].Reference()});
    }
    for (const Entity& relationship : m_file.All("SHAPE_REPRESENTATION_RELATIONSHIP")) {
      if (done.contains(relationship.GetId())) continue;
      if (relationship.Is(kPlacedRelationship)) {
        AddComponent(relationship, std::nullopt, {});
        continue;
      }
      const Attributes own = relationship.Own(kRelationship, 0);
      if (own[2].IsNull() || own[3].IsNull()) continue;
      m_ties[own[2].Reference()].push_back(own[3].Reference());
      m_ties[own[3].Reference()].push_back(own[2].Reference());
    }
  }

  SPtr<MbItem> Instance(const Component& component, int depth) {
    const SPtr<MbAssembly> shape = Shape(component.representation, depth + 1);
    if (!shape) return nullptr;
    m_used.insert(shape.get());
    auto instance = MakeSPtr<MbInstance>(shape, MbPlacement3D(component.matrix));
    for (const Id id : component.occurrence) Paint(m_styles.colors, id, *instance);
    m_occurrences[instance.get()] = {instance, component.occurrence};
    return instance;
  }

  // The item in which the occurrence at the end of the path has the colour; null where the path does not run down from
  // it. What lies along the path is copied, so other occurrences of its shapes keep theirs; a copy made for an earlier
  // path is painted in place.
  SPtr<MbItem> Repainted(const SPtr<MbItem>& item, const std::set<Id>& path, uint32_t color) {
    if (auto* assembly = ItemAs<MbAssembly>(item.get())) return Repainted(item, *assembly, path, color);
    const auto occurrence = m_occurrences.find(item.get());
    if (occurrence == m_occurrences.end()) return nullptr;
    const auto& [held, ids, isCopy] = occurrence->second;
    const auto isThis = [&](Id id) { return std::ranges::count(ids, id) > 0; };
    if (std::ranges::none_of(path, isThis)) return nullptr;
    std::set<Id> rest = path;
    std::erase_if(rest, isThis);
    SPtr<MbInstance> instance = held;
    SPtr<MbItem> painted = rest.empty() ? instance->GetItem() : Repainted(instance->GetItem(), rest, color);
    if (!painted) return nullptr;
    if (!isCopy) {
      auto copy = MakeSPtr<MbInstance>(instance->GetItem(), instance->GetPlacement());
      copy->CopyAttributes(*instance);
      m_occurrences[copy.get()] = {copy, ids, true};
      instance = std::move(copy);
    }
    instance->SetItem(std::move(painted));
    if (rest.empty()) instance->SetColor(color);
    return instance;
  }

  SPtr<MbItem> Repainted(const SPtr<MbItem>& item, MbAssembly& assembly, const std::set<Id>& path, uint32_t color) {
    for (const size_t i : MembersOnPath(assembly, path)) {
      SPtr<MbItem> painted = Repainted(assembly.GetItems()[i], path, color);
      if (!painted) continue;
      if (m_copies.contains(&assembly)) {
        assembly.SetItem(i, std::move(painted));
        return item;
      }
      auto copy = MakeSPtr<MbAssembly>();
      for (size_t j = 0; j < assembly.GetItems().size(); ++j) copy->AddItem(j == i ? painted : assembly.GetItems()[j]);
      m_copies.insert(copy.get());
      m_members[copy.get()] = m_members[&assembly];
      return copy;
    }
    return nullptr;
  }

  // In their order, the members of the assembly that stand for an occurrence on the path.
  std::vector<size_t> MembersOnPath(const MbAssembly& assembly, const std::set<Id>& path) {
    auto [known, isNew] = m_members.try_emplace(&assembly);
    std::multimap<Id, size_t>& members = known->second;
    for (size_t i = 0; isNew && i < assembly.GetItems().size(); ++i) {
      const auto occurrence = m_occurrences.find(assembly.GetItems()[i].get());
      if (occurrence == m_occurrences.end()) continue;
      for (const Id id : occurrence->second.ids) members.emplace(id, i);
    }
    std::vector<size_t> onPath;
    for (const Id id : path) {
      const auto [first, last] = members.equal_range(id);
      for (auto member = first; member != last; ++member) onPath.push_back(member->second);
    }
    std::ranges::sort(onPath);
    onPath.erase(std::ranges::unique(onPath).begin(), onPath.end());
    return onPath;
  }

  SPtr<MbItem> MappedItem(const Entity& item, Geometry& geometry, int depth) {
    const Entity map = m_file.Get(item[1], "REPRESENTATION_MAP");
    const MbMatrix3D origin = GeometryOf(map[1].Reference()).Matrix(map[0]);
    return Instance({map[1].Reference(), origin.Inverse() * geometry.Matrix(item[2]), {item.GetId()}}, depth);
  }

  SPtr<MbItem> Solid(const Entity& item, Geometry& geometry, Id representation) {
    const auto [entry, isNew] = m_solids.try_emplace(item.GetId());
    SPtr<MbSolid>& solid = entry->second;
    if (isNew) solid = ReadSolid(m_file, geometry, m_styles.colors, item);
    if (solid && !solid->GetSimpleAttribute(at_Color)) Paint(m_styles.colors, representation, *solid);
    return solid;
  }

  // An item that the shape holds already is passed over.
  void AddItems(Id id, int depth, std::set<Id>& held, MbAssembly& shape) {
    const Entity representation = m_file.Get(id);
    Geometry geometry = GeometryOf(id);
    for (const Value& reference : representation.Own("REPRESENTATION", 0)[1].Members()) {
      if (!held.insert(reference.Reference()).second) continue;
      const Entity item = m_file.Get(reference);
      if (IsSolid(item)) {
        shape.AddItem(Solid(item, geometry, id));
      } else if (item.Is("MAPPED_ITEM")) {
        shape.AddItem(MappedItem(item, geometry, depth));
      } else if (!item.Is("AXIS2_PLACEMENT_3D")) {
        m_unreadItem = item;
      }
    }
    for (const Component& component : m_components[id]) shape.AddItem(Instance(component, depth));
  }

  std::vector<Id> TiedTo(Id representation) {
    std::vector<Id> tied{representation};
    std::set<Id> met{representation};
    for (size_t i = 0; i < tied.size(); ++i) {
      std::ranges::copy_if(m_ties[tied[i]], std::back_inserter(tied), [&](Id id) { return met.insert(id).second; });
    }
    return tied;
  }

  // Null when it is empty.
  SPtr<MbAssembly> Shape(Id representation, int depth) {
    if (const auto known = m_shapes.find(representation); known != m_shapes.end()) return known->second;
    if (depth > exchange::kMostNesting) Fail(representation, "is a component of itself, or nests too deeply");
    const std::vector<Id> tied = TiedTo(representation);
    auto shape = MakeSPtr<MbAssembly>();
    std::set<Id> held;
    for (const Id id : tied) AddItems(id, depth, held, *shape);
    if (shape->GetItems().empty()) shape = nullptr;
    for (const Id id : tied) m_shapes[id] = shape;
    return shape;
  }

  File m_file;
  Styles m_styles;
  // Pairs of a product definition and its representation.
  std::set<std::pair<Id, Id>> m_productShapes;
  // The first representation of each product definition.
  std::map<Id, Id> m_mainShapes;
  // All by representation.
  std::map<Id, Representation> m_representations;
  std::map<Id, std::vector<Id>> m_ties;
  std::map<Id, std::vector<Component>> m_components;
  std::map<Id, SPtr<MbAssembly>> m_shapes;
  std::map<Id, SPtr<MbSolid>> m_solids;
  std::set<const MbAssembly*> m_used;
  // The entities that stand for the occurrence of each instance, which is held so that its address stays its own.
  struct Occurrence {
    SPtr<MbInstance> instance;
    std::vector<Id> ids;
    bool isCopy = false;  // Made for a path.
  };
  std::map<const MbItem*, Occurrence> m_occurrences;
  // The assemblies copied for paths, which nothing else holds, and for each assembly along a path the members that
  // stand for each occurrence entity.
  std::set<const MbAssembly*> m_copies;
  std::map<const MbAssembly*, std::multimap<Id, size_t>> m_members;
  std::optional<Entity> m_unreadItem;
};

}  // namespace
}  // namespace q7g::step

q7g::exchange::Items q7g::exchange::ReadStep(std::string_view content) { return step::ShapeReader(content).Read(); }
