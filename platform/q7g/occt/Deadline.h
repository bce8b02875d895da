#pragma once

#include <time.h>

#include <Message_ProgressIndicator.hxx>
#include <chrono>

namespace occt {

// Stops the algorithms that are given its range once their thread has worked for the limit. Time spent waiting for a
// core does not count, so a busy machine gives the same results.
class Deadline final : public Message_ProgressIndicator {
 public:
  explicit Deadline(std::chrono::nanoseconds limit)
      : m_earliestEnd(std::chrono::steady_clock::now() + limit),
        m_workStart(WorkOfThread()),
        m_workEnd(m_workStart + limit) {}

  // The wall clock is much the cheaper to read.
  bool HasPassed() const { return std::chrono::steady_clock::now() > m_earliestEnd && WorkOfThread() > m_workEnd; }
  // The time that the thread has worked since the start.
  std::chrono::nanoseconds Worked() const { return WorkOfThread() - m_workStart; }

 private:
  static std::chrono::nanoseconds WorkOfThread() {
    timespec time{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
    return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
  }

  Standard_Boolean UserBreak() override { return HasPassed(); }
  void Show(const Message_ProgressScope&, Standard_Boolean) override {}

  std::chrono::steady_clock::time_point m_earliestEnd;
  std::chrono::nanoseconds m_workStart;
  std::chrono::nanoseconds m_workEnd;
};

}  // namespace occt
