#pragma once

#include <Message_ProgressIndicator.hxx>
#include <chrono>

namespace occt {

// Stops the algorithms that are given its range once their time is up.
class Deadline final : public Message_ProgressIndicator {
 public:
  explicit Deadline(std::chrono::seconds limit) : m_end(std::chrono::steady_clock::now() + limit) {}

  bool HasPassed() const { return std::chrono::steady_clock::now() > m_end; }

 private:
  Standard_Boolean UserBreak() override { return HasPassed(); }
  void Show(const Message_ProgressScope&, Standard_Boolean) override {}

  std::chrono::steady_clock::time_point m_end;
};

}  // namespace occt
