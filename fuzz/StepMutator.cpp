// Gives libFuzzer its custom mutator and crossover in every target that links this file.

#include "StepMutator.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "ifc/Schema.h"

// Takes a STEP text apart into a header and a tree of values for each entity, edits the trees in
// place, and writes the text anew. Mutation changes values within one file, guided by the types
// that the schema wants, while crossover copies entities over from a donor. A result that does not
// fit the buffer counts as none, and the mutator then falls back on the byte mutation declared
// here, which libFuzzer itself defines.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

using ifc::Kind;
using ifc::Type;

// Bounds the recursion of ReadValue on text that opens parentheses without end. An entity's own
// list is at depth 0, so eight lists can nest.
constexpr int kDeepestList = 8;
// Invented entities need attributes, which may be invented entities again. From this depth on,
// Invent only refers to what exists or writes `$`.
constexpr int kDeepestInvention = 4;
// Add counts up from the largest id, so this cap leaves it more than a billion ids before an int
// overflows.
constexpr int kLargestId = 1'000'000'000;
constexpr unsigned kRunsPerByteMutation = 16;

constexpr std::array kOrdinaryNumbers{0., 1., -1., 2., 3., 0.5, 10., 90., 100., 180., 360., 1000., 3.141592653589793};
// From the smallest denormal to near the largest double: the square of 1e300 overflows, that of
// 1e-300 vanishes. All are positive, and ChangeNumber sets the sign.
constexpr std::array kExtremeNumbers{5e-324, 1e-300, 1e-160, 1e-40, 1e-15, 1e-9,  1e-6,  1e6,
                                     1e9,    1e12,   1e17,   3e38,  1e80,  1e154, 1e300, 1.7e308};
// Those near 1 turn equal numbers into nearly equal ones. Even 1 + 1e-15 differs from 1, as the
// step of a double there is about 2.2e-16.
constexpr std::array kFactors{-1., 2., 0.5, 1e3, 1e-3, 1 + 1e-15, 1 + 1e-9, 1 - 1e-7, 1 + 1e-5, 1.01};
// Added, not multiplied, so they also move a zero, which no factor can.
constexpr std::array kNudges{1e-12, -1e-9, 1e-7, -1e-6, 1e-5, -1e-3, 1., -1.};
constexpr std::array kIntegers{0LL,  1LL,  2LL,    3LL,          4LL,           5LL,
                               -1LL, 30LL, 1000LL, 2147483647LL, -2147483648LL, 1LL << 62};

// A word such as `#1`, `2.5` or `'text'`, or a list with an optional keyword before it.
struct Value {
  // As it stands in the file, quotes and `#` included. For a list it is the keyword, or empty.
  std::string word;
  // Tells the list `()` from a bare word, as neither has items.
  bool isList = false;
  std::vector<Value> items;

  // Never a list, whatever its keyword: a walk that replaces references in place must not drop items under itself.
  int Reference() const { return !isList && word.starts_with('#') ? IdAt(word) : 0; }
  // The first character decides: `-2.5` and `7` are numbers, `.T.`, `$` and `'3'` are not.
  bool IsNumber() const { return !word.empty() && (word[0] == '-' || (word[0] >= '0' && word[0] <= '9')); }

  // Skips the first character, taken to be `#`, so the text must not be empty. `#12=IFCWALL` gives
  // 12. Without digits, or with more than an int holds, the id stays 0, which callers take as no
  // reference.
  static int IdAt(std::string_view text) {
    int id = 0;
    std::from_chars(text.data() + 1, text.data() + text.size(), id);
    return std::clamp(id, 0, kLargestId);
  }
};

Value ReferenceTo(int id) { return {'#' + std::to_string(id)}; }

// A STEP real needs a point, and its exponent a capital E: 2 becomes `2.` and 1e+300 becomes
// `1.E+300`.
Value Real(double number) {
  std::array<char, 32> text;
  std::string word(text.data(), std::to_chars(text.begin(), text.end(), number).ptr);
  std::ranges::replace(word, 'e', 'E');
  if (word.find('.') == word.npos) word.insert(std::min(word.find('E'), word.size()), ".");
  return {word};
}

// Blanks and line ends are dropped even when the expected character does not follow.
bool Skip(std::string_view& text, char expected) {
  text.remove_prefix(std::min(text.find_first_not_of(" \r\n"), text.size()));
  if (!text.starts_with(expected)) return false;
  text.remove_prefix(1);
  return true;
}

