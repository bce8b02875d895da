#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZEQ {

// One byte per character; a character outside ASCII becomes a blank.
std::string ws2bts(std::wstring_view text);
std::string ws2ss(std::wstring_view text);
std::string WStrToStr(std::wstring_view text);

// One character per byte, read as a signed number. Meant for ASCII, such as GlobalIds.
std::wstring ss2ws(std::string_view text);
std::wstring StrToWStr(std::string_view text);

// To and from UTF-8. A text that cannot be converted gives "UNKNOWN" and raises `errors` by one.
std::string ws2utf(std::wstring_view text, int& errors);
std::wstring ss2utf(std::string_view utf8, int& errors);

// The IFC reader stores U+FFFD for a character that it could not decode.
bool IsUndecoded(std::string_view utf8);
// The text, or "UNKNOWN" with `errors` raised by one when the reader could not decode it.
std::string DecodedOrUnknown(std::string utf8, int& errors);

std::vector<std::wstring> StrArrToWStrArr(const std::vector<std::string>& texts);
std::vector<std::string> WStrArrToStrArr(const std::vector<std::wstring>& texts);

// Only ASCII letters change.
std::string ToLowerCase(std::string_view text);
std::string ToUpperCase(std::string_view text);
std::string ToFirstLetterLowerCase(const char* text);

// The position of the first occurrence, or `npos`. Nothing is found in an empty text.
std::size_t FindCaseInsensitive(std::string_view text, std::string_view part);

// What follows the last byte of `text` that is one of `chars`; empty when there is none.
std::string GetPartAfter(std::string_view text, std::string_view chars);

}  // namespace ZEQ
