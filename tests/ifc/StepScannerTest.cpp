#include <gmock/gmock.h>

#include <cfenv>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "ifc/StepScanner.h"

namespace {

// The value of the number as a correctly rounding parser gives it, and the text after it.
std::pair<double, std::string_view> Expected(std::string_view text) {
  const bool isNegative = text.starts_with('-');
  const std::size_t digits = text.starts_with('-') || text.starts_with('+');
  double magnitude = 0;
  const auto [end, error] = std::from_chars(text.data() + digits, text.data() + text.size(), magnitude);
  EXPECT_EQ(error, std::errc()) << text;
  return {isNegative ? -magnitude : magnitude, text.substr(end - text.data())};
}

void ExpectSameAsCorrectRounding(const std::string& number) {
  const std::string text = number + ",";
  ifc::StepScanner scanner(text);
  const auto taken = scanner.TakeNumber();
  const auto [value, rest] = Expected(text);
  ASSERT_TRUE(taken.has_value()) << number;
  EXPECT_EQ(std::bit_cast<std::uint64_t>(*taken), std::bit_cast<std::uint64_t>(value)) << number;
  EXPECT_EQ(std::string_view(scanner.Position()), rest) << number;
}

// Short decimals take a path of their own; the digits and exponents around its limits must give the same doubles.
TEST(StepScanner, ReadsNumbersAsTheNearestDouble) {
  for (const char* number : {"0.",
                             "-0.",
                             "+1.",
                             ".5",
                             "-.5",
                             "3",
                             "0.1",
                             "0.3048",
                             "-8.91866649389607",
                             "0.00000000000000103",
                             "10.1706036745419",
                             "9007199254740992",
                             "9007199254740993",
                             "900719925474099.3",
                             "1234567890123456789",
                             "12345678901234567890",
                             "0.0000000000000000000001",
                             "0.00000000000000000000001",
                             "1.E+2",
                             "3e0",
                             "2.5E",
                             "1.7976931348623157E308",
                             "4.9E-324",
                             "000000000000000000001.5",
                             "1.5.5"}) {
    ExpectSameAsCorrectRounding(number);
  }
  std::mt19937_64 random(20);
  std::uniform_real_distribution<double> magnitudes(-7, 7);
  for (int round = 0; round < 20000; ++round) {
    char number[64];
    const double value = std::pow(10.0, magnitudes(random)) * (round % 2 ? -1 : 1);
    std::snprintf(number, sizeof number, "%.*f", round % 18, value);
    ExpectSameAsCorrectRounding(number);
  }
}

// Leading zeros are passed over; an id of more than ten further digits is out of range even where its value wraps
// around to a small number in 64 bits, as 2^64 + 7 does.
TEST(StepScanner, ReadsIdsOfAnyLength) {
  constexpr int kOut = ifc::StepScanner::kIdOutOfRange;
  const std::pair<std::string, int> cases[] = {
      {"#0", 0},
      {"#007", 7},
      {"#000000000000000000000000007", 7},
      {"#2147483647", 2147483647},
      {"#00000000002147483647", 2147483647},
      {"#2147483648", kOut},
      {"#4294967305", kOut},
      {"#10000000000", kOut},
      {"#18446744073709551623", kOut},
      {"#99999999999999999999999", kOut},
  };
  for (const auto& [text, id] : cases) {
    const std::string terminated = text + ",";
    ifc::StepScanner scanner(terminated);
    EXPECT_EQ(scanner.TakeId(), id) << text;
    EXPECT_EQ(*scanner.Position(), ',') << text;
  }
}

// A plain string is taken in one pass. Any other is left whole for the general path; what the plain path takes, the
// general one takes too.
TEST(StepScanner, TakesAPlainStringOnlyWhereTheGeneralPathAgrees) {
  const std::pair<std::string, const char*> cases[] = {
      {"'abc',", "abc"},        {"'',", ""},          {"'a b;(#1)',", "a b;(#1)"},
      {"'a''b',", nullptr},     {"'''',", nullptr},   {"'a\\S\\'b',", nullptr},
      {"'\xC3\xA9',", nullptr}, {"'a\nb',", nullptr}, {"'a\rb',", nullptr},
      {"'a\\X\\41',", nullptr}, {"'abc", nullptr},
  };
  for (const auto& [text, plain] : cases) {
    ifc::StepScanner scanner(text);
    const auto taken = scanner.TakePlainString();
    if (!plain) {
      EXPECT_FALSE(taken.has_value()) << text;
      EXPECT_EQ(scanner.Position(), text.data()) << text;
      continue;
    }
    ASSERT_TRUE(taken.has_value()) << text;
    EXPECT_EQ(*taken, plain) << text;
    EXPECT_EQ(*scanner.Position(), ',') << text;
    ifc::StepScanner general(text);
    EXPECT_EQ(general.TakeString(), *taken) << text;
  }
}

// A guessed class name is taken only where the text names exactly it, whichever word of a long name differs.
TEST(StepScanner, TakesAnExactKeywordOnlyWhereEveryCharacterAgrees) {
  const struct {
    std::string text;
    const char* keyword;
    bool isTaken;
  } cases[] = {
      {" IFCWALL(", "IFCWALL", true},
      {"IFCWALL", "IFCWALL", true},
      {"IFCWAL", "IFCWALL", false},
      {"IFCWALLS(", "IFCWALL", false},
      {"IfcWall(", "IFCWALL", false},
      {"IFCWALLSTANDARDCASE(", "IFCWALLSTANDARDCASE", true},
      {"IFCSLABSTANDARDCASE(", "IFCWALLSTANDARDCASE", false},
      {"IFCPOLYLINE(", "IFCPOLYLOOP", false},
      {"IFCABCDEFGHXJKLMNOPQRST(", "IFCABCDEFGHIJKLMNOPQRST", false},
      {"IFCABCDEFGHIJKLMNOPQRSX(", "IFCABCDEFGHIJKLMNOPQRST", false},
  };
  for (const auto& [text, keyword, isTaken] : cases) {
    ifc::StepScanner scanner(text);
    EXPECT_EQ(scanner.TakeExactKeyword(keyword), isTaken) << text;
    const std::string_view rest = scanner.Position();
    EXPECT_EQ(rest, isTaken ? text.substr(text.find(keyword) + std::strlen(keyword)) : text.substr(text[0] == ' '))
        << text;
  }
}

// The host may have set another rounding mode on its thread; a file still reads as it does in the default one.
TEST(StepScanner, ReadsNumbersAsTheNearestDoubleInAnyRoundingMode) {
  const std::string numbers[] = {"0.1", "0.3", "-0.3", "2.675", "-8.91866649389607", "10.1706036745419", "1.E-1"};
  const auto read = [](const std::string& number) {
    const std::string text = number + ",";
    return ifc::StepScanner(text).TakeNumber().value_or(0);
  };
  std::vector<double> nearest;
  for (const std::string& number : numbers) nearest.push_back(read(number));
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (std::size_t i = 0; i < std::size(numbers); ++i) {
      const double value = read(numbers[i]);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(nearest[i]))
          << numbers[i] << ' ' << mode;
    }
    std::fesetround(FE_TONEAREST);
  }
}

}  // namespace
