#pragma once

#include "ZEQIfcReader/IfcReaderOS/Solids/ZEQIfcConverter.h"

// A failure, of an operand too, gives null. A result of which nothing is left is a solid without a shell.
namespace ZEQ::solid {

SPtr<MbSolid> convBooleanResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                const Conversion& conversion);

// An intersection keeps what lies in the half space; every other operator removes that. With another second operand,
// which the schema forbids but exporters write, it is an ordinary Boolean result.
SPtr<MbSolid> convBooleanClippingResult(const IfcBooleanResult& result, const IfcConverter& converter,
                                        const Conversion& conversion);

}  // namespace ZEQ::solid
