/*
 * Decodes the strings of a STEP file to UTF-8. `DecodeStepText` removes line breaks and hands the
 * rest to a `Decoder`, which consumes it from the front: an escape where one can be read, then a
 * doubled apostrophe, then a raw character. An escape that cannot be read stays in the text as
 * written. `ToValidUtf8` repairs the encoding alone and leaves escapes and line breaks as they
 * are.
 */
#include "ifc/StepText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>

#include "base/Ascii.h"
#include "base/Utf8.h"
#include "ifc/CodePages.h"

namespace ifc {
namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kByteOrderMark = 0xFEFF;
constexpr std::string_view kEndOfWideRun = "\\X0\\";

constexpr bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
constexpr bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }
constexpr bool IsWordCharacter(char c) { return base::IsDigit(c) || base::IsUpper(c) || base::IsLower(c) || c == '_'; }

// Surrogates left without a partner and codes beyond U+10FFFF are no scalar values and become
// U+FFFD, so the output stays valid UTF-8.
void AppendCharacter(std::string& text, char32_t code) {
  base::AppendUtf8(text, base::IsScalarValue(code) ? code : kReplacementCharacter);
}

// Takes one UTF-8 sequence from the front of the bytes, or else one byte as Latin-1.
char32_t TakeRawCharacter(std::string_view& bytes) {
  // The byte E9 before a plain letter is no UTF-8 sequence, so it is read as U+00E9. The bytes
  // must not be empty, since the fallback reads the first one.
  if (const auto code = base::TakeUtf8(bytes)) return *code;
  const auto latin1 = static_cast<unsigned char>(bytes.front());
  bytes.remove_prefix(1);
  return latin1;
}

std::optional<char32_t> LeadingHex(std::string_view text, std::size_t digitCount) {
  if (text.size() < digitCount) return std::nullopt;
  std::uint32_t code = 0;
  const char* end = text.data() + digitCount;
  // `from_chars` stops at the first character that is no hex digit, so "00G1" ends early and is
  // refused. Eight digits are the most asked for and just fit into 32 bits.
  if (std::from_chars(text.data(), end, code, 16).ptr != end) return std::nullopt;
  return code;
}

class Decoder {
 public:
  // Keeps a view only, so the written text must outlive the decoder.
  explicit Decoder(std::string_view written) : m_rest(written) {}

  std::string Decode() && {
    while (!m_rest.empty()) {
      // If no escape can be read, the backslash goes on to the last branch as an ordinary
      // character.
      if (m_rest.front() == '\\' && TakeEscape()) continue;
      if (Take("''")) {
        m_text += '\'';
      } else {
        AppendCharacter(m_text, TakeRawCharacter(m_rest));
      }
    }
    return std::move(m_text);
  }

 private:
  bool Take(std::string_view prefix) {
    if (!m_rest.starts_with(prefix)) return false;
    m_rest.remove_prefix(prefix.size());
    return true;
  }

  std::optional<char32_t> TakeHex(std::size_t digitCount) {
    const auto code = LeadingHex(m_rest, digitCount);
    if (code) m_rest.remove_prefix(digitCount);
    return code;
  }

  bool TakeEscape() {
    const std::string_view start = m_rest;
    if (TakeEscapeBody()) return true;
    // Only the position is restored, so an escape body that fails must not have appended anything
    // or changed the code page.
    m_rest = start;
    return false;
  }

  bool TakeEscapeBody() {
    if (Take("\\S\\")) return TakeUpperHalfCharacter();
    if (Take("\\P")) return TakeCodePage();
    if (Take("\\X\\")) return TakeLatin1Character();
    if (Take("\\X2\\")) return TakeWideRun(4);
    if (Take("\\X4\\")) return TakeWideRun(8);
    if (!Take("\\\\")) return false;
    m_text += '\\';
    return true;
  }

  bool TakeUpperHalfCharacter() {
    if (m_rest.empty() || !IsAscii(m_rest.front())) return false;
    // The table is indexed by the character itself, which is why anything but ASCII is refused
    // above.
    AppendCharacter(m_text, kCodePages[m_codePage][m_rest.front()]);
    // An apostrophe here may be written doubled, and then both belong to the escape; otherwise one
    // character is taken.
    if (!Take("''")) m_rest.remove_prefix(1);
    return true;
  }

  bool TakeCodePage() {
    if (m_rest.size() < 2 || m_rest[1] != '\\') return false;
    // 'A' gives page 0 and 'B' page 1. A character below 'A' wraps around to a huge number, so the
    // one comparison refuses it too.
    const auto page = static_cast<std::size_t>(m_rest.front() - 'A');
    if (page >= std::size(kCodePages)) return false;
    m_codePage = page;
    m_rest.remove_prefix(2);
    return true;
  }

  bool TakeLatin1Character() {
    const auto code = TakeHex(2);
    if (code) AppendCharacter(m_text, *code);
    return code.has_value();
  }

  // Each whole group of hex digits is a character. Some writers begin every run with a byte-order mark, which is no
  // character of the text, and end it with a few digits short of a group, which stand for nothing; so does any other
  // remainder of letters, digits or underscores shorter than a group.
  bool TakeWideRun(std::size_t digitCount) {
    const bool hasGroup = LeadingHex(m_rest, digitCount).has_value();
    while (auto code = TakeHex(digitCount)) {
      // Two groups may form one character: D83D followed by DE00 gives U+1F600. The second group
      // is only looked at here and is taken once it proves to be the low half, so the dereference
      // below always has a value.
      if (base::IsHighSurrogate(*code) && base::IsLowSurrogate(LeadingHex(m_rest, digitCount).value_or(0))) {
        code = base::JoinSurrogates(*code, *TakeHex(digitCount));
      }
      if (*code != kByteOrderMark) AppendCharacter(m_text, *code);
    }
    std::size_t stray = 0;
    while (stray + 1 < digitCount && stray < m_rest.size() && IsWordCharacter(m_rest[stray])) ++stray;
    if (m_rest.substr(stray).starts_with(kEndOfWideRun)) {
      m_rest.remove_prefix(stray + kEndOfWideRun.size());
      return true;
    }
    // Without the end marker, a run that had a whole group still counts, and what follows is read
    // as ordinary text. With neither, the escape is refused.
    return hasGroup;
  }

  std::string_view m_rest;
  std::string m_text;
  // Stays in force until the next page escape; each string starts with page 0, as it gets its own
  // decoder.
  std::size_t m_codePage = 0;
};

}  // namespace

// True if `DecodeStepText` would return the text unchanged, which holds for an empty one too.
bool IsPlainStepText(std::string_view written) {
  static constexpr auto kIsPlain = [] {
    std::array<bool, UCHAR_MAX + 1> table{};
    for (int c = 0; c <= UCHAR_MAX; ++c) {
      const char character = static_cast<char>(c);
      table[c] = IsAscii(character) && character != '\\' && character != '\'' && !IsLineBreak(character);
    }
    return table;
  }();
  return std::ranges::all_of(written, [](char c) { return kIsPlain[static_cast<unsigned char>(c)]; });
}

std::string DecodeStepText(std::string_view written) {
  // Writers wrap long lines anywhere, in the middle of an escape too.
  std::string joined(written);
  // Has to happen before decoding, since a break between the digits of a hex group or between two
  // apostrophes would keep them from being recognized.
  std::erase_if(joined, IsLineBreak);
  return Decoder(joined).Decode();
}

std::string ToValidUtf8(std::string_view bytes) {
  std::string text;
  while (!bytes.empty()) AppendCharacter(text, TakeRawCharacter(bytes));
  return text;
}

}  // namespace ifc
