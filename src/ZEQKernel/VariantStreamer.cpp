/*
 * Writes variants, arrays and maps as JSON text. A short-lived `JsonWriter` builds the whole text
 * in one string by recursing through the overloads of `Write`, and only then is it returned or
 * handed to a stream. Commas come from a separator in ordinary containers, but inside a
 * tessellation from the last character already written. Only a tessellation passed directly to
 * `Process` takes its number format from the stream; nested ones use the default.
 */
#include "ZEQKernel/VariantStreamer.h"

#include <limits>
#include <ostream>

#include "ZEQKernel/JsonString.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Variant.h"
#include "base/NumberText.h"

namespace ZEQ {
namespace {

using Type = Variant::Type;

// That many significant digits let a finite value be recovered exactly when it is read back in its
// own type.
constexpr int kFloatDigits = std::numeric_limits<float>::max_digits10;
constexpr int kDoubleDigits = std::numeric_limits<double>::max_digits10;
constexpr std::size_t kIndentStep = 2;

struct CoordinateFormat {
  std::chars_format notation = std::chars_format::general;
  int precision = base::kDefaultPrecision;
};

// Other flags, such as both bits set for hexadecimal floats, keep the general notation.
CoordinateFormat FormatOf(const std::ostream& stream) {
  CoordinateFormat format{.precision = static_cast<int>(stream.precision())};
  const auto notation = stream.flags() & std::ios::floatfield;
  if (notation == std::ios::fixed) format.notation = std::chars_format::fixed;
  if (notation == std::ios::scientific) format.notation = std::chars_format::scientific;
  return format;
}

std::string BinaryDataToBase64(const Variant::Bytes& bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr std::size_t kGroupBytes = 3;
  std::string text;
  for (std::size_t start = 0; start < bytes.size(); start += kGroupBytes) {
    const std::size_t count = std::min(kGroupBytes, bytes.size() - start);
    std::uint32_t group = 0;
    // Missing bytes count as zero, so the group always fills 24 bits. The single byte 0x4D gives
    // 0x4D0000, whose first two six-bit parts are 19 and 16, T and Q. With `count` 1 the other two
    // places become padding: TQ==.
    for (std::size_t i = 0; i < kGroupBytes; ++i) group = group << 8 | (i < count ? bytes[start + i] : 0);
    for (std::size_t i = 0; i <= kGroupBytes; ++i) {
      text += i <= count ? kAlphabet[(group >> 6 * (kGroupBytes - i)) % kAlphabet.size()] : '=';
    }
  }
  return text;
}

class JsonWriter {
 public:
  explicit JsonWriter(bool pretty, CoordinateFormat coordinates = {}) : m_pretty(pretty), m_coordinates(coordinates) {}

  // Moves the text out, so a writer serves for one value; the `&&` limits calls to temporaries and
  // moved writers.
  template <class Value>
  std::string TextOf(const Value& value) && {
    Write(value);
    return std::move(m_text);
  }

 private:
  void Write(const Variant& value) {
    switch (value.GetType()) {
      case Type::Int: base::AppendNumber(m_text, value.AsInt()); break;
      case Type::UnsignedInt: base::AppendNumber(m_text, value.AsUnsigned()); break;
      case Type::Bool: m_text += value.AsInt() != 0 ? "true" : "false"; break;
      case Type::Float: m_text += base::GeneralText(value.AsDouble(), kFloatDigits); break;
      case Type::Double: m_text += base::GeneralText(value.AsDouble(), kDoubleDigits); break;
      case Type::String: AppendJsonString(m_text, value.RefString()); break;
      case Type::Binary: AppendJsonString(m_text, BinaryDataToBase64(value.RefBinary())); break;
      case Type::Tessellation: Write(value.RefTessellation()); break;
      case Type::Array: Write(value.RefArray()); break;
      case Type::Map: Write(value.RefMap()); break;
      case Type::Null: m_text += "null"; break;
      case Type::Undefined: m_text += "undefined"; break;
      // A map entry thus becomes a key and a colon alone, which `Variant::Parse` reads back as
      // `Invalid`.
      case Type::Invalid: break;
    }
  }

  void Write(const VariantArray& array) { WriteContainer('[', array, ']'); }
  void Write(const VariantMap& map) { WriteContainer('{', map, '}'); }

