#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "ZEQIfcReader/IfcReaderOS/Conversion.h"
#include "ifc/Forward.h"
#include "q7g/construction/Section.h"
#include "q7g/surfaces/SweptData.h"

// IFC profiles as sections of sweeps, in the XY plane of the placement given. What cannot be converted gives null.
// The dispatcher accepts a null entity; the converters of one class do not.
namespace ZEQ::prof {

using Section = std::shared_ptr<MbSweptData>;

// A centre-line profile gives its open curve and writes half its thickness to each side of `sweepValues`; without
// those it gives the closed outline of that wall.
Section convProfile(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement,
                    SweptValuesAndSides* sweepValues = nullptr);
// The same for a surface, which sweeps the curves themselves: centre lines stay open, in profiles made of others too.
Section convProfileLines(const IfcProfileDef* profile, const Conversion& conversion, const MbPlacement3D& placement);

// The sections of the profiles that sweeps use, each converted once in its own plane and then placed for every sweep:
// a roof of thousands of beams has one profile. A profile whose conversion fails an assertion or check is converted
// again for every sweep, which thus reports as before. Several threads may use one; it keeps at most `kMostProfiles`.
class SweptSections {
 public:
  static constexpr size_t kMostProfiles = 4096;

  // What `convProfile` gives with sweep values. The contours are shared by all sweeps of the profile: change only
  // a copy of them.
  Section Placed(const IfcProfileDef* profile, const IfcUnitsConverter& units, const MbPlacement3D& placement,
                 SweptValuesAndSides& sweepValues);
  // The plans of that section with its sweep values, which an extrusion places itself. Null where `Placed` gives null.
  std::shared_ptr<const std::vector<SectionPlan>> Planned(const IfcProfileDef* profile, const IfcUnitsConverter& units,
                                                          SweptValuesAndSides& sweepValues);
  void Clear();

 private:
  struct Known {
    Section section;
    SweptValuesAndSides sweepValues;
    std::shared_ptr<const std::vector<SectionPlan>> plans;
  };
  Known Find(const IfcProfileDef* profile, const IfcUnitsConverter& units);

  std::mutex m_mutex;
  std::unordered_map<const IfcProfileDef*, Known> m_known;
};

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