// Takes one value off the front of the text, which nested calls share as their cursor.
// `IFCX(#1,(2.,$))` gives a list with the keyword IFCX, whose items are `#1` and a list without
// keyword. Broken text gives a shorter value, not an error.
Value ReadValue(std::string_view& text, int depth = 0) {
  // Once the blanks are gone no space is left to match, so this only strips them.
  Skip(text, ' ');
  size_t end = 0;
  for (bool isQuoted = false; end < text.size(); ++end) {
    // A quote inside a string is written twice and flips the flag twice, so the commas and
    // parentheses after it still belong to the string.
    if (text[end] == '\'') isQuoted = !isQuoted;
    if (!isQuoted && std::string_view("(),; ").find(text[end]) != text.npos) break;
  }
  Value value{std::string(text.substr(0, end))};
  text.remove_prefix(end);
  // At the depth limit the parenthesis stays unread. The lists around it then find neither comma
  // nor end and close too, and StepFile goes on at its next entity.
  value.isList = depth < kDeepestList && Skip(text, '(');
  // The loop below reads at least one item, so without this test `()` would come out as a list of
  // one empty word.
  if (!value.isList || Skip(text, ')')) return value;
  do value.items.push_back(ReadValue(text, depth + 1));
  while (Skip(text, ','));
  Skip(text, ')');
  return value;
}

void Write(const Value& value, std::string& text) {
  text += value.word;
  if (!value.isList) return;
  text += '(';
  for (const Value& item : value.items) {
    if (&item != value.items.data()) text += ',';
    Write(item, text);
  }
  text += ')';
}

// The pointers lead into the item vectors and hold until one of those vectors is resized or
// replaced. Overwriting a bare word in place, as Copy does, leaves the others valid.
void Gather(Value& value, std::vector<Value*>& values) {
  for (Value& item : value.items) {
    values.push_back(&item);
    Gather(item, values);
  }
}

std::vector<Value*> ValuesIn(Value& entity) {
  std::vector<Value*> values;
  Gather(entity, values);
  return values;
}

// An entity starts only where a line begins with `#`; all before the first is the header. Whatever
// stands between the end of one value and the next such line is lost, and of two entities with one
// id the later stays.
struct StepFile {
  explicit StepFile(std::string_view text) : header(text.substr(0, text.find("\n#"))) {
    for (size_t start; (start = text.find("\n#")) != text.npos;) {
      text.remove_prefix(start + 1);
      const int id = Value::IdAt(text);
      // Without a `=`, find gives npos, and npos + 1 would wrap to 0 and drop nothing. The minimum
      // makes it drop the whole rest instead, which reads as an empty entity.
      text.remove_prefix(std::min(text.find('='), text.size() - 1) + 1);
      entities[id] = ReadValue(text);
    }
  }

  std::string Text() const {
    std::string text = header;
    for (const auto& [id, entity] : entities) {
      text += "\n#" + std::to_string(id) + '=';
      Write(entity, text);
      text += ';';
    }
    // The constructor keeps nothing behind the last entity, so the end of the file is written
    // anew.
    return text + "\nENDSEC;\nEND-ISO-10303-21;\n";
  }

  Type TypeOf(int id) const { return entities.contains(id) ? ifc::FindType(entities.at(id).word) : Type::UNDEFINED; }

  int Add(Value entity) {
    const int id = entities.empty() ? 1 : entities.rbegin()->first + 1;
    entities[id] = std::move(entity);
    return id;
  }

  std::string header;
  // The order lets Add find the largest id at the end. The nodes of a map stay where they are when
  // it grows, so a pointer into one entity survives the adding of others; Change and Graft rely on
  // that.
  std::map<int, Value> entities;
};

std::string KeywordOf(Type type) {
  std::string keyword = ifc::InfoOf(type).name;
  for (char& letter : keyword) letter = static_cast<char>(std::toupper(letter));
  return keyword;
}

// A place in the file that holds one value, and the type that the schema wants there.
struct Place {
  // Null when no place was found.
  Value* value;
  // The type of the whole attribute, also when the value lies in a list inside it. UNDEFINED past
  // the attributes that the schema knows.
  Type type;
};

// Edits the caller's file, which must outlive it. All draws come from one generator, so adding,
// removing or reordering a draw changes what every seed yields.
class Mutator {
 public:
  Mutator(StepFile& file, unsigned seed) : m_file(file), m_random(seed) {}

