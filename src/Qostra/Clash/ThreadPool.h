#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>

// Threads that must all be joined before the group is destroyed.
class thread_group {
 public:
  template <class Function>
  std::thread* create_thread(Function function) {
    const std::lock_guard lock(m_mutex);
    return &m_threads.emplace_back(std::move(function));
  }

  void join_all();

 private:
  std::list<std::thread> m_threads;
  std::shared_mutex m_mutex;
};

// Starts tasks in the order in which they were queued. A task must not throw.
class thread_pool {
 public:
  using task = std::function<void()>;

  // Leaves one of the hardware threads that the caller may run on to the host, unless there is only one. Goes on with
  // the workers that started when the system starts no more, and raises when it starts none.
  thread_pool();
  explicit thread_pool(unsigned hardwareThreads);
  // Waits until every queued task has run.
  ~thread_pool();

  void enqueue(task work);
  // Drops the tasks that have not started. A task may call it.
  void clear();
  unsigned size() const { return m_size; }

 private:
  static void worker_thread(thread_pool& pool);
  std::optional<task> dequeue();
  void stop();

  std::mutex m_mutex;
  std::condition_variable m_wakeUp;
  std::deque<task> m_queue;
  thread_group m_workers;
  std::atomic<bool> m_isStopping = false;
  unsigned m_size;
};
