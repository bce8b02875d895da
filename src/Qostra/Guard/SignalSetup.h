#pragma once

#include <csignal>
#include <memory>

namespace exceptions {

using SignalHandler = void (*)(int, siginfo_t*, void*);

void InstallForFatalSignals(SignalHandler handler);

// Lets a fatal signal take the course it would have taken without any SignalSetup. Safe inside a signal handler.
void PassToHost(int signal, siginfo_t* info, void* context);

// While any of these exists, the fatal signals go to its handler; the last to go puts the host's actions back, but
// leaves an action that the host has set since, which any one made later takes as the host's. It also gives its own
// thread a stack to handle an overflow on, so it must be destroyed on the thread that made it.
class SignalSetup {
 public:
  explicit SignalSetup(SignalHandler handler);
  ~SignalSetup();

 private:
  SignalHandler m_handler;
  std::unique_ptr<char[]> m_stack;  // Null when the thread had a signal stack already.
};

}  // namespace exceptions
