#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ZEQ {

class Tessellation;
class VariantArray;
class VariantMap;

// A dynamically typed value. It owns its payload, and copies are deep.
class Variant {
 public:
  enum class Type : std::uint32_t {
    Int,
    UnsignedInt,
    Bool,
    Float,
    Double,
    String,
    Binary,
    Tessellation,
    Array,
    Map,
    Null,
    Undefined,
    Invalid
  };
  using Bytes = std::vector<unsigned char>;

  Variant() = default;
  Variant(int value) : m_type(Type::Int), m_payload{.integer = value} {}
  Variant(unsigned value) : m_type(Type::UnsignedInt), m_payload{.unsignedInteger = value} {}
  Variant(bool value) : m_type(Type::Bool), m_payload{.boolean = value} {}
  Variant(float value) : m_type(Type::Float), m_payload{.single = value} {}
  Variant(double value) : m_type(Type::Double), m_payload{.real = value} {}
  Variant(const char* text) : Variant(std::string(text)) {}
  Variant(std::string text);
  Variant(Bytes bytes);
  Variant(Tessellation tessellation);
  Variant(VariantArray array);
  Variant(VariantMap map);
  // Any other pointer would silently become a `Bool`.
  Variant(const void*) = delete;

  Variant(const Variant& other);
  Variant(Variant&& other) noexcept : m_type(other.m_type), m_payload(other.m_payload) { other.m_type = Type::Invalid; }
  // The new value is made before the old one is freed, so it may be a part of the old one.
  Variant& operator=(Variant other) noexcept;
  ~Variant() { Clear(); }

  // An `Array` of `count` numbers or texts.
  template <class T>
  static Variant Array(const T* items, std::size_t count);

  // The value of a whole JSON text, or `Invalid`. Every number becomes a `Double`.
  static Variant Parse(const std::string& text);

  Type GetType() const { return m_type; }
  bool Is(Type type) const { return m_type == type; }
  // `Bool` is not a number.
  bool IsNumber() const { return m_type <= Type::Double && m_type != Type::Bool; }

  void Clear() noexcept;
  void Copy(const Variant& other);

  Variant& InitNull();
  Variant& InitUndefined();
  Variant& InitBool(bool value);
  Variant& InitInt(int value);
  Variant& InitUnsignedInt(unsigned value);
  Variant& InitFloat(float value);
  Variant& InitDouble(double value);
  Variant& InitString(const std::string& text);
  VariantMap& InitMap();
  VariantArray& InitArray();

  // Strict reads: false, with `out` untouched, unless the value is of exactly that kind.
  bool GetValue(bool& out) const;
  bool GetValue(int& out) const;
  bool GetValue(unsigned& out) const;
  bool GetValue(float& out) const;
  bool GetValue(double& out) const;
  bool GetValue(std::string& out) const;
  bool GetValue(Bytes& out) const;
  bool GetValue(Tessellation& out) const;
  bool GetValue(VariantArray& out) const;
  bool GetValue(VariantMap& out) const;

  // Converting reads of a number or a `Bool`; every other kind gives the fallback.
  int AsInt(int fallback = 0) const;
  unsigned AsUnsigned(unsigned fallback = 0) const;
  float AsFloat(float fallback = 0) const;
  double AsDouble(double fallback = 0) const;

  // The texts among the elements of an `Array`.
  std::vector<std::string> AsStringArray() const;

  // Access without copying. Each throws `std::logic_error` for a value of another kind.
  const std::string& RefString() const;
  const Bytes& RefBinary() const;
  const Tessellation& RefTessellation() const;
  const VariantArray& RefArray() const;
  const VariantMap& RefMap() const;
  VariantArray& ShareArray();
  VariantMap& ShareMap();

  // True for an `Array` whose elements all pass; an empty one passes unless `nonEmpty` is set.
  template <class Predicate>
  bool IsArrayOf(Predicate predicate, bool nonEmpty) const;
  bool IsStringArray(bool nonEmpty) const;
  bool IsIntArray(bool nonEmpty) const;
  bool IsBoolArray(bool nonEmpty) const;
  bool IsMapArray(bool nonEmpty) const;
  bool IsNumberArray(bool nonEmpty) const;

  // Turns a `Map` into the `Array` of its values in key order; false for any other kind.
  bool TransformMapToArray();

  // Same kind and content, a `Float` within 1e-6 and a `Double` within 1e-14.
  bool IsEqualTo(const Variant& other) const;

  // The JSON text; `Output` writes the compact form.
  std::string ToString(bool pretty) const;
  void Output(std::ostream& out) const;

 private:
  union Payload {
    int integer;
    unsigned unsignedInteger;
    bool boolean;
    float single;
    double real;
    std::string* text;
    Bytes* bytes;
    Tessellation* tessellation;
    VariantArray* array;
    VariantMap* map;
  };

  const Payload& PayloadOf(Type type) const;

  Type m_type = Type::Invalid;
  Payload m_payload{.real = 0};
};

class VariantArray : public std::vector<Variant> {
 public:
  using vector::vector;

  // Appends an empty `Map` and returns it for filling.
  VariantMap& AddMap();

  std::string ToString(bool pretty) const;
};

class VariantMap : public std::map<std::string, Variant, std::less<>> {
 public:
  using map::map;

  // The value under the key, or an `Invalid` one. Never inserts.
  const Variant& operator()(std::string_view key) const;
  // Sets the value under the key; calls can be chained.
  VariantMap& operator()(std::string key, Variant value);

  bool ContainsString(std::string_view key) const;
  bool ContainsMap(std::string_view key) const;
  bool ContainsArray(std::string_view key) const;
  bool ContainsBool(std::string_view key) const;
  bool ContainsBinaryData(std::string_view key) const;
  bool ContainsNumber(std::string_view key) const;
  bool ContainsArrayOrBinaryData(std::string_view key) const;

  bool ContainsStringArray(std::string_view key, bool nonEmpty) const;
  bool ContainsMapArray(std::string_view key, bool nonEmpty) const;
  bool ContainsNumberArray(std::string_view key, bool nonEmpty) const;
  bool ContainsBoolArray(std::string_view key, bool nonEmpty) const;
  template <class Predicate>
  bool ContainsArrayOf(std::string_view key, Predicate predicate, bool nonEmpty) const {
    return (*this)(key).IsArrayOf(predicate, nonEmpty);
  }

  std::string ToString(bool pretty) const;
};

template <class T>
Variant Variant::Array(const T* items, std::size_t count) {
  return VariantArray(items, items + count);
}

template <class Predicate>
bool Variant::IsArrayOf(Predicate predicate, bool nonEmpty) const {
  if (!Is(Type::Array)) return false;
  const VariantArray& array = *m_payload.array;
  return array.empty() ? !nonEmpty : std::all_of(array.begin(), array.end(), predicate);
}

// Read a run of decimal digits, as an integer or as the digits after a point, and move the cursor past it.
double ParseInt(const char** cursor);
double ParseDecimal(const char** cursor);

}  // namespace ZEQ
