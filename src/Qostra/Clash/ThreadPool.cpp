/*
 * Runs queued tasks on a fixed set of worker threads. Each worker loops in worker_thread, takes
 * the front task in dequeue and runs it with the queue unlocked, so a task may itself call enqueue
 * or clear. The queue is shared under m_mutex, and m_wakeUp tells sleeping workers of a new task
 * or of the end. Stopping joins the workers only after they have emptied the queue.
 */
#include "Qostra/Clash/ThreadPool.h"

#include <sched.h>

#include <stdexcept>
#include <string>
#include <system_error>

#include "base/ScopeExit.h"

namespace {

unsigned UsableHardwareThreads() {
  cpu_set_t usable;
  // The call fails where the system has more processors than cpu_set_t has bits;
  // hardware_concurrency may then give 0, which the constructor turns into one worker.
  return sched_getaffinity(0, sizeof usable, &usable) == 0 ? CPU_COUNT(&usable) : std::thread::hardware_concurrency();
}

}  // namespace

void thread_group::join_all() {
  const std::lock_guard lock(m_mutex);
  for (std::thread& thread : m_threads) {
    if (thread.joinable()) thread.join();
  }
}

thread_pool::thread_pool() : thread_pool(UsableHardwareThreads()) {}

// With 8 usable threads this aims at 7 workers; with 1 or 0, at one.
thread_pool::thread_pool(unsigned hardwareThreads) : m_size(hardwareThreads > 1 ? hardwareThreads - 1 : 1) {
  base::ScopeExit stopStartedWorkers([this] { stop(); });
  unsigned started = 0;
  try {
    for (; started < m_size; ++started) m_workers.create_thread([this] { worker_thread(*this); });
  } catch (const std::system_error& error) {
    // The system starts no more threads, for want of memory or under a limit: those that run share the tasks.
    if (started == 0) throw std::runtime_error(std::string("Cannot start a worker thread: ") + error.what());
  }
  m_size = started;
  stopStartedWorkers.Dismiss();
}

thread_pool::~thread_pool() { stop(); }

void thread_pool::enqueue(task work) {
  const std::lock_guard lock(m_mutex);
  m_queue.push_back(std::move(work));
  m_wakeUp.notify_one();
}

void thread_pool::clear() {
  const std::lock_guard lock(m_mutex);
  m_queue.clear();
  m_wakeUp.notify_all();
}

void thread_pool::worker_thread(thread_pool& pool) {
  while (const std::optional<task> work = pool.dequeue()) (*work)();
}

std::optional<thread_pool::task> thread_pool::dequeue() {
  std::unique_lock lock(m_mutex);
  m_wakeUp.wait(lock, [this] { return m_isStopping || !m_queue.empty(); });
  // The wait ended with nothing queued, so the pool is stopping. While tasks remain they are
  // handed out even then.
  if (m_queue.empty()) return std::nullopt;
  task work = std::move(m_queue.front());
  m_queue.pop_front();
  return work;
}

void thread_pool::stop() {
  m_isStopping = true;
  {
    // A worker holds the mutex from its check of m_isStopping until it sleeps. Taking the mutex
    // here keeps the notification from falling between the two, where it would be lost and
    // join_all would wait forever.
    const std::lock_guard lock(m_mutex);
    m_wakeUp.notify_all();
  }
  m_workers.join_all();
}
