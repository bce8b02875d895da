/*
 * Splits a STEP text into records and parses an entity out of one on request. `File` first
 * compacts the text, then cuts it at the semicolons and keeps a view of each record by its id.
 * `Get` hands such a view to `ValueParser`, which builds a tree of `Value`s, and the accessors
 * check the kind and number of what the caller asks for. Names and texts in an entity are views
 * into the text of the `File`, which must therefore outlive them.
 */
#include "q7g/exchange/StepFile.h"

#include <algorithm>
#include <charconv>

#include "base/Ascii.h"

namespace q7g::step {
namespace {

using exchange::FormatError;

// Bounds the recursion of the parser; a typed value takes a level just as a list does.
constexpr int kMostListDepth = 8;
constexpr size_t kLongestQuotedName = 60;

bool IsLetterOrDigit(char c) { return base::IsUpper(c) || base::IsLower(c) || base::IsDigit(c); }

// In upper case and without spaces and comments. Strings keep their letters and digits only, so they hide no
// punctuation; the quote that is doubled inside one goes too.
std::string Compacted(std::string_view content) {
  std::string text;
  text.reserve(content.size());
  bool isInString = false;
  for (size_t i = 0; i < content.size(); ++i) {
    const char c = content[i];
    // Inside a string, both quotes of a pair are dropped: 'It''s' becomes 'ITS'.
    if (c == '\'' && isInString && content.substr(i).starts_with("''")) {
      ++i;
    } else if (c == '/' && !isInString && content.substr(i).starts_with("/*")) {
      // Stops on the slash that ends the comment, which the loop then steps over. A comment
      // without an end swallows the rest.
      i = std::min(content.find("*/", i + 2), content.size()) + 1;
    } else if (c == '\'' || (isInString ? IsLetterOrDigit(c) : c > ' ' && c <= '~')) {
      // A quote flips the state, any other character leaves it.
      isInString = isInString != (c == '\'');
      text += base::ToUpper(c);
    }
  }
  return text;
}

std::optional<Id> TakeId(std::string_view& text) {
  Id id = 0;
  if (!text.starts_with('#')) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data() + 1, text.data() + text.size(), id);
  // A number too large for an id fails too, and the text is then left untouched.
  if (error != std::errc()) return std::nullopt;
  text.remove_prefix(end - text.data());
  return id;
}

}  // namespace

// A recursive descent over one record without spaces. Each method takes what it reads off the
// front of `m_text`.
class ValueParser {
 public:
  ValueParser(Id owner, std::string_view text) : m_owner(owner), m_text(text) {}

  Entity ParseEntity() {
    std::vector<Entity::Part> parts;
    const bool isComplex = TakeIf('(');
    // A simple entity is one name and its list. A complex one is a row of these within
    // parentheses, so it goes on up to the closing one.
    do {
      const std::string_view type = exchange::TakeUntil(m_text, "(");
      parts.push_back({type, ParseValue(0)});
    } while (isComplex && !TakeIf(')'));
    Require(m_text.empty());
    return {m_owner, std::move(parts)};
  }

 private:
  using Kind = Value::Kind;

  void Require(bool condition) const {
    if (!condition) Fail(m_owner, "is malformed");
  }

  bool TakeIf(char c) {
    if (!m_text.starts_with(c)) return false;
    m_text.remove_prefix(1);
    return true;
  }

  void ParseMembers(Value& list, int depth) {
    list.m_kind = Kind::kList;
    while (!TakeIf(')')) {
      // A comma must come before each member but the first.
      Require(list.m_members.empty() || TakeIf(','));
      list.m_members.push_back(ParseValue(depth + 1));
    }
  }

