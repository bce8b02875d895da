/*
 * Holds one value of a type chosen at run time: `m_type` tells which member of the `m_payload`
 * union is live. Strings, bytes, meshes, arrays and maps live on the heap and belong to one
 * Variant, so copying duplicates them and `Clear` deletes them. `GetValue` wants the exact type,
 * the `As` readers convert numbers and fall back otherwise, and the `Ref` and `Share` accessors
 * throw on a mismatch. Arrays and maps hold further Variants, so copying and comparing recurse
 * through the tree.
 */
#include "ZEQKernel/Variant.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "ZEQKernel/Tessellation.h"

namespace ZEQ {
namespace {

using Type = Variant::Type;

// Both tolerances are absolute differences and do not scale with the size of the values.
constexpr double kFloatTolerance = 1e-6;
constexpr double kDoubleTolerance = 1e-14;

// `constinit` has it built before any code runs, so a lookup during the static initialization of
// another file can already return it.
constinit const Variant kMissing;

// Towards zero. A number out of range gives the nearest integer in range, and NaN gives 0.
template <class Integer>
Integer Truncated(double value) {
  using Limits = std::numeric_limits<Integer>;
  // NaN fails every comparison below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  // The largest 64-bit integer rounds up to 2^63 as a double, which no longer fits the type. Hence
  // `>=`: the limit itself must not reach the cast.
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  return static_cast<Integer>(value);
}

// Returns true so that it can end the `&&` chains in `GetValue`. On a type mismatch it is not
// reached and `out` keeps its value.
template <class T>
bool Assign(T& out, const T& value) {
  out = T(value);  // `value` may be a part of `out`.
  return true;
}

auto HasType(Type type) {
  return [type](const Variant& value) { return value.Is(type); };
}

bool IsSameEntry(const VariantMap::value_type& a, const VariantMap::value_type& b) {
  return a.first == b.first && a.second.IsEqualTo(b.second);
}

}  // namespace

Variant::Variant(std::string text) : m_type(Type::String), m_payload{.text = new std::string(std::move(text))} {}

Variant::Variant(Bytes bytes) : m_type(Type::Binary), m_payload{.bytes = new Bytes(std::move(bytes))} {}

Variant::Variant(Tessellation tessellation)
    : m_type(Type::Tessellation), m_payload{.tessellation = new Tessellation(std::move(tessellation))} {}

Variant::Variant(VariantArray array) : m_type(Type::Array), m_payload{.array = new VariantArray(std::move(array))} {}

Variant::Variant(VariantMap map) : m_type(Type::Map), m_payload{.map = new VariantMap(std::move(map))} {}

// The payload is first copied bit by bit, which is enough for plain numbers. For the heap types
// that leaves a pointer into `other`, which the switch replaces by a pointer to a copy. A new heap
// type needs a case here, in `Clear` and in `IsEqualTo`; without one here, two Variants would own
// the same object.
Variant::Variant(const Variant& other) : m_type(other.m_type), m_payload(other.m_payload) {
  switch (m_type) {
    case Type::String: m_payload.text = new std::string(*m_payload.text); break;
    case Type::Binary: m_payload.bytes = new Bytes(*m_payload.bytes); break;
    case Type::Tessellation: m_payload.tessellation = new Tessellation(*m_payload.tessellation); break;
    case Type::Array: m_payload.array = new VariantArray(*m_payload.array); break;
    case Type::Map: m_payload.map = new VariantMap(*m_payload.map); break;
    default: break;
  }
}

// The parameter is taken by value, so any copying is done before this Variant changes. The swap
// then hands the old value to `other`. This also makes it possible to assign a Variant one of its
// own elements.
Variant& Variant::operator=(Variant other) noexcept {
  std::swap(m_type, other.m_type);
  std::swap(m_payload, other.m_payload);
  return *this;
}

void Variant::Clear() noexcept {
  switch (m_type) {
    case Type::String: delete m_payload.text; break;
    case Type::Binary: delete m_payload.bytes; break;
    case Type::Tessellation: delete m_payload.tessellation; break;
    case Type::Array: delete m_payload.array; break;
    case Type::Map: delete m_payload.map; break;
    default: break;
  }
  // The pointer in the payload is now stale. Resetting the type keeps a second `Clear` from
  // deleting it again.
  m_type = Type::Invalid;
}

void Variant::Copy(const Variant& other) {
  // Assignment copes with itself as the source; the test only saves a deep copy.
  if (this != &other) *this = other;
}

Variant& Variant::InitNull() {
  // The old value must go before the type changes, or its heap object could no longer be found and
  // freed.
  Clear();
  m_type = Type::Null;
  return *this;
}

Variant& Variant::InitUndefined() {
  Clear();
  m_type = Type::Undefined;
  return *this;
}

// These build a new Variant from the argument and then assign it, so `InitString` may be given the
// text that this Variant holds.
Variant& Variant::InitBool(bool value) { return *this = value; }
Variant& Variant::InitInt(int value) { return *this = value; }
Variant& Variant::InitUnsignedInt(unsigned value) { return *this = value; }
Variant& Variant::InitFloat(float value) { return *this = value; }
Variant& Variant::InitDouble(double value) { return *this = value; }
Variant& Variant::InitString(const std::string& text) { return *this = text; }

// The returned reference points into this Variant and ends with the next assignment or `Clear`.
VariantMap& Variant::InitMap() { return (*this = VariantMap()).ShareMap(); }

VariantArray& Variant::InitArray() { return (*this = VariantArray()).ShareArray(); }

// None of these convert: a Variant that holds the Int 3 gives false for a double.
bool Variant::GetValue(bool& out) const { return Is(Type::Bool) && Assign(out, m_payload.boolean); }
bool Variant::GetValue(int& out) const { return Is(Type::Int) && Assign(out, m_payload.integer); }
bool Variant::GetValue(unsigned& out) const { return Is(Type::UnsignedInt) && Assign(out, m_payload.unsignedInteger); }
bool Variant::GetValue(float& out) const { return Is(Type::Float) && Assign(out, m_payload.single); }
bool Variant::GetValue(double& out) const { return Is(Type::Double) && Assign(out, m_payload.real); }
bool Variant::GetValue(std::string& out) const { return Is(Type::String) && Assign(out, RefString()); }
bool Variant::GetValue(Bytes& out) const { return Is(Type::Binary) && Assign(out, RefBinary()); }
bool Variant::GetValue(Tessellation& out) const { return Is(Type::Tessellation) && Assign(out, RefTessellation()); }
bool Variant::GetValue(VariantArray& out) const { return Is(Type::Array) && Assign(out, RefArray()); }
bool Variant::GetValue(VariantMap& out) const { return Is(Type::Map) && Assign(out, RefMap()); }

// A double holds every other kind of number exactly, so the narrower reads go through it.
double Variant::AsDouble(double fallback) const {
  switch (m_type) {
    case Type::Int: return m_payload.integer;
    case Type::UnsignedInt: return m_payload.unsignedInteger;
    case Type::Bool: return m_payload.boolean;
    case Type::Float: return m_payload.single;
    case Type::Double: return m_payload.real;
    default: return fallback;
  }
}

float Variant::AsFloat(float fallback) const { return static_cast<float>(AsDouble(fallback)); }

// An unsigned value keeps its bits and is not limited to the range: 4294967295 gives -1, whereas
// the same number held as a double gives 2147483647.
int Variant::AsInt(int fallback) const {
  return Is(Type::UnsignedInt) ? static_cast<int>(m_payload.unsignedInteger) : Truncated<int>(AsDouble(fallback));
}

unsigned Variant::AsUnsigned(unsigned fallback) const {
  // The detour through 64 bits makes negative numbers wrap and not stop at 0: -1 gives 4294967295,
  // and the double 4294967296 gives 0.
  return static_cast<unsigned>(Truncated<std::int64_t>(AsDouble(fallback)));
}

std::vector<std::string> Variant::AsStringArray() const {
  std::vector<std::string> texts;
  if (!Is(Type::Array)) return texts;
  for (const Variant& element : RefArray()) {
    // Elements of other types are skipped, so positions can shift: "a", 1, "b" gives two texts.
    if (element.Is(Type::String)) texts.push_back(element.RefString());
  }
  return texts;
}

// The one gate to the heap objects for the `Ref` and `Share` accessors. Without the check, a wrong
// type would have the union's bits read as an unrelated pointer.
const Variant::Payload& Variant::PayloadOf(Type type) const {
  if (!Is(type)) throw std::logic_error("Variant holds a value of another type");
  return m_payload;
}

const std::string& Variant::RefString() const { return *PayloadOf(Type::String).text; }
const Variant::Bytes& Variant::RefBinary() const { return *PayloadOf(Type::Binary).bytes; }
const Tessellation& Variant::RefTessellation() const { return *PayloadOf(Type::Tessellation).tessellation; }
const VariantArray& Variant::RefArray() const { return *PayloadOf(Type::Array).array; }
const VariantMap& Variant::RefMap() const { return *PayloadOf(Type::Map).map; }
// The payload comes back const, but the object that its pointer leads to is not, so it can be
// edited in place.
VariantArray& Variant::ShareArray() { return *PayloadOf(Type::Array).array; }
VariantMap& Variant::ShareMap() { return *PayloadOf(Type::Map).map; }

bool Variant::IsStringArray(bool nonEmpty) const { return IsArrayOf(HasType(Type::String), nonEmpty); }
bool Variant::IsIntArray(bool nonEmpty) const { return IsArrayOf(HasType(Type::Int), nonEmpty); }
bool Variant::IsBoolArray(bool nonEmpty) const { return IsArrayOf(HasType(Type::Bool), nonEmpty); }
bool Variant::IsMapArray(bool nonEmpty) const { return IsArrayOf(HasType(Type::Map), nonEmpty); }
bool Variant::IsNumberArray(bool nonEmpty) const {
  return IsArrayOf([](const Variant& value) { return value.IsNumber(); }, nonEmpty);
}

// Drops the keys and keeps the values in the map's order. Anything but a map gives false and stays
// as it is.
bool Variant::TransformMapToArray() {
  if (!Is(Type::Map)) return false;
  // The array is built in a separate Variant because the values are moved out of the map that this
  // one still owns. Only the last assignment replaces the map.
  Variant result;
  VariantArray& values = result.InitArray();
  values.reserve(RefMap().size());
  for (auto& entry : ShareMap()) values.push_back(std::move(entry.second));
  *this = std::move(result);
  return true;
}

bool Variant::IsEqualTo(const Variant& other) const {
  // Numbers of different types are never equal, so the Int 1 differs from the Double 1.
  if (m_type != other.m_type) return false;
  switch (m_type) {
    case Type::Int:
    case Type::UnsignedInt:
    // The conversion of unsigned values in `AsInt` is one to one, so different values stay
    // different.
    case Type::Bool: return AsInt() == other.AsInt();
    // NaN is not equal even to itself, because the comparison with the tolerance fails.
    case Type::Float: return std::abs(m_payload.single - other.m_payload.single) < kFloatTolerance;
    case Type::Double: return std::abs(m_payload.real - other.m_payload.real) < kDoubleTolerance;
    case Type::String: return RefString() == other.RefString();
    case Type::Binary: return RefBinary() == other.RefBinary();
    case Type::Tessellation: return RefTessellation().IsEqualTo(other.RefTessellation());
    case Type::Array: return std::ranges::equal(RefArray(), other.RefArray(), &Variant::IsEqualTo);
    // Entries are compared pair by pair in map order, so both maps need the same keys and the same
    // number of entries.
    case Type::Map: return std::ranges::equal(RefMap(), other.RefMap(), IsSameEntry);
    // The remaining types carry no value, so the same type is enough.
    default: return true;
  }
}

// Appends an empty map and returns it, to be filled in place.
VariantMap& VariantArray::AddMap() { return emplace_back(VariantMap()).ShareMap(); }

// Never inserts. An absent key gives the shared `kMissing`, so callers can test or convert the
// result without checking for the key first.
const Variant& VariantMap::operator()(std::string_view key) const {
  const auto found = find(key);
  return found == end() ? kMissing : found->second;
}

// Replaces the value of a key that already exists. Returning the map allows chains such as
// map("a", 1)("b", 2).
VariantMap& VariantMap::operator()(std::string key, Variant value) {
  insert_or_assign(std::move(key), std::move(value));
  return *this;
}

// The `Contains` methods look the key up and test the type of what they get, so a key that is
// present with another type gives false.
bool VariantMap::ContainsString(std::string_view key) const { return (*this)(key).Is(Variant::Type::String); }
bool VariantMap::ContainsMap(std::string_view key) const { return (*this)(key).Is(Variant::Type::Map); }
bool VariantMap::ContainsArray(std::string_view key) const { return (*this)(key).Is(Variant::Type::Array); }
bool VariantMap::ContainsBool(std::string_view key) const { return (*this)(key).Is(Variant::Type::Bool); }
bool VariantMap::ContainsBinaryData(std::string_view key) const { return (*this)(key).Is(Variant::Type::Binary); }
bool VariantMap::ContainsNumber(std::string_view key) const { return (*this)(key).IsNumber(); }
bool VariantMap::ContainsArrayOrBinaryData(std::string_view key) const {
  return ContainsArray(key) || ContainsBinaryData(key);
}
bool VariantMap::ContainsStringArray(std::string_view key, bool nonEmpty) const {
  return (*this)(key).IsStringArray(nonEmpty);
}
bool VariantMap::ContainsMapArray(std::string_view key, bool nonEmpty) const {
  return (*this)(key).IsMapArray(nonEmpty);
}
bool VariantMap::ContainsNumberArray(std::string_view key, bool nonEmpty) const {
  return (*this)(key).IsNumberArray(nonEmpty);
}
bool VariantMap::ContainsBoolArray(std::string_view key, bool nonEmpty) const {
  return (*this)(key).IsBoolArray(nonEmpty);
}

}  // namespace ZEQ
