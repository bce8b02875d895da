/*
 * Checks that a guarded call turns fatal signals and exceptions into a report and a false result,
 * and that the host gets its own signal setup back. The fixture plays the host: it installs a
 * handler that counts signals, while the callbacks collect the texts they are given in one list
 * per host. A test faults on purpose, inside or outside a guarded call, and then compares the
 * lists with the count to see who got the signal. Both are cleared before each test.
 */
#include <gmock/gmock.h>
#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <barrier>
#include <cfenv>
#include <new>
#include <string>
#include <vector>

#include "Qostra/Guard/CrashGuard.h"

namespace exceptions {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kSegmentationFault[] = "Exception: Segmentation fault";

// One list per number, so that a test with two callbacks can tell which of them was told.
template <int Host>
std::vector<std::string> reports;

template <int Host>
bool Collect(int stage, int percent, const char* text) {
  EXPECT_EQ(stage, QOSTRA_STAGE_FAILED);
  EXPECT_EQ(percent, 0);
  reports<Host>.emplace_back(text);
  return true;
}

void WriteToProtectedPage() {
  // The page allows no access, and it is mapped once for all calls. The write goes through a
  // volatile pointer, or the compiler could leave it out.
  static void* const page = mmap(nullptr, 1, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile char*>(page) = 1;
}

// The frames are large so that the stack overflows before a sanitizer's own record of it does.
int Recurse(int depth) {
  // 256 ints make a frame of at least 1 KiB. The volatile value is read again after the inner
  // call, which keeps the recursion from becoming a loop that would not use up the stack.
  const volatile int frame[256] = {depth};
  return frame[0] < 0 ? 0 : Recurse(depth + 1) + frame[0];
}

// Atomic, as signals are also raised on other threads and the handlers change it.
std::atomic<int> hostSignals;
void CountHostSignal(int) { ++hostSignals; }

class CrashGuard : public testing::Test {
 protected:
  // The guard member is built before this body installs the handler. What it puts back after a
  // call must therefore be read at the call and not when the guard is made.
  CrashGuard() {
    reports<0>.clear();
    reports<1>.clear();
    hostSignals = 0;
    struct sigaction action {};
    action.sa_handler = CountHostSignal;
    sigaction(SIGSEGV, &action, &m_actionBefore);
  }
  ~CrashGuard() override { sigaction(SIGSEGV, &m_actionBefore, nullptr); }

  SignalExceptionHandler m_guard;

 private:
  struct sigaction m_actionBefore {};
};

TEST_F(CrashGuard, ReportsEachFatalSignalAndGuardsAgain) {
  EXPECT_FALSE(m_guard.Run(Collect<0>, WriteToProtectedPage));
  for (const int signal : {SIGFPE, SIGILL, SIGBUS}) EXPECT_FALSE(m_guard.Run(Collect<0>, [=] { raise(signal); }));
  // Without a callback the fault is still caught, but leaves no text: five faults give four
  // reports.
  EXPECT_FALSE(m_guard.Run(nullptr, WriteToProtectedPage));
  EXPECT_TRUE(m_guard.Run(Collect<0>, [] {}));
  EXPECT_THAT(reports<0>,
              ElementsAre(kSegmentationFault, "Exception: Arithmetic exception", "Exception: Illegal instruction",
                          "Exception: Access to an undefined portion of a memory object"));
}

TEST_F(CrashGuard, ReportsWhateverAJobThrows) {
  const std::runtime_error byPointer("by pointer");
  EXPECT_FALSE(m_guard.RunJob(Collect<0>, [] { throw std::logic_error("plain"); }));
  // An exception thrown as a pointer is reported with its own text too.
  EXPECT_FALSE(m_guard.RunJob(Collect<0>, [&] { throw &byPointer; }));
  EXPECT_FALSE(m_guard.RunJob(Collect<0>, [] { throw 7; }));
  EXPECT_FALSE(m_guard.RunJob(Collect<0>, [] { throw std::bad_alloc(); }));
  // The callback throws while it is being told of the failure. That must not escape either.
  EXPECT_FALSE(m_guard.RunJob([](int, int, const char*) -> bool { throw 8; }, [] { throw 7; }));
  EXPECT_THAT(reports<0>, ElementsAre("plain", "by pointer", "Fatal error", "Out of memory"));
}

TEST_F(CrashGuard, LeavesTheHostsHandlerAndRoundingModeAsTheyWere) {
  // A fault leaves the call by a jump, past any code that would set the rounding mode back, so the
  // guard has to do it.
  std::fesetround(FE_UPWARD);
  m_guard.Run(nullptr, WriteToProtectedPage);
  EXPECT_EQ(std::fegetround(), FE_UPWARD);
  std::fesetround(FE_TONEAREST);
  m_guard.RunJob(nullptr, [] { throw 7; });

  struct sigaction action {};
  sigaction(SIGSEGV, nullptr, &action);
  EXPECT_EQ(action.sa_handler, CountHostSignal);
}

// Adds ten instead of one, so the count shows which of the two handlers ran.
void CountOtherHostSignal(int) { hostSignals += 10; }

// Without a new action, sigaction only reads the current one.
struct sigaction ActionOf(int signal) {
  struct sigaction action {};
  sigaction(signal, nullptr, &action);
  return action;
}

TEST_F(CrashGuard, KeepsAHandlerThatTheHostSetsDuringACall) {
  // The default, or a sanitizer's.
  const auto arithmetic = ActionOf(SIGFPE).sa_handler;
  m_guard.Run(nullptr, [] {
    std::signal(SIGSEGV, CountOtherHostSignal);
    // A call nested in this one, as a job started from a callback, must not lose it either.
    SignalExceptionHandler().Run(nullptr, WriteToProtectedPage);
  });
  // The handler set during the call stays, while the signal that the host did not touch gets its
  // earlier handler back.
  EXPECT_EQ(ActionOf(SIGSEGV).sa_handler, CountOtherHostSignal);
  EXPECT_EQ(ActionOf(SIGFPE).sa_handler, arithmetic);

  // The new handler must not keep the next guarded call from catching the fault itself.
  EXPECT_FALSE(m_guard.Run(Collect<0>, WriteToProtectedPage));
  EXPECT_THAT(reports<0>, ElementsAre(kSegmentationFault));
  raise(SIGSEGV);
  EXPECT_EQ(hostSignals, 10);
}

TEST_F(CrashGuard, CatchesStackOverflowsOnTwoThreadsAtOnce) {
  // Both threads wait for each other inside their guarded calls, so the guards overlap in time in
  // each round.
  std::barrier bothInside(2);
  const auto overflowTwice = [&](QostraProgress callback) {
    SignalExceptionHandler guard;
    // The second round shows that the first overflow left the thread able to handle another. A
    // handler cannot run on a stack that is used up and needs one of its own.
    for (int round = 0; round < 2; ++round) {
      guard.Run(callback, [&] {
        bothInside.arrive_and_wait();
        Recurse(0);
      });
    }
  };
  {
    // The threads are joined at the end of the block, before the reports are read.
    const std::jthread first(overflowTwice, Collect<0>);
    const std::jthread second(overflowTwice, Collect<1>);
  }
  EXPECT_THAT(reports<0>, ElementsAre(kSegmentationFault, kSegmentationFault));
  EXPECT_THAT(reports<1>, ElementsAre(kSegmentationFault, kSegmentationFault));
  // With both guards gone, the signal goes to the host's handler again.
  raise(SIGSEGV);
  EXPECT_EQ(hostSignals, 1);
}

TEST_F(CrashGuard, ANestedCallGivesTheOuterOneBack) {
  m_guard.Run(Collect<0>, [] {
    EXPECT_FALSE(SignalExceptionHandler().Run(Collect<1>, [] { raise(SIGFPE); }));
    // The inner call is over, so this fault belongs to the outer one and its callback.
    WriteToProtectedPage();
  });
  EXPECT_THAT(reports<1>, ElementsAre("Exception: Arithmetic exception"));
  EXPECT_THAT(reports<0>, ElementsAre(kSegmentationFault));
}

TEST_F(CrashGuard, AFaultInTheHostsCodeComesBackToTheCallIntoIt) {
  std::vector<int> signals;
  int nested = 0;
  // The result is true because each fault below is caught by a call further in and none reaches
  // this one.
  EXPECT_TRUE(m_guard.Run(Collect<0>, [&] {
    std::fesetround(FE_UPWARD);
    // CallHostCode returns the number of the signal that ended the host's code, or 0, and the
    // guarded call goes on after it.
    signals.push_back(CallHostCode(WriteToProtectedPage));
    EXPECT_EQ(std::fegetround(), FE_UPWARD);
    std::fesetround(FE_TONEAREST);
    signals.push_back(CallHostCode([] {}));
    // The host's code may start a guarded call of its own, which keeps its own faults, and calls into the host too.
    signals.push_back(CallHostCode([&] {
      SignalExceptionHandler().Run(Collect<1>, [&] {
        // The inner fault is returned here as a number. The next line faults outside CallHostCode
        // and ends the nested guarded call, which reports it to the second callback; the outer
        // code sees 0.
        nested = CallHostCode(WriteToProtectedPage);
        WriteToProtectedPage();
      });
    }));
    signals.push_back(CallHostCode([] { raise(SIGFPE); }));
  }));
  EXPECT_THAT(signals, ElementsAre(SIGSEGV, 0, 0, SIGFPE));
  EXPECT_EQ(nested, SIGSEGV);
  EXPECT_THAT(reports<0>, IsEmpty());
  EXPECT_THAT(reports<1>, ElementsAre(kSegmentationFault));
  // The host's handler counts this signal and returns, so the code runs to its end.
  EXPECT_EQ(CallHostCode([] { raise(SIGSEGV); }), 0) << "Outside a guarded call it is a plain call";
  EXPECT_EQ(hostSignals, 1);
}

bool IsBlocked(int signal) {
  sigset_t mask;
  // Without a new mask this only reads the one of the calling thread.
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  return sigismember(&mask, signal) == 1;
}

void BlockTermination() {
  sigset_t termination;
  sigemptyset(&termination);
  sigaddset(&termination, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &termination, nullptr);
}

TEST_F(CrashGuard, AFaultGivesBackTheSignalMaskThatTheCallBeganWith) {
  // In the host's code and in the guarded call's own.
  m_guard.Run(nullptr, [] {
    CallHostCode([] {
      BlockTermination();
      WriteToProtectedPage();
    });
    // The jump out of the host's code skips any unblocking. Without the mask being put back, the
    // thread would go on without receiving the signal.
    EXPECT_FALSE(IsBlocked(SIGTERM));
  });
  m_guard.Run(nullptr, [] {
    BlockTermination();
    WriteToProtectedPage();
  });
  EXPECT_FALSE(IsBlocked(SIGTERM));
}

TEST_F(CrashGuard, KeepsASignalStackThatTheHostSetsDuringACall) {
  std::vector<char> hostStack(size_t{64} << 10);
  stack_t before{};
  sigaltstack(nullptr, &before);
  m_guard.Run(nullptr, [&] {
    CallHostCode([&] {
      const stack_t stack{.ss_sp = hostStack.data(), .ss_flags = 0, .ss_size = hostStack.size()};
      sigaltstack(&stack, nullptr);
    });
  });
  stack_t current{};
  // Puts the earlier stack back and reads the current one in the same step. The thread must not
  // keep a stack in the buffer, which ends with this test.
  sigaltstack(&before, &current);
  EXPECT_EQ(current.ss_sp, hostStack.data());
  EXPECT_FALSE(current.ss_flags & SS_DISABLE);
}

TEST_F(CrashGuard, ASignalOutsideAGuardedCallGoesToTheHostAndTheGuardStays) {
  m_guard.Run(Collect<0>, [] {
    std::thread([] {
      raise(SIGSEGV);
      SignalExceptionHandler finished;
      // A whole guarded call on this thread must not take away the guard of the one that waits for
      // it.
      finished.Run(Collect<1>, [] {});
      raise(SIGSEGV);
    }).join();
    WriteToProtectedPage();
  });
  // Both signals came from a thread that was outside a guarded call at that moment, one before its
  // own call and one after it.
  EXPECT_EQ(hostSignals, 2);
  EXPECT_THAT(reports<1>, IsEmpty());
  EXPECT_THAT(reports<0>, ElementsAre(kSegmentationFault));
}

TEST_F(CrashGuard, AFaultOnAHostThreadWithoutAHandlerStillEndsTheProcess) {
  const auto faultBesideAJob = [&] {
    // Runs in the child of the death test, so the default action ends that process alone. The
    // fault is on a thread without a guarded call, so the job's guard must not swallow it.
    std::signal(SIGSEGV, SIG_DFL);
    m_guard.Run(nullptr, [] { std::thread(WriteToProtectedPage).join(); });
  };
  EXPECT_EXIT(faultBesideAJob(), testing::KilledBySignal(SIGSEGV), "");
}

TEST_F(CrashGuard, KeepsOneRecordPerThreadUntilItsHandlerGoes) {
  {
    SignalExceptionHandler guard;
    guard.SetHandler(Collect<0>);
    guard.SetHandler(Collect<1>);
    // The second SetHandler replaces the callback in the record that is there. A record stacked on
    // the first would have an outer one.
    EXPECT_EQ(ExceptionDataHolder::GetCurrentThreadData()->outer, nullptr);
    EXPECT_TRUE(SignalExceptionHandler::callback("told"));
  }
  // The guard is gone, and its record with it, so there is no one to tell and the answer is false.
  EXPECT_FALSE(SignalExceptionHandler::callback("unheard"));
  EXPECT_THAT(reports<1>, ElementsAre("told"));
  EXPECT_THAT(_bufs, IsEmpty());
}

}  // namespace
}  // namespace exceptions
