#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ifc/Model.h"

namespace ifc {

// Reads an ISO 10303-21 file of any IFC schema; the path is taken as bytes. The result is never null: whatever is
// wrong, a missing file included, is listed in the model's `Errors()`, beside all that could be read.
std::shared_ptr<const BuildingModel> ReadStepFile(const std::string& path);

// The same for the content of a file.
std::shared_ptr<const BuildingModel> ReadStepText(std::string_view text);

}  // namespace ifc
