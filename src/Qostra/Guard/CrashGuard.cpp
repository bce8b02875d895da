#include "Qostra/Guard/CrashGuard.h"

#include <pthread.h>

#include <cfenv>
#include <new>
#include <stdexcept>

#include "Qostra/Guard/SignalSetup.h"

namespace exceptions {

std::mutex mutex;
std::unordered_map<std::thread::id, std::unique_ptr<Mtb>> _bufs;

namespace {

// The signal handler's way to its thread's records. It is not a thread_local because, in a library loaded at run
// time, a thread's first read of one allocates.
template <class Record>
class ThreadRecord {
 public:
  ThreadRecord() { pthread_key_create(&m_key, nullptr); }
  ~ThreadRecord() { pthread_key_delete(m_key); }
  Record* Get() const { return static_cast<Record*>(pthread_getspecific(m_key)); }
  void Set(Record* record) const { pthread_setspecific(m_key, record); }

 private:
  pthread_key_t m_key{};
};

// A call into the host's code that a guarded call makes.
struct HostFrame {
  std::jmp_buf recoveryPoint;
  const Mtb* guardedCall;
  HostFrame* outer;
  volatile std::sig_atomic_t signal;  // Set by the handler before it jumps back.
};

const ThreadRecord<Mtb> threadRecord;
const ThreadRecord<HostFrame> hostFrame;

Mtb* InnermostRunningCall() {
  Mtb* record = threadRecord.Get();
  while (record && !record->isArmed) record = record->outer.get();
  return record;
}

// The caller holds the lock.
void DropIdleRecords(std::unique_ptr<Mtb>& record) {
  threadRecord.Set(InnermostRunningCall());
  while (record && !record->isArmed) record = std::move(record->outer);
}

// Ends a guarded call, whichever way it is left.
class CallEnd {
 public:
  explicit CallEnd(Mtb& record) : m_record(record) {}
  ~CallEnd() {
    m_record.isArmed = false;
    m_record.setup.reset();
    if (m_record.outer) ExceptionDataHolder::ReleaseCurrentThreadData();
  }

