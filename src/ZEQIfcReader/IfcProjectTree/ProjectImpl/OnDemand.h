#pragma once

#include <memory>

namespace ifcapi {

// A value that is nearly always empty, behind one pointer that stays null until the value is first changed. Copies
// are deep.
template <class T>
class OnDemand {
 public:
  OnDemand() = default;
  OnDemand(const OnDemand& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
  OnDemand& operator=(const OnDemand& other) {
    if (this != &other) m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
    return *this;
  }
  OnDemand(OnDemand&&) noexcept = default;
  OnDemand& operator=(OnDemand&&) noexcept = default;
  ~OnDemand() = default;

  // False while the value has never been changed.
  bool IsMade() const { return m_value != nullptr; }
  // An empty value when none has been made.
  const T& operator*() const { return m_value ? *m_value : Empty(); }
  T& Edit() {
    if (!m_value) m_value = std::make_unique<T>();
    return *m_value;
  }

 private:
  static const T& Empty() {
    static const T empty;
    return empty;
  }

  std::unique_ptr<T> m_value;
};

}  // namespace ifcapi
