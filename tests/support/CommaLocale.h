#pragma once

#include <cstdlib>
#include <locale>

// Puts the process, its C functions and its streams alike, into a locale that writes 1234.5 as "1.234,5" and in which
// "i" and "I" are different letters. The build compiles that locale.
class CommaLocale {
 public:
  CommaLocale() {
    setenv("LOCPATH", QOSTRA_TEST_LOCALES, 1);
    m_previous = std::locale::global(std::locale("tr_TR.UTF-8"));
  }
  ~CommaLocale() { std::locale::global(m_previous); }

 private:
  std::locale m_previous;
};