  Value ParseValue(int depth) {
    Require(depth <= kMostListDepth && !m_text.empty());
    Value value;
    value.m_owner = m_owner;
    const char first = m_text.front();
    // The comma stays for `ParseMembers`, so (1,,2) has three members, the second of them null.
    if (TakeIf('$') || TakeIf('*') || first == ',') return value;
    if (TakeIf('(')) {
      ParseMembers(value, depth);
    } else if (const std::optional<Id> id = TakeId(m_text)) {
      value.m_kind = Kind::kReference;
      value.m_reference = *id;
    } else if (base::IsUpper(first)) {
      // The name of the type is dropped: LENGTH_MEASURE(5.) is the number 5.
      exchange::TakeUntil(m_text, "(");
      Require(TakeIf('('));
      value = ParseValue(depth + 1);
      Require(TakeIf(')'));
    } else if (const std::optional<double> number = exchange::TakeNumber(m_text)) {
      value.m_kind = Kind::kNumber;
      value.m_number = *number;
    } else {
      Require(TakeIf('\'') || TakeIf('.') || TakeIf('"'));
      value.m_kind = Kind::kText;
      // The text runs to the next character like the one that opened it, a quote or a full stop.
      value.m_text = exchange::TakeUntil(m_text, {&first, 1});
      Require(TakeIf(first));
    }
    return value;
  }

  Id m_owner;
  std::string_view m_text;
};

void Fail(Id entity, const std::string& fault) { throw FormatError("entity #" + std::to_string(entity) + " " + fault); }

const Value& Value::Checked(Kind kind) const {
  if (m_kind != kind) Fail(m_owner, IsNull() ? "lacks a value" : "has a value of the wrong kind");
  return *this;
}

double Value::Number() const {
  // Infinity and NaN fail this test as well.
  if (!exchange::IsPlausible(Checked(Kind::kNumber).m_number)) Fail(m_owner, "has an impossible number");
  return m_number;
}

const Value& Attributes::operator[](size_t index) const {
  if (index >= values.size()) Fail(owner, "has too few attributes");
  return values[index];
}

bool Entity::Is(std::string_view type) const { return std::ranges::find(m_parts, type, &Part::type) != m_parts.end(); }

Attributes Entity::Own(std::string_view type, size_t inherited) const {
  if (!IsComplex()) {
    const std::span<const Value> all = m_parts.front().attributes.Members();
    // An entity that is too short gives an empty span, and the index operator then names the
    // fault.
    return {m_id, all.subspan(std::min(inherited, all.size()))};
  }
  const auto part = std::ranges::find(m_parts, type, &Part::type);
  if (part == m_parts.end()) Fail("is no " + std::string(type));
  return {m_id, part->attributes.Members()};
}

void Entity::FailAsUnknown(std::string_view role) const {
  Fail("is a " + std::string(Type().substr(0, kLongestQuotedName)) + ", which is not read as " + std::string(role));
}

// The records are views into `m_text`, so that is made first and must not move. Strings hide no
// semicolon in it, so each one ends a record.
File::File(std::string_view content) : m_text(Compacted(content)), m_budget(content.size()) {
  if (!m_text.starts_with("ISO-10303-21;")) throw FormatError("it is no STEP file");
  for (std::string_view rest = m_text; !rest.starts_with("END-ISO-10303-21"); exchange::SkipAny(rest, ";")) {
    if (rest.empty()) throw FormatError("it is cut short");
    std::string_view record = exchange::TakeUntil(rest, ";");
    if (const std::optional<Id> id = TakeId(record); id && record.starts_with('=')) {
      m_records.emplace_back(*id, record.substr(1));
    }
  }
  // Where an id occurs twice, `insert` keeps the first record.
  m_recordsById.insert(m_records.begin(), m_records.end());
}

Entity File::Get(Id id) {
  const auto record = m_recordsById.find(id);
  if (record == m_recordsById.end()) Fail(id, "is missing");
  // Each parse is paid for, repeated ones too. A file of 1 MiB may have 80 MiB parsed: 16 MiB plus
  // 64 times its size.
  m_budget.Spend(record->second.size());
  return ValueParser(id, record->second).ParseEntity();
}

Entity File::Get(const Value& reference, std::string_view type) {
  Entity entity = Get(reference);
  if (!entity.Is(type)) entity.Fail("is no " + std::string(type));
  return entity;
}

std::vector<Entity> File::All(std::string_view type) {
  const std::string opening = std::string(type) + '(';
  std::vector<Entity> found;
  for (const auto& [id, record] : m_records) {
    // A cheap look at the text saves parsing most records. In a complex one the name may be the
    // tail of a longer name, so `Is` decides.
    if (record.starts_with('(') ? record.find(opening) == record.npos : !record.starts_with(opening)) continue;
    if (Entity entity = Get(id); entity.Is(type)) found.push_back(std::move(entity));
  }
  return found;
}

}  // namespace q7g::step
