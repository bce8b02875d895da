/*
 * Imports and exports models, with the format taken from the path's extension or from the caller.
 * The public functions hand their work to Attempt, which turns exceptions into a result code and a
 * sentence; inside it ReadModel and WriteModel dispatch to the reader or writer of the format. An
 * import reads into a model of its own, has SizeGauge measure it, and only then appends to the
 * caller's model.
 */
#include "q7g/exchange/Exchange.h"

#include <algorithm>
#include <fstream>
#include <new>
#include <unordered_map>

#include "base/Ascii.h"
#include "io/InputFile.h"
#include "q7g/exchange/IgesReader.h"
#include "q7g/exchange/OcctFiles.h"
#include "q7g/exchange/StepReader.h"
#include "q7g/exchange/Stl.h"
#include "q7g/exchange/VrmlReader.h"
#include "q7g/image/Image.h"
#include "q7g/model/Model.h"

namespace q7g {
namespace {

using namespace exchange;

struct Format {
  FileFormat format;
  std::string_view name;
  std::array<std::string_view, 4> extensions;
};

// The extensions are in lower case, as FormatOf compares them with a lowered one. Slots that a
// format does not fill are empty strings.
constexpr Format kFormats[] = {
    {FileFormat::kNative, "native", {".q7g"}},
    {FileFormat::kStep, "STEP", {".stp", ".step"}},
    {FileFormat::kIges, "IGES", {".igs", ".iges"}},
    {FileFormat::kStl, "STL", {".stl"}},
    {FileFormat::kVrml, "VRML", {".wrl", ".vrml"}},
    {FileFormat::kAcis, "ACIS", {".sat", ".sab"}},
    {FileFormat::kParasolid, "Parasolid", {".x_t", ".x_b", ".xmt_txt", ".xmt_bin"}},
    {FileFormat::kJt, "JT", {".jt"}},
};

// A few lines of a file can place a part more often than any host can hold.
constexpr size_t kMostOccurrences = 2'000'000;

class UnknownExtension : public FormatError {
 public:
  UnknownExtension() : FormatError("its extension is that of no known model format") {}
};

class WriteError : public FormatError {
 public:
  WriteError() : FormatError("the file cannot be created") {}
};

FileFormat FormatOf(const std::string& path) {
  // Without a dot rfind gives npos, which the minimum turns into the path's length, so the
  // extension is empty. The loop must not look that up, since it would match the unfilled slots of
  // the table.
  const std::string extension = base::ToLowerCase(path.substr(std::min(path.rfind('.'), path.size())));
  for (const Format& known : kFormats) {
    if (!extension.empty() && std::ranges::count(known.extensions, extension) > 0) return known.format;
  }
  throw UnknownExtension();
}

[[noreturn]] void FailAsUnsupported(FileFormat format, const std::string& verb) {
  const Format* known = std::ranges::find(kFormats, format, &Format::format);
  throw UnsupportedFormat(std::string(known == std::end(kFormats) ? "such" : known->name) + " files are not " + verb);
}

// Refuses items that would stand for more than can be walked through or placed.
class SizeGauge {
 public:
  struct Size {
    // An item counts itself and all it holds, again at each place it is used: an assembly of ten
    // plain parts counts 11, an instance of it 12.
    size_t occurrences = 1;
    int height = 0;
    double magnification = 1;
  };

  Size SizeOf(std::span<const SPtr<MbItem>> items, int depth = 0) {
    Size size;
    for (const SPtr<MbItem>& item : items) {
      const Size member = SizeOf(item.get(), depth + 1);
      size = {size.occurrences + member.occurrences, std::max(size.height, member.height + 1),
              std::max(size.magnification, member.magnification)};
      // Tested after each member, so the sum stays far from overflowing: a member's own count has
      // already passed this test.
      if (size.occurrences > kMostOccurrences) throw FormatError("it places its parts too often");
    }
    return size;
  }

 private:
  // Each level of nesting is an instance and an assembly.
  static constexpr int kMostHeight = 2 * kMostNesting + 2;

  Size SizeOf(const MbItem* item, int depth) {
    const auto known = m_sizes.find(item);
    // A known item can turn up again at a greater depth, so its stored height is added instead of
    // walking it once more. The test precedes the recursion and bounds it, even for an item that
    // contained itself, as that would not be known yet.
    if (depth + (known == m_sizes.end() ? 0 : known->second.height) > kMostHeight) {
      throw FormatError("its parts nest too deeply");
    }
    if (known != m_sizes.end()) return known->second;
    if (const auto* assembly = ItemAs<MbAssembly>(item)) return m_sizes[item] = SizeOf(assembly->GetItems(), depth);
    const auto* instance = ItemAs<MbInstance>(item);
    if (!instance) return {};
    Size size = SizeOf({&instance->GetItem(), 1}, depth);
    // The scales of nested instances multiply: 100 within 1000 counts as 100000. The maximum over
    // members starts at 1, so shrinking inside does not offset magnifying outside.
    size.magnification *= instance->GetPlacement().GetMatrixFrom().MaxScale();
    if (!IsPlausible(size.magnification)) throw FormatError("it magnifies a part beyond measure");
    return m_sizes[item] = size;
  }

