#pragma once

#include <string>

#include "q7g/model/SpaceType.h"
#include "q7g/topology/Attributes.h"

namespace ZEQ::Q7G {

// The English name, or "Unknown item".
std::string GetItemTypeName(MbeSpaceType type);

// The English caption. A code without one gives an assertion and an empty text.
std::string PromptToStr(MbePrompt prompt);

}  // namespace ZEQ::Q7G
