#pragma once

#include <memory>

#include "Qostra/qostra.h"

namespace ZEQ {
class Tessellation;
}

namespace Qostra {

// The host's view of a tessellation, which must not be null. It points into the tessellation's own lists.
TModelMesh CreateTModelMesh(const std::shared_ptr<ZEQ::Tessellation>& tessellation);

}  // namespace Qostra
