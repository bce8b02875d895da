#pragma once

#include "q7g/exchange/Reading.h"

namespace q7g::exchange {

// The solids and faces of an IGES file with their colours, in millimetres: one solid for each solid of the file, and
// one for all other faces. Throws a `FormatError`.
Items ReadIges(std::string_view content);

}  // namespace q7g::exchange
