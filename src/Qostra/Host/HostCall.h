#pragma once

#include <type_traits>

#include "Qostra/Guard/CrashGuard.h"
#include "Qostra/Interfaces/HostFault.h"
#include "Qostra/qostra.h"

namespace Qostra {

void ThrowIfFaulted(int signal);

// Runs `call`, which calls into the host's code and holds nothing that needs destroying. Should that code fault under
// a job's crash guard, its frames are abandoned and HostFault is thrown from here: the job then unwinds as after any
// exception and gives back its files and memory without calling the host again. Not for destructors.
template <class Call>
auto InHost(const Call& call) {
  using Result = decltype(call());
  if constexpr (std::is_void_v<Result>) {
    ThrowIfFaulted(exceptions::CallHostCode(call));
  } else {
    Result result{};
    ThrowIfFaulted(exceptions::CallHostCode([&] { result = call(); }));
    return result;
  }
}

template <class Result, class... Parameters>
Result CallHost(Result (*function)(Parameters...), std::type_identity_t<Parameters>... arguments) {
  return InHost([&] { return function(arguments...); });
}

// Stands in for the host's progress callback, which may be null, in the jobs that the calling thread runs while it
// lives: each report goes to the host through CallHost.
class HostProgress {
 public:
  explicit HostProgress(QostraProgress host);
  ~HostProgress();
  HostProgress(const HostProgress&) = delete;
  HostProgress& operator=(const HostProgress&) = delete;

  // Null when the host's is.
  QostraProgress Callback() const { return m_host ? Report : nullptr; }

 private:
  static bool Report(int stage, int percent, const char* text);

  QostraProgress m_host;
  HostProgress* m_outer;
};

}  // namespace Qostra
