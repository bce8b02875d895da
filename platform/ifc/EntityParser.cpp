/*
 * Reads instances from STEP text into objects in the arena, one slot for each attribute. The class
 * name leads to a plan that gives the attribute and shape of each parameter. A fast path tries the
 * usual spelling of a shape; if that does not fit, the scanner goes back and the general path
 * reads the same text again, with its conversions and error reports. On the general path
 * `m_problem` holds the first failure within an attribute, and the pending vectors are stacks that
 * nested lists share. References are stored as `UnlinkedReference` makes them from the ids.
 */
#include "ifc/EntityParser.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>

#include "base/Ascii.h"
#include "ifc/Slots.h"
#include "ifc/StepText.h"
#include "ifc/classes/IfcTriangulatedFaceSet.h"

namespace ifc {
namespace {

using base::EqualsIgnoringCase;

constexpr char kWrongType[] = "has a value of the wrong type";
constexpr char kOutOfRange[] = "has a number out of range";
constexpr char kUnknownEnumerator[] = "has an unknown enumerator";

// The names of the schema differ most in their length and their last characters.
std::size_t HashName(std::string_view name, int bits) {
  // The sum of tail and length is multiplied so that every character taken can affect the top
  // bits, which alone are kept. `bits` must be at least 1, since a shift by 64 is undefined.
  constexpr std::uint64_t kGoldenRatio = 0x9E3779B97F4A7C15;
  std::uint64_t tail = 0;
  if (name.size() >= sizeof tail) {
    std::memcpy(&tail, name.data() + name.size() - sizeof tail, sizeof tail);
  } else {
    name.copy(reinterpret_cast<char*>(&tail), name.size());
  }
  return (tail + name.size()) * kGoldenRatio >> (64 - bits);
}

// The kinds that can be written as a type name with a value in parentheses. Entities are referred
// to by id, and a select is no type of a value itself.
bool IsValueKind(Kind kind) { return kind != Kind::None && kind != Kind::Entity && kind != Kind::Select; }

// Which attribute of the class the parameter at `index` sets, or null.
const AttributeInfo* AttributeAt(std::span<const AttributeInfo> attributes, const LegacyClass* legacy,
                                 std::size_t index) {
  // Translates the place in the old class to the place in the present one. A parameter beyond the
  // old list counts as dropped, and `kDropped` must not be less than the number of attributes of
  // any class, or it would pass the test below.
  if (legacy) index = index < legacy->positions.size() ? legacy->positions[index] : kDropped;
  return index < attributes.size() ? &attributes[index] : nullptr;
}

// The first editions of IFC4 had indices into `Normals` where `PnIndex` is now. The normals mean nothing without them.
bool IsNormalIndex(const BuildingEntity& entity, const AttributeInfo& attribute, StepScanner ahead) {
  // `ahead` is a copy, so looking ahead leaves the caller's scanner where it is. Two opening
  // parentheses mean a list of lists, while `PnIndex` is a flat list.
  return Is<IfcTriangulatedFaceSet>(&entity) && attribute.name == std::string_view("PnIndex") && ahead.Take('(') &&
         ahead.Take('(');
}

// They also wrote it flat, one index into `Normals` for each corner of each triangle. A `PnIndex` that was read may
// be such a list when nothing but the normals can explain it, and a sound `PnIndex` could not: it would have entries
// that no triangle uses, or give a triangle the same point twice.
bool IsFlatNormalIndex(const IfcTriangulatedFaceSet& faceSet) {
  // Works on the slots filled so far, so `Normals` and `CoordIndex` have to be read before
  // `PnIndex`; without normals the answer is false.
  const auto normalCount = static_cast<int>(faceSet.m_Normals.size());
  const List<int> indices = faceSet.m_PnIndex;
  // Two triangles call for exactly six entries, none above the number of normals.
  if (normalCount == 0 || indices.size() != 3 * faceSet.m_CoordIndex.size() || std::ssize(indices) == normalCount ||
      !std::ranges::all_of(indices, [&](int i) { return i <= normalCount; })) {
    return false;
  }
  int highestUsed = 0;
  for (const List<int> triangle : faceSet.m_CoordIndex) {
    // Points are counted from 1. A corner of 0 wraps round to a huge index, for which `List` gives
    // 0 instead of reading out of bounds.
    const auto pointOf = [&](std::size_t corner) { return indices[static_cast<std::size_t>(triangle[corner]) - 1]; };
    const int a = pointOf(0), b = pointOf(1), c = pointOf(2);
    // A 0 stands for a corner without an entry and proves nothing. The entries 1, 1, 2 for
    // triangle (1, 2, 3) do: it would have the same point at two corners.
    if (a != 0 && b != 0 && c != 0 && (a == b || b == c || c == a)) return true;
    highestUsed = std::max({highestUsed, triangle[0], triangle[1], triangle[2]});
  }
  // With six entries and no corner above 4, entries 5 and 6 are unused, so the list cannot be a
  // sound `PnIndex`.
  return highestUsed < std::ssize(indices);
}

}  // namespace

// The addenda of IFC4 put `PnIndex` where the index into the normals had been, and some files name them.
EntityParser::EntityParser(StepScanner& scanner, const FileHeader& header, Arena& arena, ErrorLog& errors,
                           bool hasNamedEmptyAttribute)
    : m_scanner(scanner),
      m_version(header.schemaVersion),
      m_mayHaveNormalIndex(m_version == SchemaVersion::Ifc4 &&
                           !base::StartsWithIgnoringCase(header.schema, "IFC4_ADD")),
      m_arena(arena),
      m_errors(errors),
      m_hasMetEmptyAttribute(hasNamedEmptyAttribute) {}

// Reads from the class name through the semicolon. Null means that the text could not be followed;
// a value that is merely wrong is reported and leaves its attribute unset. An unknown class still
// gives an entity, of type `UNDEFINED`.
const BuildingEntity* EntityParser::ReadEntity(int id) {
  KnownName* known = TakeClassName();
  if (!known || !m_scanner.Take('(')) return nullptr;
  // The entry of the cache may change while the attributes are read.
  const std::string_view name = known->name;
  const bool isLegacy = known->legacy != nullptr;
  const ClassPlan& plan = PlanOf(*known);

  const BuildingEntity* entity = NewEntity(plan.type, id, plan.size);
  if (!ReadAttributes(*entity, plan) || !m_scanner.Take(';')) return nullptr;
  // An old class without a present counterpart is known all the same, so it is not reported.
  if (plan.type == Type::UNDEFINED && !isLegacy) ReportUnknownClass(id, name);
  return entity;
}

// Each class name remembers the two names that last followed it, and these are compared with the
// text before the cache is asked. From followers {A, B}, meeting B gives {B, A} and meeting C
// gives {C, A}. An entry may have been given to another name meanwhile, which does no harm because
// its present name is what is compared.
EntityParser::KnownName* EntityParser::TakeClassName() {
  auto& followers = m_previousClass->followers;
  const auto isNext = [&](const KnownName* follower) { return follower && m_scanner.TakeExactKeyword(follower->name); };
  KnownName* known = isNext(followers[0]) ? followers[0] : isNext(followers[1]) ? followers[1] : nullptr;
  if (!known) {
    const std::string_view name = m_scanner.TakeKeyword();
    if (name.empty()) return nullptr;
    known = &LookUp(name);
  }
  if (followers[0] != known) followers = {known, followers[0]};
  m_previousClass = known;
  return known;
}

EntityParser::KnownName& EntityParser::LookUp(std::string_view name) {
  // Each hash has a single entry, and a name that collides takes it over. Pointers to entries can
  // therefore come to mean another name, and whoever keeps one must look at the name again.
  KnownName& known = m_nameCache[HashName(name, kNameCacheBits)];
  if (known.name != name) Learn(known, name);
  return known;
}

void EntityParser::Learn(KnownName& known, std::string_view name) {
  // Assigning the whole entry also clears the plan and the followers of the name that had it
  // before.
  known = {name, FindType(name), m_version == SchemaVersion::Ifc2x3 ? FindLegacyClass(name) : nullptr};
}

const EntityParser::ClassPlan& EntityParser::PlanOf(KnownName& known) {
  if (!known.plan) {
    // Names that agree in both parts share a plan, and a name that lost its cache entry finds its
    // plan again here.
    const auto key = std::pair(known.type, known.legacy);
    auto found = m_plans.find(key);
    if (found == m_plans.end()) found = m_plans.emplace(key, MakePlan(known)).first;
    // This pointer and the reference held by `ReadEntity` outlast later insertions, so `m_plans`
    // must be a container that does not move its elements.
    known.plan = &found->second;
  }
  return *known.plan;
}

EntityParser::ClassPlan EntityParser::MakePlan(const KnownName& known) {
  ClassPlan plan;
  const Type type = known.legacy ? known.legacy->type : known.type;
  // The name of a type that is no entity class leaves the plan without a type, as an unknown name
  // does.
  if (InfoOf(type).kind == Kind::Entity) plan.type = type;
  plan.size = SizeOf(plan.type);
  const auto attributes = InfoOf(plan.type).attributes;
  const std::size_t count = known.legacy ? known.legacy->positions.size() : attributes.size();
  for (std::size_t index = 0; index < count; ++index) {
    const AttributeInfo* attribute = AttributeAt(attributes, known.legacy, index);
    // Any shape but `Other` implies an attribute, and `ReadAttributes` relies on that when it
    // takes the slot number.
    plan.parameters.push_back({attribute, attribute ? ShapeOf(*attribute) : Shape::Other});
  }
  return plan;
}

// Chooses the fast reader to try. `Other` goes straight to the general path: integers, nested
// lists, defined types that are lists, and lists of anything but reals and references.
EntityParser::Shape EntityParser::ShapeOf(const AttributeInfo& attribute) {
  const Kind kind = InfoOf(attribute.type).kind;
  const bool isReference = kind == Kind::Entity || kind == Kind::Select;
  if (attribute.listDepth == 1)
    return isReference ? Shape::References : kind == Kind::Real ? Shape::Reals : Shape::Other;
  if (attribute.listDepth > 1) return Shape::Other;
  if (isReference) return kind == Kind::Select ? Shape::Select : Shape::Reference;
  if (kind == Kind::Text) return Shape::Text;
  if (kind == Kind::Real) return Shape::Real;
  if (kind == Kind::Enumeration) return Shape::Enumerator;
  return kind == Kind::Boolean || kind == Kind::Logical ? Shape::Truth : Shape::Other;
}

// Only the type and id are constructed. The members behind them are not touched here, so the arena
// must give zeroed memory for them to start as unset.
const BuildingEntity* EntityParser::NewEntity(Type type, int id, std::size_t size) {
  return new (m_arena.Allocate(size)) BuildingEntity(type, id);
}

void EntityParser::ReportUnknownClass(int id, std::string_view name) {
  // The insertion succeeds once for each name, so a class is reported with its first entity only.
  if (m_unknownClasses.insert(name).second) {
    m_errors.Add([&] { return EntityLabel(id, name) + ": unknown class; all its entities are passed over"; });
  }
}

// Matches parameters to attributes by position. Returns false only when the text cannot be
// followed to the closing parenthesis; a wrong value does not stop the reading.
bool EntityParser::ReadAttributes(const BuildingEntity& entity, const ClassPlan& plan) {
  if (m_scanner.Take(')')) return true;
  Slot* const slots = SlotsOf(entity);
  std::size_t index = 0;
  do {
    const ParameterPlan& parameter = plan.At(index++);
    const AttributeInfo* attribute = parameter.attribute;
    const char first = m_scanner.Peek();
    if (first == '$' || first == '*') {
      // The slot keeps its zero bits, which mean unset.
      m_scanner.TakePeeked();
    } else if (first == ',' || first == ')') {
      // Some writers leave nothing between two commas where `$` belongs.
      if (attribute) ReportEmptyAttribute(entity, *attribute);
    } else if (parameter.shape != Shape::Other && TakeCommonValue(slots[attribute->slot], parameter, first)) {
      // In a do-while loop this goes on to the condition, so the comma after the value is still
      // taken.
      continue;
    } else if (!(attribute ? ReadAttribute(entity, *attribute) : m_scanner.SkipParameter())) {
      return false;
    }
  } while (m_scanner.Take(','));
  return m_scanner.Take(')');
}

// Reads a value in its usual spelling, without reporting anything. After a failure the scanner may
// stand anywhere, and `TakeCommonValue` moves it back.
bool EntityParser::TakeCommonPlainValue(Slot& value, Kind kind) {
  if (kind == Kind::Text) {
    const auto plain = m_scanner.TakePlainString();
    if (plain) value = m_arena.StoreText(*plain);
    return plain.has_value();
  }
  if (kind == Kind::Real) {
    const auto number = m_scanner.TakeNumber();
    // A number that is not finite is refused here, so that the general path meets it again and
    // reports it.
    const bool isSound = number && std::isfinite(*number);
    if (isSound) value = std::bit_cast<Slot>(Real(*number));
    return isSound;
  }
  if (kind != Kind::Boolean && kind != Kind::Logical) return false;
  const auto name = m_scanner.TakeEnumerator();
  // Unknown is left to `ReadTruth`, because it is a value of a Logical but not of a Boolean.
  if (name != "T" && name != "F") return false;
  // Serves a Boolean too: both types store the complement of the number 0 or 1, so the bits are
  // the same.
  value = std::bit_cast<Slot>(Logical(name == "T" ? Truth::True : Truth::False));
  return true;
}

// Returns true with the slot filled, or false with the slot untouched and the scanner back at the
// start of the value. The general path depends on both.
bool EntityParser::TakeCommonValue(Slot& slot, const ParameterPlan& parameter, char first) {
  const char* start = m_scanner.Position();
  switch (parameter.shape) {
    case Shape::References:
    case Shape::Reals:
      if (first == '(' && TakeCommonList(slot, parameter.shape)) return true;
      break;
    case Shape::Reference:
    case Shape::Select:
      if (first == '#') {
        // An id out of range is refused, for the general path to report.
        if (const auto id = m_scanner.TakeId(); id && *id != StepScanner::kIdOutOfRange) {
          slot = UnlinkedReference(*id);
          return true;
        }
      } else if (first == 'I' && parameter.shape == Shape::Select) {
        if (TakeCommonTypedValue(slot, parameter.attribute->type)) return true;
      }
      break;
    case Shape::Text:
      if (TakeCommonPlainValue(slot, Kind::Text)) return true;
      break;
    case Shape::Real:
      if (TakeCommonPlainValue(slot, Kind::Real)) return true;
      break;
    case Shape::Truth:
      if (first == '.' && TakeCommonPlainValue(slot, Kind::Logical)) return true;
      break;
    case Shape::Enumerator:
      // Bets on the enumerator that `ReadEnumerator` last stored in this entry. The entry may hold
      // one of another enumeration, where the same name could have another index, hence the test
      // of the type.
      if (const FoundEnumerator& found = FoundIn(parameter.attribute->type);
          first == '.' && found.enumeration == parameter.attribute->type && m_scanner.TakeEnumerator() == found.name) {
        slot = std::bit_cast<Slot>(Integer(found.index));
        return true;
      }
      break;
    case Shape::Other: break;
  }
  m_scanner.MoveTo(start);
  return false;
}

// Bets that the value has the type that `ReadTypedValue` met last: after `IFCLABEL('a')`, the text
// `IFCLABEL('b')` is read without a lookup. The cache entry may have changed its name since, so
// type and name are both taken from it afresh.
bool EntityParser::TakeCommonTypedValue(Slot& slot, Type select) {
  const KnownName* written = m_lastTypedValue;
  if (!written || !IsA(written->type, select) || !m_scanner.TakeExactKeyword(written->name) || !m_scanner.Take('(')) {
    return false;
  }
  Slot value = 0;
  // Texts, reals and truth values can succeed here; a type of any other kind is refused and takes
  // the general path.
  if (!TakeCommonPlainValue(value, InfoOf(written->type).kind) || !m_scanner.Take(')')) return false;
  slot = Box(written->type, value);
  return true;
}

bool EntityParser::TakeCommonList(Slot& slot, Shape shape) {
  m_scanner.TakePeeked();
  // If this fails the scanner has not moved, so the general loop can start at the same item.
  if (shape == Shape::References && TakeTightReferences(slot)) return true;
  if (shape == Shape::Reals) {
    return TakeItems(slot, m_pendingReals, [&](double& item) {
      const auto number = m_scanner.TakeNumber();
      item = number.value_or(0);
      return number && std::isfinite(*number);
    });
  }
  // An empty list fails at its first item, and the general path then reads it as unset.
  return TakeItems(slot, m_pendingSlots, [&](Slot& item) {
    const auto id = m_scanner.TakeId();
    item = id ? UnlinkedReference(*id) : 0;
    return id && *id != StepScanner::kIdOutOfRange;
  });
}

// Most writers put a short flat list of references as "#12,#345)", which is read here by one loop that keeps its
// place and the ids in registers. Any other form (blanks, comments, leading zeros, an id out of range, a long list)
// is left to the general path.
bool EntityParser::TakeTightReferences(Slot& slot) {
  // Lists of up to eight items fit the array on the stack and need no pending vector.
  constexpr std::size_t kMostItems = 8;
  constexpr std::ptrdiff_t kMostDigits = 10;
  Slot items[kMostItems];
  std::size_t count = 0;
  const char* position = m_scanner.Position();
  char separator = ',';
  while (separator == ',' && count < kMostItems) {
    const char* digits = position + 1;
    if (*position != '#' || !base::IsDigit(*digits) || *digits == '0') return false;
    const char* digit = digits;
    // The sum may wrap around beyond ten digits, but such an id is out of range anyway.
    std::uint64_t id = 0;
    // Any character that is no digit must give 10 or more from `DigitValue`, which ends the loop.
    for (unsigned value; (value = DigitValue(*digit)) < 10; ++digit) id = id * 10 + value;
    // `INT_MAX`, 2147483647, has ten digits. Their number is checked as well as the sum, since a
    // sum that has wrapped around could look small.
    if (digit - digits > kMostDigits || id > INT_MAX) return false;
    items[count++] = UnlinkedReference(static_cast<int>(id));
    separator = *digit;
    // Now just past the separator: in "#12,#345)" at the second `#` after the first round, and
    // behind the parenthesis after the second.
    position = digit + 1;
  }
  // A comma here means a ninth item, anything else a form not handled here. Neither slot nor
  // scanner has been changed up to this point.
  if (separator != ')') return false;
  slot = m_arena.StoreList(items, count);
  m_scanner.MoveTo(position);
  return true;
}

// Collects the items on top of what `pending` already holds and cuts it back whether or not they
// are sound, so an enclosing list would keep its own. `takeItem` gets a reference into the vector
// and must not make it grow, or the reference would dangle.
template <class Item, class TakeItem>
bool EntityParser::TakeItems(Slot& slot, std::vector<Item>& pending, TakeItem takeItem) {
  const std::size_t first = pending.size();
  bool isSound = true;
  do {
    isSound = takeItem(pending.emplace_back());
  } while (isSound && m_scanner.Take(','));
  isSound = isSound && m_scanner.Take(')');
  if (isSound) slot = m_arena.StoreList(pending.data() + first, pending.size() - first);
  pending.resize(first);
  return isSound;
}

void EntityParser::ReportEmptyAttribute(const BuildingEntity& entity, const AttributeInfo& attribute) {
  // The flag can be set from the start by the constructor's argument, and then not even the first
  // empty attribute is reported.
  if (std::exchange(m_hasMetEmptyAttribute, true)) return;
  m_errors.Add(entity, attribute, "is empty; this and every further empty attribute of the file is read as unset");
}

// The general path for one attribute. The readers below it do not stop at a wrong value but note
// it in `m_problem` and return something to be thrown away, so the slot is written only after that
// has been checked.
bool EntityParser::ReadAttribute(const BuildingEntity& entity, const AttributeInfo& attribute) {
  const char* start = m_scanner.Position();
  m_problem = nullptr;
  const Slot value = ReadValue(attribute.type, attribute.listDepth);
  if (m_problem) return PassOverAttribute(entity, attribute, start);
  SlotsOf(entity)[attribute.slot] = value;
  const auto* faceSet = m_mayHaveNormalIndex ? As<IfcTriangulatedFaceSet>(&entity) : nullptr;
  if (faceSet && attribute.name == std::string_view("PnIndex") && IsFlatNormalIndex(*faceSet)) {
    // Objects are constant for those who use the model, but this one is still being read. Both
    // lists go back to unset, without an error.
    auto* early = const_cast<IfcTriangulatedFaceSet*>(faceSet);
    early->m_Normals = {};
    early->m_PnIndex = {};
  }
  return true;
}

// Skips a value that could not be read, starting again from its first character because the
// readers may have stopped anywhere inside it. Fails only if the text is no well-formed parameter.
bool EntityParser::PassOverAttribute(const BuildingEntity& entity, const AttributeInfo& attribute, const char* start) {
  m_scanner.MoveTo(start);
  // Has to be asked before the parameter is skipped, while the scanner still stands at its start.
  const bool isNormalIndex = IsNormalIndex(entity, attribute, m_scanner);
  if (!m_scanner.SkipParameter()) return false;
  if (isNormalIndex) {
    const_cast<IfcTriangulatedFaceSet*>(As<IfcTriangulatedFaceSet>(&entity))->m_Normals = {};
  } else {
    m_errors.Add(entity, attribute, m_problem);
  }
  return true;
}

// `listDepth` counts the levels still to open. For depth 2, `ReadList` gets 1 and comes back here
// for each row with depth 1, whose items are then read at depth 0.
Slot EntityParser::ReadValue(Type type, int listDepth) {
  const char first = m_scanner.Peek();
  if (first == '$' || first == '*') {
    m_scanner.Take(first);
    return 0;
  }
  if (listDepth > 0) return ReadList(type, listDepth - 1);
  // The names of IFC types begin with "IFC", while no plain value begins with that letter: those
  // start with a quote, digit, sign, dot, `#` or parenthesis.
  return first == 'I' || first == 'i' ? ReadTypedValue(type) : ReadPlainValue(type);
}

// Reads a value written with its type, such as `IFCLABEL('a')`. The lookup may take over the cache
// entry of the class whose attributes are being read.
Slot EntityParser::ReadTypedValue(Type expected) {
  const KnownName& known = LookUp(m_scanner.TakeKeyword());
  m_lastTypedValue = &known;
  const Type written = known.type;
  const Kind kind = InfoOf(written).kind;
  const bool isChoice = InfoOf(expected).kind == Kind::Select;
  // A select asks for one of its members. Elsewhere the kind is enough, so `IFCLENGTHMEASURE(2.)`
  // is accepted for any attribute that is a real.
  const bool fits = isChoice ? IsA(written, expected) : kind == InfoOf(expected).kind;
  // IFC2X3 admits the null style in more places, and leaving it out says the same.
  if (!fits && written == Type::IfcNullStyle && m_scanner.SkipParameter()) return 0;
  if (!IsValueKind(kind) || !fits || !m_scanner.Take('(')) return Fail(kWrongType);
  // Both `IFCLABEL($)` and `IFCLABEL()` count as unset.
  const bool isUnset = m_scanner.Take('$') || m_scanner.Peek() == ')';
  const Slot value = isUnset ? 0 : ReadPlainValue(isChoice ? written : expected);
  if (!m_scanner.Take(')')) return Fail(kWrongType);
  // Only a select needs the box, since the type of its value is not known from the schema.
  return isChoice ? Box(written, value) : value;
}

Slot EntityParser::ReadPlainValue(Type type) {
  const TypeInfo& info = InfoOf(type);
  switch (info.kind) {
    case Kind::Entity: return ReadReference();
    case Kind::Select: return ReadSelect(type);
    case Kind::Enumeration: return ReadEnumerator(type);
    // After a failure this is a set value of 0, which is harmless because `m_problem` makes the
    // attribute discard it.
    case Kind::Real: return std::bit_cast<Slot>(Real(ReadReal()));
    case Kind::Integer: return std::bit_cast<Slot>(Integer(ReadInteger()));
    case Kind::Text: return ReadText();
    case Kind::List: return ReadList(info.itemType, 0);
    default: return ReadTruth(info.kind);
  }
}

// Lists within lists share one vector. In ((#1,#2),(#3)) the first row begins at 0, is stored and
// cut off, and its list is pushed in its place; the second row then begins at 1. Cutting back
// after a problem too keeps leftovers out of the next list.
template <class Item, class ReadItem>
Slot EntityParser::ReadItems(std::vector<Item>& pending, ReadItem readItem) {
  const std::size_t first = pending.size();
  do {
    readItem();
  } while (!m_problem && m_scanner.Take(','));
  const Slot list = m_arena.StoreList(pending.data() + first, pending.size() - first);
  pending.resize(first);
  return m_scanner.Take(')') ? list : Fail(kWrongType);
}

Slot EntityParser::ReadList(Type itemType, int itemDepth) {
  if (!m_scanner.Take('(')) return Fail(kWrongType);
  // An empty list has the same zero bits as an unset one.
  if (m_scanner.Take(')')) return 0;
  const Kind kind = itemDepth == 0 ? InfoOf(itemType).kind : Kind::List;
  // Numbers are stored bare, as `List<double>` and `List<int>` read them. They have no form for
  // unset, so a `$` among them makes the whole attribute fail.
  if (kind == Kind::Real) return ReadItems(m_pendingReals, [&] { m_pendingReals.push_back(ReadReal()); });
  if (kind == Kind::Integer) return ReadItems(m_pendingIntegers, [&] { m_pendingIntegers.push_back(ReadInteger()); });
  const bool mayBeReference = kind == Kind::Entity || kind == Kind::Select;
  // A missing reference is left out, so that (#1,$,#2) is stored as two items and users of the
  // list need no test for null.
  return ReadItems(m_pendingSlots, [&] {
    Slot item = mayBeReference && m_scanner.Peek() == '#' ? ReadReference() : ReadValue(itemType, itemDepth);
    // A missing value becomes an empty label, because the values of a table belong together by their position.
    if (item == 0 && itemDepth == 0 && itemType == Type::IfcValue) item = Box(Type::IfcLabel, m_arena.StoreText(""));
    // An empty row stays, because other attributes refer to rows by their position.
    if (item != 0 || itemDepth > 0) m_pendingSlots.push_back(item);
  });
}

// A null style may stand without its type: `.NULL.` gives the same box as `IFCNULLSTYLE(.NULL.)`.
Slot EntityParser::ReadSelect(Type type) {
  const bool isBareNullStyle = m_scanner.Peek() == '.' && IsA(Type::IfcNullStyle, type);
  return isBareNullStyle ? Box(Type::IfcNullStyle, ReadEnumerator(Type::IfcNullStyle)) : ReadReference();
}

// Inline, since a reference is the commonest value of a file.
inline Slot EntityParser::ReadReference() {
  const auto id = m_scanner.TakeId();
  if (!id) return Fail(kWrongType);
  return *id == StepScanner::kIdOutOfRange ? Fail(kOutOfRange) : UnlinkedReference(*id);
}

// Stores the position of the name in the schema's list, which is what `Enum` and `Value::toString`
// use as an index.
Slot EntityParser::ReadEnumerator(Type type) {
  const auto name = m_scanner.TakeEnumerator();
  if (!name) return Fail(kWrongType);
  const auto enumerators = InfoOf(type).enumerators;
  const auto found =
      std::ranges::find_if(enumerators, [&](const char* known) { return EqualsIgnoringCase(known, *name); });
  if (found != enumerators.end()) {
    const auto index = static_cast<int>(found - enumerators.begin());
    // Keeps the name as the file spells it, since `TakeCommonValue` compares it exactly, without
    // regard to other cases.
    FoundIn(type) = {type, *name, index};
    return std::bit_cast<Slot>(Integer(index));
  }
  // For these versions an enumerator unknown to the schema here is no error of the file, and the
  // attribute is quietly unset.
  const bool hasOtherEnumerators = m_version == SchemaVersion::Ifc2x3 || m_version == SchemaVersion::Later;
  return hasOtherEnumerators ? 0 : Fail(kUnknownEnumerator);
}

Slot EntityParser::ReadTruth(Kind kind) {
  static_assert(static_cast<int>(Truth::False) == 0 && static_cast<int>(Truth::True) == 1, "a Boolean is a logical");
  // A value that is no enumerator gives an empty name, which matches nothing below and ends as a
  // wrong type.
  const std::string_view name = m_scanner.TakeEnumerator().value_or("");
  if (EqualsIgnoringCase(name, "T") || EqualsIgnoringCase(name, "TRUE"))
    return std::bit_cast<Slot>(Logical(Truth::True));
  if (EqualsIgnoringCase(name, "F") || EqualsIgnoringCase(name, "FALSE"))
    return std::bit_cast<Slot>(Logical(Truth::False));
  if (!EqualsIgnoringCase(name, "U") && !EqualsIgnoringCase(name, "UNKNOWN")) return Fail(kWrongType);
  // A Boolean has no third value, so unknown is read as unset.
  return kind == Kind::Logical ? std::bit_cast<Slot>(Logical(Truth::Unknown)) : 0;
}

// Tries the cheapest form first. Only a string that is not plain STEP text has to be decoded, and
// a binary is kept as the text of its token.
Slot EntityParser::ReadText() {
  if (const auto plain = m_scanner.TakePlainString()) return m_arena.StoreText(*plain);
  if (const auto written = m_scanner.TakeString()) {
    return IsPlainStepText(*written) ? m_arena.StoreText(*written) : m_arena.StoreText(DecodeStepText(*written));
  }
  auto token = m_scanner.TakeBinary();
  // Currencies were enumerators in IFC2X3.
  if (!token && m_version == SchemaVersion::Ifc2x3) token = m_scanner.TakeEnumerator();
  return token ? m_arena.StoreText(*token) : Fail(kWrongType);
}

double EntityParser::ReadReal() {
  const auto number = m_scanner.TakeNumber();
  // Infinity and NaN must not get through: the complement of a NaN of all ones would be zero and
  // look unset.
  if (number && std::isfinite(*number)) return *number;
  Fail(number ? kOutOfRange : kWrongType);
  return 0;
}

// Goes by way of a double, which holds every 32-bit integer exactly. So `3.` is read as 3, while
// 3.5 has the wrong type and 3000000000 is out of range.
int EntityParser::ReadInteger() {
  const double number = ReadReal();
  const bool isInRange = number >= INT_MIN && number <= INT_MAX;
  // The range is checked first because converting a double that does not fit an `int` is
  // undefined. The 0 from a failed `ReadReal` passes, its problem being noted already.
  if (isInRange && static_cast<int>(number) == number) return static_cast<int>(number);
  Fail(isInRange ? kWrongType : kOutOfRange);
  return 0;
}

// Puts the value right behind an object that carries its type, where `slot(0)` finds it. An unset
// value gets no box, so that the select itself is unset rather than set to nothing.
Slot EntityParser::Box(Type type, Slot value) {
  if (value == 0) return 0;
  const auto* object = new (m_arena.Allocate(sizeof(BuildingObject) + sizeof value)) BuildingObject(type, 0);
  *SlotsOf(*object) = value;
  return std::bit_cast<Slot>(object);
}

Slot EntityParser::Fail(const char* problem) {
  // The first problem is the one reported; later ones may merely follow from it.
  if (!m_problem) m_problem = problem;
  return 0;
}

}  // namespace ifc
