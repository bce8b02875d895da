#pragma once

#include <vector>

#include "e57/Scan.h"
#include "io/InputFile.h"

namespace e57 {

// The scans that the XML section of `file` describes, in order.
std::vector<Scan> ParseScans(const io::InputFile& file, std::span<const uint8_t> xml);

}  // namespace e57
