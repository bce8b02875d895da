#pragma once

#include <csetjmp>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>

#include "Qostra/qostra.h"

namespace exceptions {

class SignalSetup;

// The record of a guarded call on one thread.
struct Mtb {
  Mtb();
  ~Mtb();

  std::jmp_buf recoveryPoint{};
  QostraProgress callback = nullptr;
  sigset_t signalMask{};                       // The thread's, as the call began: a fault gives it back.
  volatile std::sig_atomic_t isArmed = false;  // The frame that took the recovery point is alive.
  std::unique_ptr<SignalSetup> setup;          // Held from SetHandler to the end of the call.
  std::unique_ptr<Mtb> outer;                  // The running call that this one is nested in.
};

extern std::mutex mutex;
extern std::unordered_map<std::thread::id, std::unique_ptr<Mtb>> _bufs;

// The calling thread's record in the table. The record of a call that is still running is never freed.
class ExceptionDataHolder {
 public:
  static Mtb* SetCurrentThreadData(QostraProgress callback);
  static Mtb* GetCurrentThreadData();
  static void ReleaseCurrentThreadData();
};

// A callable that a guarded call runs, taken by reference: making one allocates nothing, so that every allocation of
// a job is made under its guard. The callable must outlive the call. Only ever a parameter, made where the call is
// from a callable there, as a lambda, which lives until the call returns; never kept in a variable or member, where a
// temporary that it was made from would be gone before it runs.
class GuardedCall {
 public:
  template <class Call, class = std::enable_if_t<!std::is_function_v<Call> && !std::is_same_v<Call, GuardedCall>>>
  GuardedCall(const Call& call) noexcept
      : m_context{.object = &call}, m_call([](Context context) { (*static_cast<const Call*>(context.object))(); }) {}
  GuardedCall(void (*call)()) noexcept
      : m_context{.function = call}, m_call([](Context context) { context.function(); }) {}

  void operator()() const { m_call(m_context); }

 private:
  // A pointer to a function cannot pass through a pointer to an object.
  union Context {
    const void* object;
    void (*function)();
  };

  Context m_context;
  void (*m_call)(Context context);
};

class ExceptionHandlerInterface {
 public:
  virtual ~ExceptionHandlerInterface() = default;
  virtual void SetHandler(QostraProgress callback) = 0;
};

// Turns SIGSEGV, SIGFPE, SIGILL and SIGBUS on the calling thread, a stack overflow included, into a failure report.
// Guarded calls may nest, and overlap on several threads. An abandoned call runs no destructors: it keeps its memory
// and any lock that it held.
class SignalExceptionHandler : public ExceptionHandlerInterface {
 public:
  ~SignalExceptionHandler() override;

  // Installs the signal handler and makes the thread's record. Run does this itself.
  void SetHandler(QostraProgress callback) override;

  // False when a signal abandoned the call; the callback, if there is one, has then been told. Exceptions pass.
  bool Run(QostraProgress callback, GuardedCall call);

  // As Run, but an exception too is reported and gives false.
  bool RunJob(QostraProgress callback, GuardedCall job) noexcept;

  // As Run, but reports to no one: gives the signal that abandoned the call, or 0.
  int RunForSignal(GuardedCall call);

  static void posix_death_signal(int signal, siginfo_t* info, void* context);
  static void set_handler(void (*handler)(int, siginfo_t*, void*));
  static bool callback(const char* text);

 private:
  // The thread's record is set.
  static int RunArmed(GuardedCall call);
};

// Runs `call(context)`, which calls into the host's code and holds nothing that needs destroying. A fault in that code
// under a guarded call of this thread abandons only the host's frames: it comes back here as the signal, so that the
// caller can unwind its own frames and give back what they hold. Gives 0 when the call returned.
int CallHostCode(void (*call)(const void* context), const void* context);

// The same for a callable, which is called once, before this returns.
template <class Call>
int CallHostCode(Call call) {
  return CallHostCode([](const void* context) { (*static_cast<const Call*>(context))(); }, &call);
}

// What a failure report says of the signal.
const char* SignalText(int signal);

}  // namespace exceptions
