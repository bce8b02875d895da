#include "ifc/StepScanner.h"

#include <fast_float/fast_float.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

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

const char* EndOfKeyword(const char* position) {
  while (kKeywordCharacters[static_cast<unsigned char>(*position)]) ++position;
  return position;
}

/// The apostrophe that completes `\S\` is doubled by some writers only, so what follows has to tell.
bool ClosesString(std::string_view before, std::size_t apostropheCount, char following) {
  if (before.ends_with("\\S\\") && !before.ends_with("\\\\S\\")) return following == ',' || following == ')';
  return apostropheCount % 2 == 1;
}

}  // namespace

void StepScanner::SkipBlanks() {
  while (m_position != m_end) {
    if (static_cast<unsigned char>(*m_position) <= ' ') {
      ++m_position;
    } else if (Rest().starts_with("/*")) {
      const std::size_t close = Rest().find("*/", 2);
      m_position = close == std::string_view::npos ? m_end : m_position + close + 2;
    } else {
      return;
    }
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

std::optional<int> StepScanner::TakeId() {
  if (Peek() != '#' || !IsDigit(m_position[1])) return std::nullopt;
  constexpr std::int64_t kTooLarge = std::int64_t{INT_MAX} + 1;
  std::int64_t id = 0;
  const char* digit = m_position + 1;
  for (; IsDigit(*digit); ++digit) id = std::min(id * 10 + (*digit - '0'), kTooLarge);
  m_position = digit;
  return id == kTooLarge ? kIdOutOfRange : static_cast<int>(id);
}

std::optional<double> StepScanner::TakeNumber() {
  const char first = Peek();
  const char* digits = m_position + (first == '+' || first == '-');
  if (!IsDigit(digits[0]) && !(digits[0] == '.' && IsDigit(digits[1]))) return std::nullopt;
  double magnitude = 0;
  m_position = fast_float::from_chars(digits, m_end, magnitude).ptr;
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

bool StepScanner::AtStatement() {
  constexpr std::string_view kWords[] = {"FILE_DESCRIPTION", "FILE_NAME", "FILE_SCHEMA",
                                         "ENDSEC",           "DATA",      "END-ISO-10303-21"};
  StepScanner ahead = *this;
  if (ahead.TakeId()) return ahead.Take('=');
  const auto takes = [&](std::string_view word) { return ahead.TakeWord(word); };
  return std::ranges::any_of(kWords, takes) && (ahead.Take(';') || ahead.Take('('));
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
