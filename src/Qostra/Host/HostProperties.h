#pragma once

#include "Qostra/Properties/IfcElementProperty.h"
#include "Qostra/qostra.h"

namespace Qostra {

class HostMemory;

// Builds the host's records of the sets, with every value as text, and returns their number. `out` is left alone when
// there are none. The GlobalId, ObjectType and element's Name are left out.
int PropertiesToManaged(const PropertySetMap& sets, const TElementPropertySet*& out, HostMemory& memory);

}  // namespace Qostra
