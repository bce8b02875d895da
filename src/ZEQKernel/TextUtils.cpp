/*
 * Converts text between wide, byte and UTF-8 strings and offers small case and search helpers. The
 * plain conversions map one element to one element through `Converted`, so the length stays the
 * same and nothing can fail. The UTF-8 ones work code by code and give up on the whole text at the
 * first failure. They only ever raise the caller's counter, so one counter can run through many
 * calls.
 */
#include "ZEQKernel/TextUtils.h"

#include <algorithm>

#include "base/Ascii.h"
#include "base/Utf8.h"

namespace ZEQ {
namespace {

constexpr std::string_view kUnconvertible = "UNKNOWN";

// The cast to an unsigned type matters where `wchar_t` is signed: a negative character becomes a
// huge value and not a small one.
bool IsAscii(wchar_t c) { return static_cast<char32_t>(c) < 0x80; }

template <class Result, class Source, class Convert>
Result Converted(const Source& source, Convert convert) {
  // The result gets its full size first, because `transform` writes into existing elements and
  // does not append.
  Result result(source.size(), typename Result::value_type{});
  std::ranges::transform(source, result.begin(), convert);
  return result;
}

}  // namespace

std::string ws2bts(std::wstring_view text) {
  return Converted<std::string>(text, [](wchar_t c) { return IsAscii(c) ? static_cast<char>(c) : ' '; });
}

std::string ws2ss(std::wstring_view text) { return ws2bts(text); }

std::string WStrToStr(std::wstring_view text) { return ws2bts(text); }

std::wstring ss2ws(std::string_view text) {
  // Bytes from 0x80 up turn negative: 0xE9 becomes -23, which `ws2bts` later turns into a blank.
  return Converted<std::wstring>(text, [](char c) -> wchar_t { return static_cast<signed char>(c); });
}

std::wstring StrToWStr(std::string_view text) { return ss2ws(text); }

std::string ws2utf(std::wstring_view text, int& errors) {
  // ASCII text has the same bytes in UTF-8, so it needs no encoding.
  if (std::ranges::all_of(text, [](wchar_t c) { return IsAscii(c); })) return ws2bts(text);
  std::string utf8;
  utf8.reserve(2 * text.size());
  for (const wchar_t c : text) {
    if (!base::AppendUtf8(utf8, static_cast<char32_t>(c))) {
      ++errors;
      return std::string(kUnconvertible);
    }
  }
  return utf8;
}

std::wstring ss2utf(std::string_view utf8, int& errors) {
  std::wstring text;
  text.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::optional<char32_t> code = base::TakeUtf8(utf8);
    if (!code) {
      ++errors;
      return ss2ws(kUnconvertible);
    }
    text += static_cast<wchar_t>(*code);
  }
  return text;
}

bool IsUndecoded(std::string_view utf8) { return utf8.find("\uFFFD") != std::string_view::npos; }

std::string DecodedOrUnknown(std::string utf8, int& errors) {
  if (!IsUndecoded(utf8)) return utf8;
  ++errors;
  return std::string(kUnconvertible);
}

std::vector<std::wstring> StrArrToWStrArr(const std::vector<std::string>& texts) {
  return Converted<std::vector<std::wstring>>(texts, StrToWStr);
}

std::vector<std::string> WStrArrToStrArr(const std::vector<std::wstring>& texts) {
  return Converted<std::vector<std::string>>(texts, WStrToStr);
}

std::string ToLowerCase(std::string_view text) { return base::ToLowerCase(text); }

std::string ToUpperCase(std::string_view text) { return base::ToUpperCase(text); }

std::string ToFirstLetterLowerCase(const char* text) {
  std::string result(text);
  if (!result.empty()) result.front() = base::ToLower(result.front());
  return result;
}

std::size_t FindCaseInsensitive(std::string_view text, std::string_view part) {
  // Without the first test an empty `part` would be found at 0 in an empty text. Changing case
  // keeps the length, so the position also holds for the original text.
  return text.empty() ? std::string::npos : ToUpperCase(text).find(ToUpperCase(part));
}

std::string GetPartAfter(std::string_view text, std::string_view chars) {
  // With the chars "/.", "a/b.c" gives "c". A text that ends in one of them gives an empty string
  // too.
  const std::size_t last = text.find_last_of(chars);
  return last == std::string_view::npos ? std::string() : std::string(text.substr(last + 1));
}

}  // namespace ZEQ
