#pragma once

#include "q7g/exchange/Reading.h"

class MbModel;

// The files that Open CASCADE writes. Its translators keep global state, so these run one at a time.
// They throw a `FormatError`.
namespace q7g::exchange {

// False when the file cannot be written.
bool WriteIges(const MbModel& model, const std::string& path);
bool WriteStep(const MbModel& model, const std::string& path);

}  // namespace q7g::exchange
