#include "ZEQKernel/JsonString.h"

#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/Utf8.h"

namespace ZEQ {
namespace {

// The letter after the backslash stands at the position of the byte it means.
constexpr std::string_view kEscapeLetters = "\"\\/bfnrt";
constexpr std::string_view kEscapedBytes = "\"\\/\b\f\n\r\t";
constexpr std::string_view kHexDigits = "0123456789abcdef";

bool IsControl(char c) { return static_cast<unsigned char>(c) < ' '; }

void AppendEscape(std::string& json, char c) {
  json += '\\';
  if (const std::size_t position = kEscapedBytes.find(c); position != std::string_view::npos) {
    json += kEscapeLetters[position];
    return;
  }
  json += "u00";
  json += kHexDigits[c / kHexDigits.size()];
  json += kHexDigits[c % kHexDigits.size()];
}

// Reads a backslash, the letter u and four hexadecimal digits.
std::optional<char32_t> ReadCodeUnit(const char*& cursor) {
  constexpr std::size_t kLength = 6;
  const std::string_view escape(cursor, strnlen(cursor, kLength));
  if (escape.size() < kLength || !escape.starts_with("\\u")) return std::nullopt;
  std::uint16_t unit = 0;
  if (std::from_chars(cursor + 2, cursor + kLength, unit, 16).ptr != cursor + kLength) return std::nullopt;
  cursor += kLength;
  return unit;
}

std::optional<char32_t> ReadCodePoint(const char*& cursor) {
  const std::optional<char32_t> first = ReadCodeUnit(cursor);
  if (!first || !base::IsHighSurrogate(*first)) return first;
  const std::optional<char32_t> second = ReadCodeUnit(cursor);
  if (!second || !base::IsLowSurrogate(*second)) return std::nullopt;
  return base::JoinSurrogates(*first, *second);
}

bool ReadEscape(const char*& cursor, std::string& text) {
  if (const std::size_t position = kEscapeLetters.find(cursor[1]); position != std::string_view::npos) {
    text += kEscapedBytes[position];
    cursor += 2;
    return true;
  }
  const std::optional<char32_t> code = ReadCodePoint(cursor);
  return code && base::AppendUtf8(text, *code);
}

}  // namespace

void AppendJsonString(std::string& json, std::string_view text) {
  json += '"';
  for (const char c : text) {
    if (c == '"' || c == '\\' || IsControl(c)) {
      AppendEscape(json, c);
    } else {
      json += c;
    }
  }
  json += '"';
}

std::string ToJsonString(std::string_view text) {
  std::string json;
  AppendJsonString(json, text);
  return json;
}

std::optional<std::string> ReadJsonString(const char*& cursor) {
  if (*cursor != '"') return std::nullopt;
  ++cursor;
  std::string text;
  while (*cursor != '"') {
    if (IsControl(*cursor) && *cursor != '\t') return std::nullopt;
    if (*cursor != '\\') {
      text += *cursor++;
    } else if (!ReadEscape(cursor, text)) {
      return std::nullopt;
    }
  }
  ++cursor;
  return text;
}

}  // namespace ZEQ
