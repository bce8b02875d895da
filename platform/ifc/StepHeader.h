#pragma once

#include "ifc/Model.h"
#include "ifc/StepScanner.h"

namespace ifc {

// Reads one statement of the header section into `header`; false if it is malformed. A parameter left empty between
// two commas reads as an empty text, and sets `hasEmptyParameter`.
bool ReadHeaderStatement(StepScanner& scanner, FileHeader& header, bool& hasEmptyParameter);

}  // namespace ifc
