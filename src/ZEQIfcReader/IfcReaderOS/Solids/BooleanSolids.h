#pragma once

#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"

// A failure, of an operand too, gives null. A result of which nothing is left is a solid without a shell.
namespace ZEQ::solid {

SPtr<MbSolid> convBooleanResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                const Conversion& conversion);

/// The second operand must be a half space. An intersection keeps what lies in it; every other operator removes that.
SPtr<MbSolid> convBooleanClippingResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                        const Conversion& conversion);

}  // namespace ZEQ::solid
