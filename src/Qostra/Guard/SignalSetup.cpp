/*
 * Puts a handler on the four fatal signals while at least one SignalSetup exists, and keeps the
 * host's actions so that they can be given back or imitated. The constructor provides a signal
 * stack, saves the host's actions and installs the handler; the destructor undoes this. The count
 * and the saved actions are shared by all threads and change there under setupMutex. PassToHost
 * runs inside a signal handler, where a mutex must not be locked, so it takes none.
 */
#include "Qostra/Guard/SignalSetup.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace exceptions {
namespace {

using Action = struct sigaction;

constexpr std::array kFatalSignals{SIGSEGV, SIGFPE, SIGILL, SIGBUS};
constexpr size_t kSignalStackSize = 64 * 1024;

std::mutex setupMutex;
int setupCount = 0;
std::array<Action, kFatalSignals.size()> hostActions;

// The signal must be one of kFatalSignals: the index is its position there, 2 for SIGILL, and for
// another signal it would lie past the end.
Action& HostAction(int signal) { return hostActions[std::ranges::find(kFatalSignals, signal) - kFatalSignals.begin()]; }

Action DefaultAction() {
  Action action{};
  action.sa_handler = SIG_DFL;
  return action;
}

bool IsGuardAction(const Action& action, SignalHandler guardHandler) {
  return (action.sa_flags & SA_SIGINFO) && action.sa_sigaction == guardHandler;
}

// A host may set its own action while a job runs, from a callback; that is then the one to give back.
void SaveHostActions(SignalHandler guardHandler, bool isFirstSetup) {
  for (const int signal : kFatalSignals) {
    Action current{};
    sigaction(signal, nullptr, &current);
    if (!IsGuardAction(current, guardHandler)) {
      HostAction(signal) = current;
    } else if (isFirstSetup) {
      // The guard's handler is in place before the first setup, as after set_handler, so no action
      // of the host's is known.
      HostAction(signal) = DefaultAction();
    }
  }
}

void RestoreHostActions(SignalHandler guardHandler) {
  for (const int signal : kFatalSignals) {
    Action current{};
    sigaction(signal, nullptr, &current);
    if (IsGuardAction(current, guardHandler)) sigaction(signal, &HostAction(signal), nullptr);
  }
}

// A fault repeats when its handler returns; a signal that was sent does not.
bool IsFault(const siginfo_t* info) { return info && info->si_code > 0; }

void EndProcess(int signal, const siginfo_t* info) {
  const Action action = DefaultAction();
  sigaction(signal, &action, nullptr);
  // A fault needs no raise: on return the instruction runs again, faults again and meets the
  // default action.
  if (!IsFault(info)) raise(signal);
}

void CallAsTheSystemWould(Action& saved, int signal, siginfo_t* info, void* context) {
  Action action = saved;
  // Reset before the call, since the host's handler may jump away and not come back here.
  if (action.sa_flags & SA_RESETHAND) saved = DefaultAction();
  // The system blocks a signal during its own handler unless SA_NODEFER is set. The guard's
  // handler is installed with that flag, so the blocking has to be done here.
  if (!(action.sa_flags & SA_NODEFER)) sigaddset(&action.sa_mask, signal);
  pthread_sigmask(SIG_BLOCK, &action.sa_mask, nullptr);
  if (action.sa_flags & SA_SIGINFO) {
    action.sa_sigaction(signal, info, context);
  } else {
    action.sa_handler(signal);
  }
}

bool HasSignalStack() {
  stack_t stack{};
  sigaltstack(nullptr, &stack);
  return !(stack.ss_flags & SS_DISABLE);
}

}  // namespace

void InstallForFatalSignals(SignalHandler handler) {
  Action action{};
  action.sa_sigaction = handler;
  // SA_NODEFER keeps the signal unblocked when the handler leaves by longjmp. SA_ONSTACK lets it
  // run after a stack overflow, when the thread's own stack has no room.
  action.sa_flags = SA_SIGINFO | SA_NODEFER | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void PassToHost(int signal, siginfo_t* info, void* context) {
  Action& action = HostAction(signal);
  // On Linux sa_handler and sa_sigaction share storage, so this test also serves for actions with
  // SA_SIGINFO.
  if (action.sa_handler != SIG_DFL && action.sa_handler != SIG_IGN) {
    CallAsTheSystemWould(action, signal, info, context);
  } else if (action.sa_handler == SIG_DFL || IsFault(info)) {
    EndProcess(signal, info);
  }
}

SignalSetup::SignalSetup(SignalHandler handler) : m_handler(handler) {
  if (!HasSignalStack()) {
    m_stack = std::make_unique_for_overwrite<char[]>(kSignalStackSize);
    const stack_t stack{.ss_sp = m_stack.get(), .ss_flags = 0, .ss_size = kSignalStackSize};
    sigaltstack(&stack, nullptr);
  }
  const std::lock_guard lock(setupMutex);
  SaveHostActions(handler, setupCount++ == 0);
  InstallForFatalSignals(handler);
}

SignalSetup::~SignalSetup() {
  // Unless the host has set a stack of its own since.
  stack_t current{};
  if (m_stack && sigaltstack(nullptr, &current) == 0 && current.ss_sp == m_stack.get()) {
    const stack_t none{.ss_flags = SS_DISABLE};
    sigaltstack(&none, nullptr);
  }
  const std::lock_guard lock(setupMutex);
  // With two nested setups the inner one brings the count from 2 to 1 and leaves the handler in
  // place; the outer one reaches 0 and restores.
  if (--setupCount == 0) RestoreHostActions(m_handler);
}

}  // namespace exceptions
