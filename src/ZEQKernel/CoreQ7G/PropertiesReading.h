#pragma once

#include "ZEQKernel/ZEQProperty.h"

class MbAttributeContainer;

namespace ZEQ::Q7G {

// The attributes as properties, in their order; names may repeat. The item's identifier is left out, and so, with an
// assertion, is every attribute that holds no value.
PropertyList ReadProperties(MbAttributeContainer& container);

}  // namespace ZEQ::Q7G
