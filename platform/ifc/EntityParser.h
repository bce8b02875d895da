#pragma once

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ifc/Arena.h"
#include "ifc/ErrorLog.h"
#include "ifc/LegacySchema.h"
#include "ifc/Model.h"
#include "ifc/StepScanner.h"

namespace ifc {

// Reads the statements of a data section straight into entities, whose references are still unlinked.
class EntityParser {
 public:
  // `hasNamedEmptyAttribute`: an empty parameter has been named already, as one of the header may be.
  EntityParser(StepScanner& scanner, const FileHeader& header, Arena& arena, ErrorLog& errors,
               bool hasNamedEmptyAttribute = false);

  // Reads what follows "#id="; null if it is malformed. A statement that is passed over gives a `Placeholder`.
  const BuildingEntity* ReadEntity(int id);

  // An entity of `Type::UNDEFINED`: it holds an id, so that references to that id raise no further error.
  const BuildingEntity* Placeholder(int id) { return NewEntity(Type::UNDEFINED, id); }

 private:
  // The commonest forms of a parameter, which the attribute loop stores itself: a reference, a plain text, a number,
  // ".T." or ".F.", an enumerator found before, and a flat list of references or numbers. A select may also hold a
  // typed value of such a form.
  enum class Shape : std::uint8_t { Other, Reference, Select, Text, Real, Truth, Enumerator, References, Reals };

  // How a parameter of a statement is read, worked out once for each class.
  struct ParameterPlan {
    const AttributeInfo* attribute = nullptr;  // Null if the parameter is passed over.
    Shape shape = Shape::Other;
  };

  struct ClassPlan {
    Type type = Type::UNDEFINED;  // Also where the class is no entity of the schema.
    std::size_t size = 0;         // Of an entity with its slots.
    std::vector<ParameterPlan> parameters;

    const ParameterPlan& At(std::size_t index) const {
      static constexpr ParameterPlan kPassedOver;
      return index < parameters.size() ? parameters[index] : kPassedOver;
    }
  };

  struct KnownName {
    std::string_view name;
    Type type = Type::UNDEFINED;
    const LegacyClass* legacy = nullptr;
    // The classes of the entities that last followed one of this class, the latest first.
    std::array<KnownName*, 2> followers{};
    const ClassPlan* plan = nullptr;  // Once an entity of the class was read.
  };
  static constexpr int kNameCacheBits = 10;

  // The enumerator that the general path found last in an enumeration, as it is written. Enumerations whose numbers
  // leave the same remainder share one.
  struct FoundEnumerator {
    Type enumeration = Type::UNDEFINED;
    std::string_view name;
    int index = 0;
  };
  FoundEnumerator& FoundIn(Type enumeration) {
    return m_foundEnumerators[static_cast<std::size_t>(enumeration) % m_foundEnumerators.size()];
  }

  // Entities come in runs and cycles of classes, so the two classes that followed the previous one last are tried
  // first, without scanning and hashing the name. Null if no name stands next.
  KnownName* TakeClassName();
  KnownName& LookUp(std::string_view name);
  // Kept out of the lookup, which mostly finds the name cached.
  [[gnu::cold]] void Learn(KnownName& known, std::string_view name);
  const ClassPlan& PlanOf(KnownName& known);
  static ClassPlan MakePlan(const KnownName& known);
  static Shape ShapeOf(const AttributeInfo& attribute);
  const BuildingEntity* NewEntity(Type type, int id) { return NewEntity(type, id, SizeOf(type)); }
  const BuildingEntity* NewEntity(Type type, int id, std::size_t size);
  static std::size_t SizeOf(Type type) { return sizeof(BuildingEntity) + InfoOf(type).slotCount * sizeof(Slot); }
  void ReportUnknownClass(int id, std::string_view name);
  bool ReadAttributes(const BuildingEntity& entity, const ClassPlan& plan);
  // Reads a value of one of the common shapes into its slot without the general value path. False, having taken
  // nothing, for any other value, which the general path then reads. `first` is the character that it starts with.
  [[gnu::always_inline]] inline bool TakeCommonValue(Slot& slot, const ParameterPlan& parameter, char first);
  // The same for a flat list of references or numbers, after its "(" was seen. It may take something when it fails.
  bool TakeCommonList(Slot& slot, Shape shape);
  bool TakeTightReferences(Slot& slot);
  // The same for a typed value of the type that the general path met last, such as "IFCLABEL('a')", that fits the
  // select. It may take something when it fails.
  bool TakeCommonTypedValue(Slot& slot, Type select);
  // Reads a plain text, a number, or ".T." or ".F.", as `kind` asks.
  [[gnu::always_inline]] inline bool TakeCommonPlainValue(Slot& value, Kind kind);
  template <class Item, class TakeItem>
  bool TakeItems(Slot& slot, std::vector<Item>& pending, TakeItem takeItem);
  void ReportEmptyAttribute(const BuildingEntity& entity, const AttributeInfo& attribute);
  bool ReadAttribute(const BuildingEntity& entity, const AttributeInfo& attribute);
  // Passes over an attribute from its `start` on, once it was found not to fit; false if it is malformed.
  bool PassOverAttribute(const BuildingEntity& entity, const AttributeInfo& attribute, const char* start);

  // These give an unset slot and set `m_problem` if the parameter does not fit.
  Slot ReadValue(Type type, int listDepth);
  Slot ReadTypedValue(Type expected);
  Slot ReadPlainValue(Type type);
  Slot ReadList(Type itemType, int itemDepth);
  Slot ReadSelect(Type type);
  Slot ReadReference();
  Slot ReadEnumerator(Type type);
  Slot ReadTruth(Kind kind);
  Slot ReadText();
  double ReadReal();
  int ReadInteger();
  Slot Box(Type type, Slot value);
  Slot Fail(const char* problem);

  template <class Item, class ReadItem>
  Slot ReadItems(std::vector<Item>& pending, ReadItem readItem);

  StepScanner& m_scanner;
  SchemaVersion m_version;
  // Whether a face set may have an index into its normals where `PnIndex` is now.
  bool m_mayHaveNormalIndex;
  Arena& m_arena;
  ErrorLog& m_errors;
  const char* m_problem = nullptr;
  std::vector<KnownName> m_nameCache{std::size_t{1} << kNameCacheBits};
  const KnownName* m_lastTypedValue = nullptr;  // The type of the typed value that the general path read last.
  std::array<FoundEnumerator, 16> m_foundEnumerators;
  KnownName m_beforeFirstClass;  // Its followers are the classes that the data sections start with.
  KnownName* m_previousClass = &m_beforeFirstClass;
  std::map<std::pair<Type, const LegacyClass*>, ClassPlan> m_plans;
  std::set<std::string_view> m_unknownClasses;
  bool m_hasMetEmptyAttribute = false;

  // The items of the lists that are being read, the innermost last.
  std::vector<double> m_pendingReals;
  std::vector<int> m_pendingIntegers;
  std::vector<Slot> m_pendingSlots;
};

}  // namespace ifc
