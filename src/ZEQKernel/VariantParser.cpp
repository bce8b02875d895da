/*
 * Turns a JSON text into a `Variant` by recursive descent in a single pass. One shared cursor
 * moves through the caller's string, which must outlive the reader. The first character of a token
 * picks the function that reads the value, and arrays and maps come back to that choice with a
 * greater depth. A failure in a nested value comes up as `Invalid` and discards the containers
 * around it.
 */
#include <cmath>
#include <optional>

#include "ZEQKernel/JsonString.h"
#include "ZEQKernel/Variant.h"
#include "base/Ascii.h"

namespace ZEQ {
namespace {

constexpr int kMaxDepth = 512;
constexpr double kRadix = 10;

// Ends within some 650 steps whatever the exponent: by then the value is zero or infinite.
double ScaledByPowerOfTen(double value, double exponent, bool isNegative) {
  // The exponent is a `double`, so a very long run of digits cannot overflow it. 1.5e3 goes 15,
  // 150, 1500, and 0e999 stops at once because the value is zero.
  for (; exponent > 0 && value != 0 && !std::isinf(value); --exponent) {
    value = isNegative ? value / kRadix : value * kRadix;
  }
  return value;
}

// Each `Read` function gives `Invalid` for malformed text.
class JsonReader {
 public:
  explicit JsonReader(const std::string& text) : m_cursor(text.c_str()), m_end(m_cursor + text.size()) {}

  Variant ReadWholeText() {
    Variant value = ReadValue(0);
    return NextToken() == '\0' ? std::move(value) : Variant();
  }

 private:
  char NextToken() {
    while (*m_cursor == ' ' || *m_cursor == '\t' || *m_cursor == '\n' || *m_cursor == '\r') ++m_cursor;
    return *m_cursor;
  }

  bool Take(char c) {
    if (*m_cursor != c) return false;
    ++m_cursor;
    return true;
  }

  bool TakeToken(char token) { return NextToken() == token && Take(token); }

  bool TakeKeyword(std::string_view keyword) {
    if (!base::StartsWithIgnoringCase({m_cursor, m_end}, keyword)) return false;
    m_cursor += keyword.size();
    return true;
  }

  bool IsAtDigit() const { return base::IsDigit(*m_cursor); }

  Variant ReadValue(int depth) {
    const char first = NextToken();
    if (first == '-' || IsAtDigit()) return ReadNumber();
    if (first == '"') return ReadString();
    // A container that opens at depth 512 falls through to the keywords, which match no bracket,
    // so the text is rejected before the recursion goes deeper.
    if (depth < kMaxDepth && Take('[')) return ReadArray(depth + 1);
    if (depth < kMaxDepth && Take('{')) return ReadMap(depth + 1);
    return ReadKeyword();
  }

  Variant ReadKeyword() {
    if (TakeKeyword("true")) return true;
    if (TakeKeyword("false")) return false;
    if (TakeKeyword("null")) return Variant().InitNull();
    if (TakeKeyword("undefined")) return Variant().InitUndefined();
    return {};
  }

  Variant ReadString() {
    std::optional<std::string> text = ReadJsonString(m_cursor);
    return text ? Variant(std::move(*text)) : Variant();
  }

  Variant ReadNumber() {
    const bool isNegative = Take('-');
    if (!IsAtDigit()) return {};
    // A leading zero stands alone: 01 leaves the 1 unread, and the caller then finds it where a
    // separator or the end must be.
    double value = Take('0') ? 0 : ParseInt(&m_cursor);
    if (Take('.')) {
      if (!IsAtDigit()) return {};
      value += ParseDecimal(&m_cursor);
    }
    if (Take('e') || Take('E')) {
      const bool isExponentNegative = !Take('+') && Take('-');
      if (!IsAtDigit()) return {};
      value = ScaledByPowerOfTen(value, ParseInt(&m_cursor), isExponentNegative);
    }
    return isNegative ? -value : value;
  }

  Variant ReadArray(int depth) {
    VariantArray array;
    if (TakeToken(']')) return array;
    do {
      // `[1,]` fails here, since the bracket after the comma starts no value.
      if (array.emplace_back(ReadValue(depth)).Is(Variant::Type::Invalid)) return {};
    } while (TakeToken(','));
    return TakeToken(']') ? Variant(std::move(array)) : Variant();
  }

  Variant ReadMap(int depth) {
    VariantMap map;
    if (TakeToken('}')) return map;
    do {
      if (!TakeEntry(map, depth)) return {};
    } while (TakeToken(','));
    return TakeToken('}') ? Variant(std::move(map)) : Variant();
  }

  // A key with nothing after its colon is how an `Invalid` entry is written.
  bool TakeEntry(VariantMap& map, int depth) {
    if (NextToken() != '"') return false;
    std::optional<std::string> key = ReadJsonString(m_cursor);
    if (!key || !TakeToken(':')) return false;
    // Decided before reading, since `ReadValue` returns `Invalid` for malformed text too, and only
    // a missing value may be stored as one.
    const bool hasValue = NextToken() != ',' && NextToken() != '}';
    Variant value = hasValue ? ReadValue(depth) : Variant();
    if (hasValue && value.Is(Variant::Type::Invalid)) return false;
    map(std::move(*key), std::move(value));
    return true;
  }

  const char* m_cursor;
  const char* m_end;
};

}  // namespace

double ParseInt(const char** cursor) {
  double value = 0;
  for (; base::IsDigit(**cursor); ++*cursor) value = value * kRadix + (**cursor - '0');
  return value;
}

// Weighs each digit by its place, so leading zeros count: 05 gives 0 * 0.1 + 5 * 0.01, about 0.05.
double ParseDecimal(const char** cursor) {
  constexpr double kTenth = 0.1;
  double value = 0;
  for (double weight = kTenth; base::IsDigit(**cursor); ++*cursor, weight *= kTenth) value += (**cursor - '0') * weight;
  return value;
}

Variant Variant::Parse(const std::string& text) { return JsonReader(text).ReadWholeText(); }

}  // namespace ZEQ
