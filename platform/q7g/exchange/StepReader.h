#pragma once

#include "q7g/exchange/Reading.h"

namespace q7g::exchange {

// The solids and surface models of a STEP file (AP203, AP214, AP242) with their colours. Each part is one item, and
// each use of it in an assembly an instance. Throws a `FormatError`.
Items ReadStep(std::string_view content);

}  // namespace q7g::exchange