  void Mutate() {
    // One change in half of the runs, two in a quarter, and so on: two on average. Each picks its
    // place afresh, as the change before may have invalidated the last one.
    do {
      const Place place = PickPlace();
      if (place.value) Change(*place.value, place.type);
    } while (OneIn(2));
    // Not after each run, so entities that a change has cut off can be picked for a reference
    // again.
    if (OneIn(8)) DropUnusedEntities();
  }

  // Puts a donor entity, with all that it refers to, in the place of one reference. When no
  // reference is hit, or the donor has nothing of the wanted type, only the unused entities go.
  void Graft(const StepFile& donor) {
    const Place place = PickReference();
    const int id = place.value ? PickEntity(donor, place.type) : 0;
    std::map<int, int> copies;
    if (id != 0) *place.value = ReferenceTo(Copy(donor, id, copies));
    DropUnusedEntities();
  }

 private:
  // The count must not be 0, so Pick needs choices that are not empty.
  size_t Below(size_t count) { return m_random() % count; }
  bool OneIn(size_t count) { return Below(count) == 0; }
  auto Pick(const auto& choices) { return choices[Below(choices.size())]; }

  // Mostly in geometry.
  Place PickPlace() {
    const bool wantsGeometry = !OneIn(4);
    std::vector<Value*> entities;
    for (auto& [id, entity] : m_file.entities) {
      const Type type = ifc::FindType(entity.word);
      const bool isGeometry = IsA(type, Type::IfcRepresentationItem) || IsA(type, Type::IfcProfileDef) ||
                              IsA(type, Type::IfcShapeRepresentation);
      // An entity without attributes offers no place, and Below could not draw from its empty
      // list.
      if (!entity.items.empty() && (isGeometry || !wantsGeometry)) entities.push_back(&entity);
    }
    if (entities.empty()) return {};
    Value& entity = *Pick(entities);
    const size_t index = Below(entity.items.size());
    // Goes down through nested lists but stops at each one time in four, so that a whole list can
    // be the place too.
    Value* value = &entity.items[index];
    while (!value->items.empty() && !OneIn(4)) value = &value->items[Below(value->items.size())];
    const auto attributes = ifc::InfoOf(ifc::FindType(entity.word)).attributes;
    return {value, index < attributes.size() ? attributes[index].type : Type::UNDEFINED};
  }

