#include "ZEQKernel/ModelFormat.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "ZEQKernel/FileUtils.h"
#include "base/Ascii.h"

namespace ZEQ {
namespace {

bool Always() { return true; }
bool Never() { return false; }
bool HasQ7GAndIFC() { return IsQ7GAvailable() && IsIFCAvailable(); }
bool HasQ7GOrOCC() { return IsQ7GAvailable() || IsOCCAvailable(); }

struct FormatRow {
  std::string_view name;
  // Unused places are empty.
  std::array<std::string_view, 4> extensions;
  bool (*isSupported)();
  bool isComparable = false;
};

constexpr bool kComparable = true;

constexpr FormatRow kFormats[] = {
    {"IFC", {"ifc"}, HasQ7GAndIFC},
    {"STEP", {"stp", "step"}, HasQ7GOrOCC, kComparable},
    {"AsciiPointCloud", {"xyz", "asc", "txt"}, Always},
    {"Q7G", {"q7g"}, IsQ7GAvailable, kComparable},
    {"BREP", {"brep"}, IsOCCAvailable},
    {"STL", {"stl"}, HasQ7GOrOCC},
    {"VRML", {"wrl", "vrml"}, IsQ7GAvailable},
    {"ACIS", {"sat", "sab", "asat", "asab"}, IsQ7GAvailable, kComparable},
    {"PARASOLID", {"x_t", "x_b", "xt", "xb"}, IsQ7GAvailable, kComparable},
    {"IGES", {"igs", "iges"}, HasQ7GOrOCC, kComparable},
    {"GRDECL", {"grdecl"}, Never},
    {"JT", {"jt"}, Never},
    {"OBJ", {"obj"}, IsAssimpAvailable},
    {"PLY", {"ply"}, IsAssimpAvailable},
    {"DXF", {"dxf"}, IsAssimpAvailable},
    {"OCAF", {"xml"}, IsOCCAvailable},
    {"Internal", {"internal"}, Always},
    {"UNKNOWN", {}, Never},
};
static_assert(std::size(kFormats) == ModelFormat::Unknown + 1);

const FormatRow& RowOf(ModelFormat::Enum format) { return kFormats[std::min(format, ModelFormat::Unknown)]; }

}  // namespace

bool IsQ7GAvailable() { return true; }
bool IsOCCAvailable() { return false; }
bool IsKRVAvailable() { return false; }
bool IsIFCAvailable() { return false; }
bool IsAssimpAvailable() { return false; }
bool IsJXDAvailable() { return false; }
bool IsTQHAvailable() { return false; }

std::string ModelFormat::ToString(Enum format) { return std::string(RowOf(format).name); }

ModelFormat::Enum ModelFormat::FromString(std::string_view name) {
  return findFirstOf([name](Enum format) { return RowOf(format).name == name; });
}

ModelFormat::Enum ModelFormat::findFirstOf(std::function<bool(Enum)> predicate) {
  for (std::uint32_t number = 0; number < Unknown; ++number) {
    if (predicate(Enum{number})) return Enum{number};
  }
  return Unknown;
}

bool ModelFormat::IsComparable(Enum format) { return RowOf(format).isComparable; }

bool ModelFormat::IsSupported(Enum format) { return RowOf(format).isSupported(); }

std::vector<std::string> ModelFormat::GetExtensions(Enum format) {
  const auto& extensions = RowOf(format).extensions;
  return {extensions.begin(), std::ranges::find(extensions, std::string_view())};
}

ModelFormat::Enum ModelFormat::GetByExtension(std::string_view extension) {
  if (extension.empty()) return Unknown;
  const std::string wanted = base::ToLowerCase(extension);
  return findFirstOf([&](Enum format) { return std::ranges::count(RowOf(format).extensions, wanted) > 0; });
}

ModelFormat::Enum ModelFormat::GetByFileName(std::string_view path) { return GetByExtension(GetExtension(path)); }

}  // namespace ZEQ
