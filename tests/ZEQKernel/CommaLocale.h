#pragma once

#include <locale>

/// Makes streams write 1234.5 as "1.234,5" while it lives, as a host's locale might.
class CommaLocale {
 public:
  CommaLocale() : m_previous(std::locale::global(std::locale(std::locale::classic(), new Punctuation))) {}
  ~CommaLocale() { std::locale::global(m_previous); }

 private:
  struct Punctuation : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };

  std::locale m_previous;
};
