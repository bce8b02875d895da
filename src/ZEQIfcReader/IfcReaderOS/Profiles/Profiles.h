#pragma once

#include <memory>

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/surfaces/SweptData.h"

// IFC profiles as sections of sweeps, in the XY plane of the placement given. What cannot be converted gives null.
// The dispatcher accepts a null entity; the converters of one class do not.
namespace ZEQ::prof {

using Section = std::shared_ptr<MbSweptData>;

// A centre-line profile gives its open curve and writes half its thickness to each side of `sweepValues`; without
// those it gives the closed outline of that wall.
Section convProfile(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement,
                    SweptValuesAndSides* sweepValues = nullptr);

// The contours of closed profiles are closed, whatever gaps their curves have. Voids that fail are left out.
Section convArbitraryProfileDefWithVoids(const IfcArbitraryProfileDefWithVoids* profile, const MbPlacement3D& placement,
                                         const Conversion& conversion);
Section convArbitraryClosedProfileDef(const IfcArbitraryClosedProfileDef* profile, const MbPlacement3D& placement,
                                      const Conversion& conversion);
Section convArbitraryOpenProfileDef(const IfcArbitraryOpenProfileDef* profile, const MbPlacement3D& placement,
                                    const Conversion& conversion);
// Never null: members that fail are left out.
Section convCompositeProfileDef(const IfcCompositeProfileDef* profile, const MbPlacement3D& placement,
                                const Conversion& conversion);
Section convMirroredProfileDef(const IfcMirroredProfileDef* profile, const MbPlacement3D& placement,
                               const Conversion& conversion);
Section convDerivedProfileDef(const IfcDerivedProfileDef* profile, const MbPlacement3D& placement,
                              const Conversion& conversion);

}  // namespace ZEQ::prof
