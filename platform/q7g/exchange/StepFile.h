#pragma once

#include <span>
#include <unordered_map>

#include "q7g/exchange/Reading.h"

// The entities of an ISO 10303-21 text, without a schema. Whatever is not as the caller expects throws a `FormatError`
// that names the entity.
namespace q7g::step {

using Id = uint64_t;

[[noreturn]] void Fail(Id entity, const std::string& fault);

// An attribute, or a member of a list. A typed value is the value inside it.
class Value {
 public:
  bool IsNull() const { return m_kind == Kind::kNull; }
  bool IsList() const { return m_kind == Kind::kList; }
  bool IsReference() const { return m_kind == Kind::kReference; }

  double Number() const;
  Id Reference() const { return Checked(Kind::kReference).m_reference; }
  // An enumerator or a string, in upper case and with nothing but its letters and digits.
  std::string_view Text() const { return Checked(Kind::kText).m_text; }
  bool Flag() const { return Text() != "F"; }
  std::span<const Value> Members() const { return Checked(Kind::kList).m_members; }

 private:
  friend class ValueParser;
  enum class Kind { kNull, kNumber, kReference, kText, kList };

  const Value& Checked(Kind kind) const;

  Kind m_kind = Kind::kNull;
  Id m_owner = 0;
  Id m_reference = 0;
  double m_number = 0;
  std::string_view m_text;
  std::vector<Value> m_members;
};

// Some attributes of an entity. They live as long as it does.
struct Attributes {
  Id owner = 0;
  std::span<const Value> values;

  const Value& operator[](size_t index) const;
};

// A simple entity has one part with all its attributes. A complex one has a part for each of its classes, with the
// attributes that the class itself declares.
class Entity {
 public:
  struct Part {
    std::string_view type;
    Value attributes;
  };

  Entity(Id id, std::vector<Part> parts) : m_id(id), m_parts(std::move(parts)) {}

  Id GetId() const { return m_id; }
  // The class of a simple entity; the first class of a complex one.
  std::string_view Type() const { return m_parts.front().type; }
  bool IsComplex() const { return m_parts.size() > 1; }
  // It names this very class; a supertype of a simple entity does not count.
  bool Is(std::string_view type) const;
  // The attributes that a class declares, which in a simple entity follow `inherited` others.
  Attributes Own(std::string_view type, size_t inherited) const;
  // An attribute of a simple entity.
  const Value& operator[](size_t index) const { return Own(Type(), 0)[index]; }

  [[noreturn]] void Fail(const std::string& fault) const { step::Fail(m_id, fault); }
  [[noreturn]] void FailAsUnknown(std::string_view role) const;

 private:
  Id m_id;
  std::vector<Part> m_parts;
};

// Finds the entities, and parses one each time it is asked for. That work is bounded by the size of the file, so a
// loop over references that never ends fails too.
class File {
 public:
  explicit File(std::string_view content);
  File(const File&) = delete;

  Entity Get(Id id);
  Entity Get(const Value& reference) { return Get(reference.Reference()); }
  Entity Get(const Value& reference, std::string_view type);
  // The entities that name this very class, in the order of the file.
  std::vector<Entity> All(std::string_view type);

 private:
  std::string m_text;
  std::vector<std::pair<Id, std::string_view>> m_records;
  std::unordered_map<Id, std::string_view> m_recordsById;
  exchange::WorkBudget m_budget;
};

}  // namespace q7g::step
