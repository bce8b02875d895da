#pragma once

#include "q7g/exchange/Reading.h"

namespace q7g::exchange {

// The shapes of a VRML 2.0 text as meshes in the colours of their materials, with its metres turned into millimetres.
// Other files that it names are not opened. Throws a `FormatError`.
Items ReadVrml(std::string_view text);

}  // namespace q7g::exchange
