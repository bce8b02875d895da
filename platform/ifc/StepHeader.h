#pragma once

#include "ifc/Model.h"
#include "ifc/StepScanner.h"

namespace ifc {

// Reads one statement of the header section into `header`; false if it is malformed.
bool ReadHeaderStatement(StepScanner& scanner, FileHeader& header);

}  // namespace ifc