 private:
  Mtb& m_record;
};

// Returns the signal that abandoned the call, or 0.
int CallArmed(Mtb& record, GuardedCall call) {
  const CallEnd end(record);
  switch (setjmp(record.recoveryPoint)) {
    case 0: break;
    case SIGILL: return SIGILL;
    case SIGFPE: return SIGFPE;
    case SIGSEGV: return SIGSEGV;
    default: return SIGBUS;
  }
  record.isArmed = true;
  call();
  return 0;
}

void ReportFailure(QostraProgress callback, const char* text) noexcept {
  try {
    if (callback) callback(QOSTRA_STAGE_FAILED, 0, text);
  } catch (...) {
    // The job has failed already, and the one channel to tell of a failure is what threw.
  }
}

}  // namespace

const char* SignalText(int signal) {
  switch (signal) {
    case SIGILL: return "Exception: Illegal instruction";
    case SIGFPE: return "Exception: Arithmetic exception";
    case SIGSEGV: return "Exception: Segmentation fault";
    default: return "Exception: Access to an undefined portion of a memory object";
  }
}

int CallHostCode(void (*call)(const void* context), const void* context) {
  const Mtb* guardedCall = InnermostRunningCall();
  if (!guardedCall) {
    call(context);
    return 0;
  }
  HostFrame frame{.guardedCall = guardedCall, .outer = hostFrame.Get(), .signal = 0};
  struct Leave {
    ~Leave() { hostFrame.Set(frame.outer); }
    const HostFrame& frame;
  } const leave{frame};
  // As in Run, but the modes alone, which are all that the handler resets and a seventh of the whole environment's
  // cost: the host is called often.
  femode_t floatingPointModes;
  fegetmode(&floatingPointModes);
  hostFrame.Set(&frame);
  if (setjmp(frame.recoveryPoint) == 0) {
    call(context);
    return 0;
  }
  fesetmode(&floatingPointModes);
  return frame.signal;
}

Mtb::Mtb() = default;
Mtb::~Mtb() = default;

Mtb* ExceptionDataHolder::SetCurrentThreadData(QostraProgress callback) {
  auto record = std::make_unique<Mtb>();
  record->callback = callback;
  const std::lock_guard lock(mutex);
  auto& current = _bufs[std::this_thread::get_id()];
  DropIdleRecords(current);
  record->outer = std::move(current);
  current = std::move(record);
  threadRecord.Set(current.get());
  return current.get();
}

Mtb* ExceptionDataHolder::GetCurrentThreadData() {
  const std::lock_guard lock(mutex);
  const auto entry = _bufs.find(std::this_thread::get_id());
  return entry == _bufs.end() ? nullptr : entry->second.get();
}

void ExceptionDataHolder::ReleaseCurrentThreadData() {
  const std::lock_guard lock(mutex);
  const auto entry = _bufs.find(std::this_thread::get_id());
  if (entry == _bufs.end()) return;
  DropIdleRecords(entry->second);
  if (!entry->second) _bufs.erase(entry);
}

SignalExceptionHandler::~SignalExceptionHandler() { ExceptionDataHolder::ReleaseCurrentThreadData(); }

void SignalExceptionHandler::SetHandler(QostraProgress callback) {
  Mtb* record = ExceptionDataHolder::SetCurrentThreadData(callback);
  pthread_sigmask(SIG_SETMASK, nullptr, &record->signalMask);
  record->setup = std::make_unique<SignalSetup>(posix_death_signal);
}

bool SignalExceptionHandler::Run(QostraProgress callback, GuardedCall call) {
  SetHandler(callback);
  const int signal = RunArmed(call);
  if (signal == 0) return true;
  ReportFailure(callback, SignalText(signal));
  return false;
}

int SignalExceptionHandler::RunForSignal(GuardedCall call) {
  SetHandler(nullptr);
  return RunArmed(call);
}

int SignalExceptionHandler::RunArmed(GuardedCall call) {
  // A signal handler starts with the default floating-point modes, and jumping out of it would keep them.
  std::fenv_t floatingPointModes;
  std::fegetenv(&floatingPointModes);
  const int signal = CallArmed(*threadRecord.Get(), call);
  if (signal != 0) std::fesetenv(&floatingPointModes);
  return signal;
}

bool SignalExceptionHandler::RunJob(QostraProgress callback, GuardedCall job) noexcept {
  try {
    return Run(callback, job);
  } catch (const std::bad_alloc&) {
    ReportFailure(callback, "Out of memory");
  } catch (const std::exception& error) {
    ReportFailure(callback, error.what());
  } catch (const std::runtime_error* error) {
    ReportFailure(callback, error ? error->what() : "Fatal error");
  } catch (...) {
    ReportFailure(callback, "Fatal error");
  }
  return false;
}

void SignalExceptionHandler::posix_death_signal(int signal, siginfo_t* info, void* context) {
  Mtb* record = InnermostRunningCall();
  if (!record) return PassToHost(signal, info, context);
  // The faulting code, a callback or a handler of the host's that chains to this one may have blocked signals: the
  // thread goes on with those that the host had blocked when it started the call. Saving the mask at each recovery
  // point instead would cost every call into the host a system call.
  pthread_sigmask(SIG_SETMASK, &record->signalMask, nullptr);
  // Faults in the host's code go back to the call into it, unless it has started a guarded call of its own since.
  if (HostFrame* frame = hostFrame.Get(); frame && frame->guardedCall == record) {
    frame->signal = signal;
    std::longjmp(frame->recoveryPoint, 1);
  }
  std::longjmp(record->recoveryPoint, signal);
}

void SignalExceptionHandler::set_handler(void (*handler)(int, siginfo_t*, void*)) { InstallForFatalSignals(handler); }

bool SignalExceptionHandler::callback(const char* text) {
  const Mtb* record = ExceptionDataHolder::GetCurrentThreadData();
  return record && record->callback && record->callback(QOSTRA_STAGE_FAILED, 0, text);
}

}  // namespace exceptions
