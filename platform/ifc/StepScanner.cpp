#include "ifc/StepScanner.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>

#include "base/Ascii.h"

namespace ifc {
namespace {

using base::IsDigit;

constexpr bool IsLetter(char c) { return base::IsUpper(c) || base::IsLower(c); }

constexpr auto kKeywordCharacters = [] {
  std::array<bool, UCHAR_MAX + 1> table{};
  for (char c = 0; c < CHAR_MAX; ++c) table[static_cast<unsigned char>(c)] = IsLetter(c) || IsDigit(c) || c == '_';
  return table;
}();

// ASCII other than the zero byte at the end, line breaks, the backslash that starts an escape and the apostrophe.
constexpr auto kPlainTextCharacters = [] {
  std::array<bool, UCHAR_MAX + 1> table{};
  for (int c = 1; c < 0x80; ++c) table[c] = c != '\\' && c != '\'' && c != '\n' && c != '\r';
  return table;
}();

// The first character at or after `position` that the table does not admit. Four characters are looked at a time,
// each only after the one before it was admitted, so that none is read beyond the zero byte at the end.
const char* EndOfRun(const std::array<bool, UCHAR_MAX + 1>& admits, const char* position) {
  const auto admitted = [&](int offset) { return admits[static_cast<unsigned char>(position[offset])]; };
  while (admitted(0) && admitted(1) && admitted(2) && admitted(3)) position += 4;
  while (admitted(0)) ++position;
  return position;
}

// Compares eight characters at a time, the last eight of a longer text among them, since most class names are longer
// than that and a call of memcmp would cost more than the comparison.
bool HasSameCharacters(const char* text, const char* other, std::size_t size) {
  const auto sameWord = [&](std::size_t offset) {
    std::uint64_t a, b;
    std::memcpy(&a, text + offset, sizeof a);
    std::memcpy(&b, other + offset, sizeof b);
    return a == b;
  };
  if (size < 8) return std::equal(text, text + size, other);
  for (std::size_t offset = 0; offset + 8 < size; offset += 8) {
    if (!sameWord(offset)) return false;
  }
  return sameWord(size - 8);
}

const char* EndOfKeyword(const char* position) {
  while (kKeywordCharacters[static_cast<unsigned char>(*position)]) ++position;
  return position;
}

// A number without an exponent whose digits a double holds exactly, divided by an exact power of ten: IEEE division
// rounds that quotient to nearest as correctly as the general parser rounds the number, where the processor rounds to
// nearest. Null for any other number.
const char* TakeExactDecimal(const char* digits, double& value) {
  constexpr int kMostDigits = 19;  // So that the digits fit into 64 bits.
  constexpr std::uint64_t kLargestExact = std::uint64_t{1} << 53;
  static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint64_t significand = 0;
  int digitCount = 0;
  const char* position = digits;
  for (unsigned value; (value = DigitValue(*position)) < 10; ++position, ++digitCount) {
    significand = significand * 10 + value;
  }
  int fractionDigits = 0;
  if (*position == '.') {
    for (unsigned value; (value = DigitValue(*++position)) < 10; ++fractionDigits)
      significand = significand * 10 + value;
  }
  if (digitCount + fractionDigits > kMostDigits || significand > kLargestExact ||
      fractionDigits >= std::ssize(kPowersOfTen) || *position == 'E' || *position == 'e') {
    return nullptr;
  }
  value = static_cast<double>(significand) / kPowersOfTen[fractionDigits];
  return position;
}

// The apostrophe that completes `\S\` is doubled by some writers only, so what follows has to tell.
bool ClosesString(std::string_view before, std::size_t apostropheCount, char following) {
  if (before.ends_with("\\S\\") && !before.ends_with("\\\\S\\")) return following == ',' || following == ')';
  return apostropheCount % 2 == 1;
}

}  // namespace

void StepScanner::SkipBlanks() {
  while (true) {
    while (m_position != m_end && static_cast<unsigned char>(*m_position) <= ' ') ++m_position;
    if (!Rest().starts_with("/*")) return;
    const std::size_t close = Rest().find("*/", 2);
    m_position = close == std::string_view::npos ? m_end : m_position + close + 2;
  }
}

bool StepScanner::TakeWord(std::string_view word) {
  SkipBlanks();
  if (!base::StartsWithIgnoringCase(Rest(), word)) return false;
  m_position += word.size();
  return true;
}

std::string_view StepScanner::TakeKeyword() {
  if (!IsLetter(Peek())) return {};
  const char* start = m_position;
  m_position = EndOfKeyword(start);
  return {start, m_position};
}

bool StepScanner::TakeExactKeyword(std::string_view keyword) {
  Peek();
  const std::size_t size = keyword.size();
  if (Rest().size() < size || kKeywordCharacters[static_cast<unsigned char>(m_position[size])] ||
      !HasSameCharacters(m_position, keyword.data(), size)) {
    return false;
  }
  m_position += size;
  return true;
}

std::optional<double> StepScanner::TakeNumber() {
  const char first = Peek();
  const char* digits = m_position + (first == '+' || first == '-');
  if (!IsDigit(digits[0]) && !(digits[0] == '.' && IsDigit(digits[1]))) return std::nullopt;
  double magnitude = 0;
  const char* end = m_roundsToNearest ? TakeExactDecimal(digits, magnitude) : nullptr;
  m_position = end ? end : fast_float::from_chars(digits, m_end, magnitude).ptr;
  return first == '-' ? -magnitude : magnitude;
}

std::optional<std::string_view> StepScanner::TakeString() {
  if (Peek() != '\'') return std::nullopt;
  const std::string_view rest = Rest().substr(1);
  std::size_t first = rest.find('\'');
  while (first != std::string_view::npos) {
    const char* following = rest.data() + first;
    while (*following == '\'') ++following;
    const auto last = static_cast<std::size_t>(following - rest.data());
    if (ClosesString(rest.substr(0, first), last - first, *following)) {
      m_position = following;
      return rest.substr(0, last - 1);
    }
    first = rest.find('\'', last);
  }
  return std::nullopt;
}

std::optional<std::string_view> StepScanner::TakePlainString() {
  if (Peek() != '\'') return std::nullopt;
  const char* start = m_position + 1;
  const char* end = EndOfRun(kPlainTextCharacters, start);
  if (*end != '\'' || end[1] == '\'') return std::nullopt;
  m_position = end + 1;
  return std::string_view(start, end);
}

std::optional<std::string_view> StepScanner::TakeEnclosed(char delimiter) {
  if (Peek() != delimiter) return std::nullopt;
  const char* start = m_position + 1;
  const char* end = EndOfKeyword(start);
  if (*end != delimiter) return std::nullopt;
  m_position = end + 1;
  return std::string_view(start, end);
}

bool StepScanner::SkipToken() {
  return Take('$') || Take('*') || TakeId() || TakeNumber() || TakeString() || TakeEnumerator() || TakeBinary();
}

bool StepScanner::SkipParameter() {
  std::size_t depth = 0;
  while (true) {
    const bool isTyped = !TakeKeyword().empty();
    if (Take('(')) {
      ++depth;
      if (Peek() != ')') continue;
    } else if (isTyped || !SkipToken()) {
      return false;
    }
    while (depth > 0 && Take(')')) --depth;
    if (depth == 0) return true;
    if (!Take(',')) return false;
  }
}

// Comments are not looked into, because the search would take quadratic time if none of them were closed.
bool StepScanner::AtStatement() const {
  constexpr std::string_view kWords[] = {"FILE_DESCRIPTION", "FILE_NAME", "FILE_SCHEMA",
                                         "ENDSEC",           "DATA",      "END-ISO-10303-21"};
  StepScanner ahead = *this;
  const auto isFollowedBy = [&](std::string_view symbols) {
    const std::size_t next = ahead.Rest().find_first_not_of(" \t\r\n");
    return next != std::string_view::npos && symbols.find(ahead.m_position[next]) != std::string_view::npos;
  };
  if (ahead.TakeId()) return isFollowedBy("=");
  return std::ranges::any_of(kWords, [&](std::string_view word) { return ahead.TakeWord(word); }) && isFollowedBy(";(");
}

void StepScanner::SkipToNextStatement() {
  while (m_position != m_end) {
    const char passed = *m_position++;
    if (passed != ';' && passed != '\n' && passed != '\r') continue;
    SkipBlanks();
    if (AtStatement()) return;
  }
}

}  // namespace ifc