  // Draws places until one holds a reference, so it may find none in a file that has a few.
  Place PickReference() {
    constexpr int kAttempts = 20;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const Place place = PickPlace();
      if (place.value && place.value->Reference() != 0) return place;
    }
    return {};
  }

  // 0 when there is none.
  int PickEntity(const StepFile& file, Type base) {
    std::vector<int> ids;
    for (const auto& [id, entity] : file.entities) {
      if (base == Type::UNDEFINED || IsA(ifc::FindType(entity.word), base)) ids.push_back(id);
    }
    return ids.empty() ? 0 : Pick(ids);
  }

  Type PickSubtype(Type base) {
    std::vector<Type> types;
    for (size_t number = 0; number < ifc::kTypeCount; ++number) {
      const auto type = static_cast<Type>(number);
      // A select only names a choice between other types and has no instances of its own.
      if (IsA(type, base) && ifc::InfoOf(type).kind != Kind::Select) types.push_back(type);
    }
    return types.empty() ? Type::UNDEFINED : Pick(types);
  }

  void Change(Value& value, Type type) {
    if (OneIn(16)) {
      value = OneIn(2) ? Value{"$"} : Value{.isList = true};
    } else if (!value.items.empty()) {
      ChangeList(value.items);
    } else if (value.IsNumber()) {
      ChangeNumber(value);
    } else if (m_file.entities.contains(value.Reference())) {
      // Here the id is known to be in the file, which Recast needs to look it up. A dangling
      // reference goes to the branch below and is replaced.
      ChangeReference(value, type);
    } else {
      value = value.isList ? InventList(type, 1, 0) : Invent(type, 0);
    }
  }

  void ChangeList(std::vector<Value>& items) {
    constexpr size_t kMostRepeats = 100;
    const auto place = items.begin() + Below(items.size());
    switch (Below(6)) {
      case 0: items.erase(place); break;
      case 1: items.erase(place + 1, items.end()); break;
      case 2: std::reverse(place, items.end()); break;
      case 3: std::iter_swap(place, items.begin() + Below(items.size())); break;
      // Two draws in six end here. Mostly the item goes in once, but one time in eight 0 to 99
      // times, for long runs of equal items.
      default: items.insert(place, OneIn(8) ? Below(kMostRepeats) : 1, Pick(items));
    }
  }

  void ChangeNumber(Value& value) {
    // A number without a point is an integer and is replaced outright; only reals reach the
    // switch.
    if (value.word.find('.') == value.word.npos) return void(value.word = std::to_string(Pick(kIntegers)));
    const double number = std::strtod(value.word.c_str(), nullptr);
    switch (Below(6)) {
      case 0: value = Real(Pick(kOrdinaryNumbers)); break;
      case 1: value = Real(number * Pick(kFactors)); break;
      case 2: value = Real(number + Pick(kNudges)); break;
      case 3: value = NumberOfTheFile(); break;
      default: value = Real(OneIn(3) ? -Pick(kExtremeNumbers) : Pick(kExtremeNumbers));
    }
  }

  // Repeating a number of the file makes coincidences, such as a radius equal to a length. It is
  // copied as written, so an integer may land where a real was.
  Value NumberOfTheFile() {
    const Place place = PickPlace();
    return place.value && place.value->IsNumber() ? *place.value : Real(Pick(kOrdinaryNumbers));
  }

  // Pointing at any entity of the right class makes loops too.
  void ChangeReference(Value& value, Type type) {
    const int id = value.Reference();
    switch (Below(5)) {
      // When nothing fits, the 0 from PickEntity becomes `#0`, which Reference reads as none.
      case 0: value = ReferenceTo(PickEntity(m_file, OneIn(8) ? Type::UNDEFINED : type)); break;
      case 1: value = ReferenceTo(PickEntity(m_file, m_file.TypeOf(id))); break;
      // Any class below the supertype of the present one, so mostly a sibling.
      case 2: value = Recast(id, PickSubtype(ifc::InfoOf(m_file.TypeOf(id)).supertype)); break;
      case 3: value = Wrap(id, type); break;
      default: value = InventEntity(PickSubtype(type), 0);
    }
  }

  // A copy as another class, which keeps the attributes that both have.
  Value Recast(int id, Type type) {
    const auto own = ifc::InfoOf(m_file.TypeOf(id)).attributes;
    const auto wanted = ifc::InfoOf(type).attributes;
    const Value reference = InventEntity(type, 0);
    const std::vector<Value>& items = m_file.entities.at(id).items;
    // STEP lists inherited attributes first, so those of a common supertype have the same index in
    // both classes. An entity in the file may hold fewer values than its class has attributes,
    // hence the third bound.
    for (size_t i = 0; i < std::min({own.size(), wanted.size(), items.size()}); ++i) {
      if (own[i].type == wanted[i].type) m_file.entities.at(reference.Reference()).items.at(i) = items[i];
    }
    return reference;
  }

  // A new entity that is built on the old one, as a Boolean is on a solid or a trimmed curve on a curve.
  Value Wrap(int id, Type base) {
    constexpr int kAttempts = 30;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
      const Type type = PickSubtype(base);
      const auto attributes = ifc::InfoOf(type).attributes;
      // The first attribute that takes a single entity of the old one's class.
      const auto inner = std::ranges::find_if(attributes, [&](const ifc::AttributeInfo& attribute) {
        return attribute.listDepth == 0 && IsA(m_file.TypeOf(id), attribute.type);
      });
      if (inner == attributes.end()) continue;
      const Value reference = InventEntity(type, 0);
      m_file.entities.at(reference.Reference()).items.at(inner - attributes.begin()) = ReferenceTo(id);
      return reference;
    }
    // After thirty misses the reference stays as it was.
    return ReferenceTo(id);
  }

  Value Invent(Type type, int depth) {
    const ifc::TypeInfo& info = ifc::InfoOf(type);
    switch (info.kind) {
      case Kind::Real: return NumberOfTheFile();
      case Kind::Integer: return {std::to_string(1 + Below(4))};
      case Kind::Boolean:
      case Kind::Logical: return {OneIn(2) ? ".T." : ".F."};
      case Kind::Enumeration: return {std::string(".") + Pick(info.enumerators) + '.'};
      // The last text opens a `\X2\` escape with half of a surrogate pair, which is no character
      // by itself.
      case Kind::Text: return {Pick(std::array{"''", "'Body'", "'Axis'", "'MappedRepresentation'", "'\\X2\\D800'"})};
      case Kind::List: return InventList(info.itemType, 1, depth);
      case Kind::None: return {"$"};
      default: break;
    }
    const int id = PickEntity(m_file, type);
    // Refers to an existing entity three times in four, and always at the depth limit, which ends
    // the recursion.
    if (id != 0 && (depth >= kDeepestInvention || !OneIn(4))) return ReferenceTo(id);
    return depth < kDeepestInvention ? InventEntity(PickSubtype(type), depth) : Value{"$"};
  }

  // Each level holds two or three items, so a list depth of 2 gives four to nine values. Only
  // entities count towards `depth`, not lists.
  Value InventList(Type type, int listDepth, int depth) {
    if (listDepth == 0) return Invent(type, depth);
    Value list{.isList = true};
    for (size_t count = 2 + Below(2); count > 0; --count) list.items.push_back(InventList(type, listDepth - 1, depth));
    return list;
  }

  // A member of a select that is no entity stands in its place, with its keyword.
  Value InventEntity(Type type, int depth) {
    Value entity{KeywordOf(type), true};
    if (ifc::InfoOf(type).kind != Kind::Entity) {
      entity.items.push_back(Invent(type, depth + 1));
      return entity;
    }
    for (const ifc::AttributeInfo& attribute : ifc::InfoOf(type).attributes) {
      entity.items.push_back(OneIn(12) ? Value{"$"} : InventList(attribute.type, attribute.listDepth, depth + 1));
    }
    // Added after its attributes, so its id is above all that it refers to.
    return ReferenceTo(m_file.Add(std::move(entity)));
  }

  int Copy(const StepFile& donor, int id, std::map<int, int>& copies) {
    if (!donor.entities.contains(id)) return 0;
    if (copies.contains(id)) return copies[id];
    // The copy is noted before its references are followed, so loops in the donor end. With 10 as
    // the largest id here, a donor's #3 and #5 that refer to each other become #11 and #12, which
    // do the same.
    const int copy = copies[id] = m_file.Add(donor.entities.at(id));
    for (Value* value : ValuesIn(m_file.entities[copy])) {
      if (value->Reference() != 0) *value = ReferenceTo(Copy(donor, value->Reference(), copies));
    }
    return copy;
  }

  // Geometry that nothing refers to only dilutes the mutations.
  void DropUnusedEntities() {
    // Dropping one entity can leave those it referred to unused, so this repeats until a pass
    // drops none. Entities that refer to each other in a loop keep themselves alive.
    for (bool hasDropped = true; hasDropped;) {
      std::map<int, int> uses;
      for (auto& [id, entity] : m_file.entities) {
        // Words that are no references are all counted under 0.
        for (const Value* value : ValuesIn(entity)) ++uses[value->Reference()];
      }
      hasDropped = 0 < std::erase_if(m_file.entities, [&](const auto& entry) {
                     const Type type = ifc::FindType(entry.second.word);
                     // A styled item points at the geometry it colours and need not be referred to
                     // itself.
                     return !uses.contains(entry.first) && type != Type::IfcStyledItem &&
                            (IsA(type, Type::IfcRepresentationItem) || IsA(type, Type::IfcProfileDef));
                   });
    }
  }

  StepFile& m_file;
  std::mt19937 m_random;
};

std::string_view TextOf(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// All or nothing: a text that is too long is not cut but gives 0, and the buffer stays untouched.
size_t Deliver(std::string_view text, uint8_t* data, size_t maxSize) {
  return text.size() > maxSize ? 0 : text.copy(reinterpret_cast<char*>(data), maxSize);
}

}  // namespace

std::string MutateStep(std::string_view text, unsigned seed) {
  StepFile file(text);
  Mutator(file, seed).Mutate();
  return file.Text();
}

std::string GraftStep(std::string_view text, std::string_view donor, unsigned seed) {
  StepFile file(text);
  Mutator(file, seed).Graft(StepFile(donor));
  return file.Text();
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
  // One seed in sixteen goes straight to the byte mutation, which may break the syntax. Writing
  // over `data` is possible because the new text is complete by then.
  const size_t newSize =
      seed % kRunsPerByteMutation == 0 ? 0 : Deliver(MutateStep(TextOf(data, size), seed), data, maxSize);
  return newSize > 0 ? newSize : LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* data, size_t size, const uint8_t* donor, size_t donorSize,
                                            uint8_t* out, size_t maxSize, unsigned seed) {
  return Deliver(GraftStep(TextOf(data, size), TextOf(donor, donorSize), seed), out, maxSize);
}
