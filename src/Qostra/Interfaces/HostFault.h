#pragma once

#include <stdexcept>

namespace Qostra {

// Thrown where the host's code faulted under a job's crash guard; its text is that of the signal. It ends the job:
// nothing may take it for the failure of one item and go on to call the host again.
class HostFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace Qostra