  std::unordered_map<const MbItem*, Size> m_sizes;
};

MbModel ModelOf(const Items& items) {
  MbModel model;
  for (const SPtr<MbItem>& item : items) model.AddItem(item);
  return model;
}

MbModel ReadNative(std::string_view content) {
  MbModel model;
  if (!ReadModelItems(content, model)) throw FormatError("it is damaged, or is no native model file");
  return model;
}

MbModel ReadModel(const std::string& path) {
  const FileFormat format = FormatOf(path);
  // Refused before the file is opened, so these extensions give cnv_UnsupportedFormat even where
  // no file exists.
  if (format == FileFormat::kAcis || format == FileFormat::kParasolid || format == FileFormat::kJt) {
    FailAsUnsupported(format, "read");
  }
  const io::InputFile file(path);
  const std::vector<uint8_t> bytes = file.Read(0, file.Size());
  const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  switch (format) {
    case FileFormat::kStep: return ModelOf(ReadStep(content));
    case FileFormat::kIges: return ModelOf(ReadIges(content));
    case FileFormat::kStl: return ModelOf(ReadStl(content));
    case FileFormat::kVrml: return ModelOf(ReadVrml(content));
    default: return ReadNative(content);
  }
}

bool WriteBytes(std::string_view bytes, const std::string& path) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), std::ssize(bytes));
  // Closing flushes what is still buffered; a failure in that, like a failed opening, then shows
  // in the state of the stream.
  file.close();
  return file.good();
}

bool WriteModel(const MbModel& model, const std::string& path, FileFormat format) {
  switch (format) {
    case FileFormat::kNative: return WriteModelFile(path, model);
    case FileFormat::kStep: return WriteStep(model, path);
    case FileFormat::kIges: return WriteIges(model, path);
    case FileFormat::kStl: return WriteBytes(WriteStl(model), path);
    default: FailAsUnsupported(format, "written");
  }
}

// Turns what the work throws into a code and a reason.
template <class Work>
MbeConvResType Attempt(const std::string& verb, const std::string& path, std::string* reason, const Work& work) {
  const auto fail = [&](MbeConvResType code, const std::exception& error) {
    if (reason) *reason = "Cannot " + verb + " \"" + path + "\": " + error.what();
    return code;
  };
  // Handlers are tried in order, so the special types have to precede std::exception, or their
  // codes would be lost to cnv_Error.
  try {
    work();
    return cnv_Success;
  } catch (const UnknownExtension& error) {
    return fail(cnv_UnknownExtension, error);
  } catch (const UnsupportedFormat& error) {
    return fail(cnv_UnsupportedFormat, error);
  } catch (const WriteError& error) {
    return fail(cnv_FileError, error);
  } catch (const io::ReadError& error) {
    if (reason) *reason = error.what();
    return cnv_FileError;
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    return fail(cnv_Error, error);
  }
}

}  // namespace

MbeConvResType ImportFromFile(MbModel& model, const std::string& path, std::string* reason) {
  return Attempt("read", path, reason, [&] {
    // Reading and gauging come before the first AddItem, so a file that is refused at either step
    // leaves the caller's model as it was.
    const MbModel read = ReadModel(path);
    SizeGauge().SizeOf(read.GetItems());
    for (size_t i = 0; i < read.ItemsCount(); ++i) model.AddItem(read.GetItems()[i], read.GetItemName(i));
  });
}

MbeConvResType ExportIntoFile(const MbModel& model, const std::string& path, FileFormat format, std::string* reason) {
  return Attempt("write", path, reason, [&] {
    // The writers report a failure by their result; as an exception it reaches Attempt and becomes
    // cnv_FileError.
    if (!WriteModel(model, path, format)) throw WriteError();
  });
}

MbeConvResType ExportIntoFile(const MbModel& model, const IConvertorProperty3D& settings, FileFormat format,
                              std::string* reason) {
  const std::string path = settings.FullFilePath();
  // Only STL has a separate text form here; for the other formats the setting is not even asked
  // for.
  if (format != FileFormat::kStl || !settings.IsFileAscii()) return ExportIntoFile(model, path, format, reason);
  return Attempt("write", path, reason, [&] {
    if (!WriteBytes(WriteTextStl(model), path)) throw WriteError();
  });
}

MbeConvResType ExportIntoFile(const MbModel& model, const std::string& path, std::string* reason) {
  return Attempt("write", path, reason, [&] {
    // The format is determined inside the work, so that an unknown extension comes back as
    // cnv_UnknownExtension rather than as an exception.
    if (!WriteModel(model, path, FormatOf(path))) throw WriteError();
  });
}

}  // namespace q7g
