/*
 * Small helpers around IFC import: they recognise files by header or extension, turn placement
 * arrays and tessellation parameters into kernel values, and take apart or pack geometry.
 */
#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcProjectUtils.h"

#include <fstream>

#include "ZEQIfcReader/IfcProjectTree/ProjectImpl/IfcTessellateParameters.h"
#include "ZEQKernel/CoreQ7G/ZEQImporterQ7G.h"
#include "ZEQKernel/Diagnostics.h"
#include "ZEQKernel/Tessellation.h"
#include "ZEQKernel/Transformation.h"
#include "ZEQKernel/Variant.h"
#include "base/Ascii.h"

namespace ifcapi {
namespace {

using Format = ZEQ::ImporterQ7G::Q7GFormat;

constexpr std::size_t kLongestHeader = 64 * 1024;
constexpr std::string_view kHeaderMarkers[] = {"ISO-10303-21;", "HEADER;", "ENDSEC;"};

constexpr std::pair<std::string_view, Format> kFormatsBySuffix[] = {
    {".step", Format::STEP},     {".stp", Format::STEP},      {".iges", Format::IGES}, {".igs", Format::IGES},
    {".x_t", Format::Parasolid}, {".x_b", Format::Parasolid}, {".sat", Format::ACIS},  {".sab", Format::ACIS},
    {".stl", Format::STL},       {".jt", Format::JT},         {".q7g", Format::Native}};

// A file shorter than the length gives just the bytes it has, and one that cannot be opened gives
// an empty text.
std::string ReadBeginning(const std::string& path, std::size_t length) {
  std::ifstream file(path, std::ios::binary);
  std::string text(length, '\0');
  file.read(text.data(), static_cast<std::streamsize>(length));
  text.resize(static_cast<std::size_t>(file.gcount()));
  return text;
}

}  // namespace

bool IsCorrectIfcFile(const std::string& path) {
  const std::string beginning = base::ToUpperCase(ReadBeginning(path, kLongestHeader));
  std::size_t position = 0;
  // Each search starts where the previous marker was found, which enforces the order. After a miss
  // the position is npos, from which nothing more is found, so the miss lasts to the end. A header
  // that ends beyond the first 64 KiB is rejected too.
  for (const std::string_view marker : kHeaderMarkers) position = beginning.find(marker, position);
  return position != std::string::npos;
}

MbPlacement3D ArrayTransform(const std::array<double, 16>& placement) {
  // An axis is a column of the row-wise array: axis 0 takes the elements 0, 4 and 8.
  const auto axis = [&](int column) {
    return MbVector3D{placement[column], placement[4 + column], placement[8 + column]};
  };
  return MbPlacement3D(MbMatrix3D(GetPlacementOrigin(placement), axis(0), axis(1), axis(2)));
}

MbCartPoint3D GetPlacementOrigin(const std::array<double, 16>& placement) {
  return {placement[3], placement[7], placement[11]};
}

std::pair<MbSolid*, MbPlacement3D> ExtractSolidWithPlace(const MbModel& iModel) {
  if (!ZEQ_ASSERT(iModel.ItemsCount() != 0)) return {};
  const auto* pInstance = ItemAs<MbInstance>(iModel.GetItems().front().get());
  if (!ZEQ_ASSERT(pInstance)) return {};
  // An instance of something other than a solid gives a null solid along with the instance's
  // placement.
  return {ItemAs<MbSolid>(pInstance->GetItem().get()), pInstance->GetPlacement()};
}

MbStepData TesselParamsToStepData(const IfcTessellateParameters& parameters) {
  // The sag flag is added to whatever kinds the parameters select, so the sag limit takes part in
  // each case.
  return {parameters.stepKind | MbStepData::kBySag, parameters.sag, parameters.angle, parameters.length,
          parameters.count};
}

ZEQ::VariantMap packTessellation(
    const std::pair<std::shared_ptr<ZEQ::Tessellation>, std::shared_ptr<const ZEQ::Transformation>>& placed) {
  ZEQ::VariantMap map;
  map("tessellation", *placed.first)("transformation", placed.second->AsVariant());
  return map;
}

int GetQ7GFormat(const std::string& path) {
  // No suffix in the table is the ending of another, so the order of the entries does not matter.
  for (const auto& [suffix, format] : kFormatsBySuffix) {
    if (endswith(path, suffix)) return static_cast<int>(format);
  }
  return static_cast<int>(Format::Undefined);
}

bool endswith(std::string_view text, std::string_view suffix) { return base::ToLowerCase(text).ends_with(suffix); }

}  // namespace ifcapi
