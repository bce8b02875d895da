#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace Qostra {

// A mutex for holdings that are many and, as a rule, shorter than falling asleep and being woken: a thread tries for a
// moment before it sleeps.
class SpinningMutex {
 public:
  void lock() {
    if (!TryForAMoment()) m_mutex.lock();
    m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }

  void unlock() {
    m_holder.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
  }

  // For a thread that was torn out of its work by a fault, which runs no destructors.
  void UnlockIfHeld() {
    if (m_holder.load(std::memory_order_relaxed) == std::this_thread::get_id()) unlock();
  }

 private:
  static constexpr int kTries = 1000;

  bool TryForAMoment() {
    for (int tries = 0; tries < kTries; ++tries) {
      if (m_holder.load(std::memory_order_relaxed) == std::thread::id() && m_mutex.try_lock()) return true;
      __builtin_ia32_pause();
    }
    return false;
  }

  std::mutex m_mutex;
  std::atomic<std::thread::id> m_holder;
};

}  // namespace Qostra
