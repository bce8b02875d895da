#pragma once

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"
#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcMeshProcessorSolidConverter.h"

namespace ZEQ::solid {

// Hands the item to the converter of its class; null for a class without one. An item that a conversion meets
// several times is converted once, and one that contains itself gives null.
SPtr<MbSolid> convSolid(const IfcRepresentationItem* item, const IfcConverter& converter, const MeshPolicy& policy,
                        const Conversion& conversion);

// Never null: holds an instance of the item's solid, if there is one, and then the axis of a swept disk.
std::shared_ptr<MbModel> convModel(const IfcRepresentationItem* item, const IfcConverter& converter,
                                   const MeshPolicy& policy);

// Null in place of the solid without a shell by which a Boolean result says that nothing is left.
inline SPtr<MbSolid> UnlessEmpty(SPtr<MbSolid> solid) {
  return solid && solid->GetShell() ? std::move(solid) : nullptr;
}

}  // namespace ZEQ::solid
