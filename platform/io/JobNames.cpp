/*
 * Writes job names and recognises them again, so the two sides must change together: whatever
 * JobName can produce, IsJobName has to accept for the same prefix. JobPrefixBeside reserves room
 * for the longest such name, and NameLimitOf gives the limit that a folder sets for it.
 */
#include "io/JobNames.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdint>
#include <random>
#include <ranges>
#include <span>

namespace io {
namespace {

constexpr size_t kJobLetters = 6;
constexpr size_t kMaxProcessDigits = 10;  // Of the largest pid_t.
constexpr char kJobMark[] = ".qostra-";
constexpr char kShortJobMark[] = ".qostra~";
constexpr size_t kHashDigits = 16;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Those of mkdtemp, whatever the locale.
bool IsJobLetter(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

uint64_t HashOf(std::string_view text) {
  uint64_t hash = 0xCBF29CE484222325;  // 64-bit FNV-1a.
  // The cast keeps bytes above 0x7F from being sign-extended, so the hash does not depend on
  // whether char is signed.
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
  return hash;
}

std::string HexOf(uint64_t value) {
  std::string digits(kHashDigits, '0');
  for (char& digit : std::views::reverse(digits)) {
    digit = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  }
  return digits;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string JobName(const std::string& prefix) {
  static constexpr char kLetters[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  thread_local std::mt19937 random{std::random_device()()};
  // The upper bound is inclusive and sizeof counts the closing null: 63 - 2 = 61 is the index of
  // the last letter.
  std::uniform_int_distribution<size_t> letter(0, sizeof kLetters - 2);
  std::string name = prefix + std::to_string(getpid()) + '-' + std::string(kJobLetters, 'X');
  for (char& c : std::span(name).last(kJobLetters)) c = kLetters[letter(random)];
  return name;
}

bool IsJobName(std::string_view name, const std::string& prefix, std::initializer_list<std::string_view> suffixes) {
  if (!name.starts_with(prefix)) return false;
  name.remove_prefix(prefix.size());
  const size_t digits = std::ranges::find_if_not(name, IsDigit) - name.begin();
  pid_t process = 0;
  // A number too large for pid_t, such as 99999999999, is refused by from_chars; a minus sign,
  // which it would accept, already gives no digits.
  if (digits == 0 || name[0] == '0' || std::from_chars(name.data(), name.data() + digits, process).ec != std::errc()) {
    return false;
  }
  name.remove_prefix(digits);
  // At least seven characters must remain, or the check of the six letters would run past the end.
  if (name.size() <= kJobLetters || name[0] != '-') return false;
  if (!std::all_of(name.begin() + 1, name.begin() + 1 + kJobLetters, IsJobLetter)) return false;
  name.remove_prefix(1 + kJobLetters);
  return std::ranges::find(suffixes, name) != suffixes.end();
}

std::string JobPrefixBeside(std::string_view name, size_t longestSuffix, long nameLimit) {
  const size_t job = kMaxProcessDigits + 1 + kJobLetters + longestSuffix;
  const size_t limit = nameLimit > 0 ? nameLimit : NAME_MAX;
  // With no suffix and a limit of 255, job is 10 + 1 + 6 = 17, so names of up to 255 - 8 - 17 =
  // 230 bytes stay whole, and longer ones keep at most 255 - 42 = 213.
  if (name.size() + (sizeof kJobMark - 1) + job <= limit) return std::string(name) + kJobMark;
  const size_t fixed = (sizeof kShortJobMark - 1) + kHashDigits + 1 + job;
  // Where the limit is below the fixed part, nothing is kept, as the unsigned difference would
  // wrap. A name that gets here is longer than `kept`, so name[kept] below is in range.
  size_t kept = std::min(name.size(), limit > fixed ? limit - fixed : 0);
  // A name cut inside a character would not be UTF-8, which some file systems refuse.
  while (kept > 0 && IsUtf8Continuation(name[kept])) --kept;
  return std::string(name.substr(0, kept)) + kShortJobMark + HexOf(HashOf(name)) + '-';
}

long NameLimitOf(int folder) {
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

}  // namespace io
