#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace Qostra {

/// The mutex around the workers' calls into the host. Those are short and many, so a worker tries for a moment before
/// it goes to sleep.
class HostLock {
 public:
  void lock() {
    constexpr int kTries = 1000;
    for (int tries = 0; tries < kTries && m_holder.load(std::memory_order_relaxed) != std::thread::id(); ++tries) {
      __builtin_ia32_pause();
    }
    m_mutex.lock();
    m_holder.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }

  void unlock() {
    m_holder.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
  }

  /// For a thread that was torn out of its work by a fault, which runs no destructors.
  void UnlockIfHeld() {
    if (m_holder.load(std::memory_order_relaxed) == std::this_thread::get_id()) unlock();
  }

 private:
  std::mutex m_mutex;
  std::atomic<std::thread::id> m_holder;
};

}  // namespace Qostra
