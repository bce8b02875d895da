#pragma once

#include <string>

#include "Qostra/Parser/Progress.h"

class MbModel;

namespace Qostra {

class IfcParserImpl;

// Sends a kernel model to the parser's storages as one element: a mesh for each distinct item, and a mesh reference
// and a stored solid for each of its occurrences.
void SendModel(const IfcParserImpl& parser, const MbModel& model, const std::string& name, const std::string& globalId,
               const Progress& progress);

}  // namespace Qostra
