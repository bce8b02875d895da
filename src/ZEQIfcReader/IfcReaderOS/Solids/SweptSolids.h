#pragma once

#include "ZEQIfcReader/IfcReaderOS/Profiles/Profiles.h"
#include "ZEQIfcReader/IfcReaderOS/ZEQIfcUnitsConverter.h"
#include "ifc/Forward.h"
#include "q7g/model/Solid.h"

// What cannot be converted gives null. A missing Position is the identity.
namespace ZEQ::solid {

// The profile's section comes from `sections`.
SPtr<MbSolid> convExtrudedAreaSolid(const IfcExtrudedAreaSolid& solid, const IfcUnitsConverter& units,
                                    prof::SweptSections& sections);
SPtr<MbSolid> convRevolvedAreaSolid(const IfcRevolvedAreaSolid& solid, const IfcUnitsConverter& units,
                                    prof::SweptSections& sections);

// The two profiles of a tapered solid must be one region each, with equally many voids.
SPtr<MbSolid> convExtrudedAreaSolidTapered(const IfcExtrudedAreaSolidTapered& solid, const IfcUnitsConverter& units);
SPtr<MbSolid> convRevolvedAreaSolidTapered(const IfcRevolvedAreaSolidTapered& solid, const IfcUnitsConverter& units);

// The voids of the sections are kept when all sections have equally many.
SPtr<MbSolid> convSectionedSpine(const IfcSectionedSpine& spine, const IfcUnitsConverter& units);

}  // namespace ZEQ::solid
