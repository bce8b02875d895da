#include "Qostra/Host/HostCall.h"

namespace Qostra {
namespace {

// The innermost on each thread; jobs on one thread nest.
thread_local HostProgress* innermostProgress = nullptr;

}  // namespace

void ThrowIfFaulted(int signal) {
  if (signal != 0) throw HostFault(exceptions::SignalText(signal));
}

HostProgress::HostProgress(QostraProgress host) : m_host(host), m_outer(innermostProgress) { innermostProgress = this; }

HostProgress::~HostProgress() { innermostProgress = m_outer; }

bool HostProgress::Report(int stage, int percent, const char* text) {
  return CallHost(innermostProgress->m_host, stage, percent, text);
}

}  // namespace Qostra
