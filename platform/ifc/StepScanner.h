#pragma once

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Ascii.h"

namespace ifc {

// Splits the text of a STEP file into tokens. Each operation first passes over blanks and comments, and one that
// finds no token of its kind takes nothing else.
class StepScanner {
 public:
  // A zero byte must follow the text.
  explicit StepScanner(std::string_view text)
      : m_position(text.data()),
        m_end(text.data() + text.size()),
        m_roundsToNearest(std::fegetround() == FE_TONEAREST) {}

  const char* Position() const { return m_position; }
  void MoveTo(const char* position) { m_position = position; }

  bool AtEnd() { return Peek() == '\0' && m_position == m_end; }

  // The first character of the next token; zero at the end.
  char Peek() {
    if (static_cast<unsigned char>(*m_position) <= ' ' || *m_position == '/') {
      // Many writers put one space after each comma and one line break after each statement, which are passed
      // over here without a call. The zero byte at the end is a blank too, but nothing is looked at behind it.
      const bool isOneBlank = *m_position != '/' && *m_position != '\0' &&
                              static_cast<unsigned char>(m_position[1]) > ' ' && m_position[1] != '/';
      if (isOneBlank) {
        ++m_position;
      } else {
        SkipBlanks();
      }
    }
    return *m_position;
  }

  // Takes the character that `Peek` gave, which must not be zero.
  void TakePeeked() { ++m_position; }

  bool Take(char symbol) {
    if (Peek() != symbol) return false;
    ++m_position;
    return true;
  }

  // Takes a fixed word such as "END-ISO-10303-21", in any letter case.
  bool TakeWord(std::string_view word);

  // Letters, digits and underscores after a letter; empty if there are none.
  std::string_view TakeKeyword();
  // Takes a keyword that `TakeKeyword` would give, if it is this one in this letter case.
  bool TakeExactKeyword(std::string_view keyword);

  // The number after "#"; `kIdOutOfRange` if it is too large for an int.
  std::optional<int> TakeId();
  static constexpr int kIdOutOfRange = -1;

  // An integer or a real; infinite if it is too large for a double.
  std::optional<double> TakeNumber();

  // What stands between the apostrophes, undecoded.
  std::optional<std::string_view> TakeString();
  // The same for a string that stands for itself: ASCII without escapes, apostrophes or line breaks. Takes nothing
  // if the string is of another kind, so that the general path may read it.
  std::optional<std::string_view> TakePlainString();
  std::optional<std::string_view> TakeEnumerator() { return TakeEnclosed('.'); }
  std::optional<std::string_view> TakeBinary() { return TakeEnclosed('"'); }

  // Passes over one parameter of any kind and depth; false if it is malformed.
  bool SkipParameter();

  // Moves on to the next thing that looks like the start of a statement. Apostrophes are not trusted: a stray one
  // must not turn the rest of the file inside out.
  void SkipToNextStatement();

 private:
  void SkipBlanks();
  bool SkipToken();
  bool AtStatement() const;
  std::optional<std::string_view> TakeEnclosed(char delimiter);
  std::string_view Rest() const { return {m_position, m_end}; }

  const char* m_position;
  const char* m_end;
  // A quotient of the processor rounds to nearest only in that mode, which the host may have changed.
  bool m_roundsToNearest;
};

// The value of a decimal digit; 10 or more for any other character.
inline unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'}; }

inline std::optional<int> StepScanner::TakeId() {
  if (Peek() != '#' || !base::IsDigit(m_position[1])) return std::nullopt;
  const char* digit = m_position + 1;
  while (*digit == '0') ++digit;
  // The sum may wrap around beyond ten significant digits, but such an id is out of range anyway.
  constexpr int kMostDigits = 10;
  const char* significant = digit;
  std::uint64_t id = 0;
  for (unsigned value; (value = DigitValue(*digit)) < 10; ++digit) id = id * 10 + value;
  const bool isOutOfRange = digit - significant > kMostDigits || id > INT_MAX;
  m_position = digit;
  return isOutOfRange ? kIdOutOfRange : static_cast<int>(id);
}

}  // namespace ifc
