#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ZEQ {

// The model kernels that this build offers to read formats with.
bool IsQ7GAvailable();
bool IsOCCAvailable();
bool IsKRVAvailable();
bool IsIFCAvailable();
bool IsAssimpAvailable();
bool IsJXDAvailable();
bool IsTQHAvailable();

// The known 3D file formats. Every lookup that finds none gives `Unknown`.
class ModelFormat {
 public:
  enum Enum : std::uint32_t {
    IFC,
    STEP,
    AsciiPointCloud,
    Q7G,
    BREP,
    STL,
    VRML,
    ACIS,
    PARASOLID,
    IGES,
    GRDECL,
    JT,
    OBJ,
    PLY,
    DXF,
    OCAF,
    Internal,
    Unknown
  };

  static std::string ToString(Enum format);
  // Letter case counts.
  static Enum FromString(std::string_view name);
  static Enum findFirstOf(std::function<bool(Enum)> predicate);

  static bool IsComparable(Enum format);
  static bool IsSupported(Enum format);

  // Extensions have no point, and match in any letter case.
  static std::vector<std::string> GetExtensions(Enum format);
  static Enum GetByExtension(std::string_view extension);
  static Enum GetByFileName(std::string_view path);
};

}  // namespace ZEQ