  void Write(const VariantMap::value_type& entry) {
    WriteKey(entry.first);
    Write(entry.second);
  }

  void WriteKey(std::string_view key) {
    AppendJsonString(m_text, key);
    m_text += ':';
  }

  template <class Container>
  void WriteContainer(char opening, const Container& items, char closing) {
    m_text += opening;
    m_indent += kIndentStep;
    const char* separator = "";
    for (const auto& item : items) {
      m_text += separator;
      separator = ",";
      BreakLine();
      Write(item);
    }
    // The indent drops first so that the closing bracket lines up with the line that opened it. An
    // empty container skips the break and stays `[]` or `{}` in pretty form too.
    m_indent -= kIndentStep;
    if (!items.empty()) BreakLine();
    m_text += closing;
  }

  void BreakLine() {
    if (m_pretty) m_text.append(1, '\n').append(m_indent, ' ');
  }

  // Stays on one line in pretty form too, since nothing here calls `BreakLine`.
  void Write(const Tessellation& tessellation) {
    m_text += '{';
    WriteFlatList("pointVertices", tessellation.pointVertices);
    WriteFlatList("faceVertices", tessellation.faceVertices);
    WriteFlatList("triangles", tessellation.triangles);
    WriteFlatList("edgeVertices", tessellation.edgeVertices);
    WriteFlatList("edgeGroups", tessellation.GetEdgeGroups());
    WriteFlatList("segments", tessellation.segments);
    m_text += '}';
  }

  // Flattens the items: two triangles become one list of six indices, not two lists of three.
  template <class Item>
  void WriteFlatList(std::string_view key, const std::vector<Item>& items) {
    SeparateUnlessAfter('{');
    WriteKey(key);
    m_text += '[';
    for (const Item& item : items) WriteNumbers(item);
    m_text += ']';
  }

  void WriteNumbers(const Tessellation::Point& point) {
    for (const double coordinate : {point.x, point.y, point.z}) {
      SeparateUnlessAfter('[');
      base::AppendNumber(m_text, coordinate, m_coordinates.notation, m_coordinates.precision);
    }
  }

  void WriteNumbers(const Tessellation::IndexedTriangle& triangle) {
    for (const int index : {triangle.a, triangle.b, triangle.c}) WriteNumbers(index);
  }

  void WriteNumbers(const Tessellation::IndexedLineSegment& segment) {
    for (const int index : {segment.a, segment.b}) WriteNumbers(index);
  }

  void WriteNumbers(int number) {
    SeparateUnlessAfter('[');
    base::AppendNumber(m_text, number);
  }

  // Reads the last character without a check, so the text must not be empty. An opening brace or
  // bracket there marks the first item.
  void SeparateUnlessAfter(char opening) {
    if (m_text.back() != opening) m_text += ',';
  }

  bool m_pretty;
  CoordinateFormat m_coordinates;
  std::size_t m_indent = 0;
  std::string m_text;
};

}  // namespace

void VariantStreamer::Process(const Variant& value, std::ostream& out) const {
  if (value.Is(Type::Float)) out.precision(kFloatDigits);
  if (value.Is(Type::Double)) out.precision(kDoubleDigits);
  out << JsonWriter(m_pretty, value.Is(Type::Tessellation) ? FormatOf(out) : CoordinateFormat{}).TextOf(value);
}

// Goes through `ToString`, so the stream's precision is neither read nor changed, even with a
// tessellation inside.
void VariantStreamer::Process(const VariantArray& array, std::ostream& out) const { out << array.ToString(m_pretty); }

void VariantStreamer::Process(const VariantMap& map, std::ostream& out) const { out << map.ToString(m_pretty); }

void Variant::Output(std::ostream& out) const { VariantStreamer().Process(*this, out); }

// Without a stream, coordinates use the default format, so a tessellation's text can differ from
// that of `Output`.
std::string Variant::ToString(bool pretty) const { return JsonWriter(pretty).TextOf(*this); }

std::string VariantArray::ToString(bool pretty) const { return JsonWriter(pretty).TextOf(*this); }

std::string VariantMap::ToString(bool pretty) const { return JsonWriter(pretty).TextOf(*this); }

}  // namespace ZEQ
