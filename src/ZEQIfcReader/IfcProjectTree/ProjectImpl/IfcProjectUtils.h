#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "q7g/values/Placement.h"
#include "q7g/values/StepData.h"

class MbModel;
class MbSolid;

namespace ZEQ {
class Tessellation;
class VariantMap;
struct Transformation;
}  // namespace ZEQ

namespace ifcapi {

struct IfcTessellateParameters;

// Whether the file begins like a STEP file: with its marker, "HEADER;" and "ENDSEC;", in that order.
bool IsCorrectIfcFile(const std::string& path);

// Placement arrays go row by row, with the translation at 3, 7 and 11. Scale, skew and mirror are kept.
MbPlacement3D ArrayTransform(const std::array<double, 16>& placement);
MbCartPoint3D GetPlacementOrigin(const std::array<double, 16>& placement);

// The solid of the model's first item, which the model owns, and its placement. Null when there is none.
std::pair<MbSolid*, MbPlacement3D> ExtractSolidWithPlace(const MbModel& iModel);

MbStepData TesselParamsToStepData(const IfcTessellateParameters& parameters);

// Both pointers must be set.
ZEQ::VariantMap packTessellation(
    const std::pair<std::shared_ptr<ZEQ::Tessellation>, std::shared_ptr<const ZEQ::Transformation>>& placed);

// The number, in `ImporterQ7G::Q7GFormat`, of the format that the path's extension names.
int GetQ7GFormat(const std::string& path);

// The text may be in any letter case; the suffix must be in lower case.
bool endswith(std::string_view text, std::string_view suffix);

}  // namespace ifcapi
