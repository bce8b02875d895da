#pragma once

#include "q7g/exchange/Reading.h"

class MbModel;

namespace q7g::exchange {

// One mesh for each solid of a text file, or for the whole of a binary one. Throws a `FormatError`.
Items ReadStl(std::string_view content);

// All triangles of the model, in the binary form and in the text form.
std::string WriteStl(const MbModel& model);
std::string WriteTextStl(const MbModel& model);

}  // namespace q7g::exchange
