#pragma once

#include "q7g/exchange/Reading.h"

class MbModel;

// The files that Open CASCADE translates. Its translators keep global state, so these run one at a time.
// They throw a `FormatError`.
namespace q7g::exchange {

// One solid for each solid of the file, and one for all other faces. `content` is that of the file at the path.
Items ReadIges(const std::string& path, std::string_view content);

// False when the file cannot be written.
bool WriteIges(const MbModel& model, const std::string& path);
bool WriteStep(const MbModel& model, const std::string& path);

}  // namespace q7g::exchange
