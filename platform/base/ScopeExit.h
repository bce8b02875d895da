#pragma once

#include <utility>

namespace base {

// Runs an action, which must not throw, when the scope ends: `const ScopeExit close([&] { Close(file); });`
template <class Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : m_action(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (m_isArmed) m_action();
  }

  void Dismiss() { m_isArmed = false; }

 private:
  Action m_action;
  bool m_isArmed = true;
};

}  // namespace base
