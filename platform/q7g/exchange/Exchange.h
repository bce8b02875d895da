#pragma once

#include <string>

class MbModel;

enum MbeConvResType : int {
  cnv_Success = 0,
  // The content is damaged, or the model cannot be put into the format.
  cnv_Error = 1,
  cnv_UnknownExtension = 2,
  // The format is known, but there is no reader or writer for it.
  cnv_UnsupportedFormat = 3,
  cnv_FileError = 4,
};

// The settings of an export.
class IConvertorProperty3D {
 public:
  virtual ~IConvertorProperty3D() = default;
  virtual std::string FullFilePath() const = 0;
  // Chooses between the text form and the binary form of an STL file.
  virtual bool IsFileAscii() const = 0;
};

// Models in files of other systems. Lengths in a model are millimetres. Nothing here throws or prints, and any number
// of threads may call at once. On a failure `reason` receives a sentence for the user.
#pragma GCC visibility push(default)
namespace q7g {

enum class FileFormat { kNative, kStep, kIges, kStl, kVrml, kAcis, kParasolid, kJt };

// Appends the items of a native (.q7g), STEP, IGES, STL or VRML 2.0 file, chosen by its extension in any letter case.
// A failure adds nothing.
MbeConvResType ImportFromFile(MbModel& model, const std::string& path, std::string* reason = nullptr);

// Writes a native, STEP, IGES or STL file; the other formats fail. STEP and IGES files receive the solids only.
MbeConvResType ExportIntoFile(const MbModel& model, const std::string& path, FileFormat format,
                              std::string* reason = nullptr);
MbeConvResType ExportIntoFile(const MbModel& model, const IConvertorProperty3D& settings, FileFormat format,
                              std::string* reason = nullptr);
// In the format of the path's extension.
MbeConvResType ExportIntoFile(const MbModel& model, const std::string& path, std::string* reason = nullptr);

}  // namespace q7g
#pragma GCC visibility pop
