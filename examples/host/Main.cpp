// A small host for libQostra, to learn the interface from.
#include <cstdlib>
#include <iostream>
#include <tuple>

#include "Clashes.h"
#include "Model.h"
#include "Output.h"

namespace {

constexpr char kUsage[] = R"(Usage:
  qostra-host parse FILE.ifc [--obj FILE.obj]         show the spatial tree of a building
  qostra-host diff OLD.ifc NEW.ifc [--obj FILE.obj]   show what was added (+), changed (~) and removed (-)
  qostra-host import FILE [--obj FILE.obj]            read a STEP, IGES, STL or VRML model
  qostra-host clash A B [MM] [--obj FILE.obj]         list what clashes in two buildings or models, by MM or more
  qostra-host cloud FILE DATABASE                     write a LAS, LAZ or E57 point cloud to an SQLite file
With --obj, the meshes that arrived are written to a Wavefront OBJ file.
)";

// The parse functions differ only in the texts that they take first.
void RunParseJob(auto function, const auto&... texts) {
  const auto storage = std::make_tuple(Add, Update, Remove, AddMesh, SetAttribute, SetGeoData);
  // An std::array is tuple-like, so tuple_cat spreads it into fourteen null arguments, one for
  // each function that SolidStorage::Callbacks would supply.
  const std::array<std::nullptr_t, 14> noSolidStorage{};  // Solids are needed only to find clashes later.
  const TessellationParameters* defaults = nullptr;
  // The c_str pointers refer to the caller's strings, which outlive this call.
  std::apply(function, std::tuple_cat(std::tuple(texts.c_str()...), storage, noSolidStorage,
                                      std::make_tuple(defaults, ShowProgress)));
}

void Parse(const std::string& path) {
  RunParseJob(parse_ifc_file, path);
  // ShowProgress sets this flag during the job; the results are printed only after a job without
  // failure.
  if (model.hasFailed) return;
  PrintTree();
  PrintSummary();
}

void Diff(const std::string& oldPath, const std::string& newPath) {
  RunParseJob(parse_two_ifc_files_and_find_diff, oldPath, newPath);
  if (!model.hasFailed) PrintChanges();
}

void Import(const std::string& path) {
  const std::string globalId = "0000000000000000000001";  // The host names the model's one element.
  RunParseJob(parse_3d_model_file, path, /*name=*/path, globalId);
  if (!model.hasFailed) PrintSummary();
}

// Matches the command together with its word count, so "parse" without a file prints the usage.
// False means either wrong usage or a failed job.
bool RunCommand(const std::vector<std::string>& words) {
  if (words.size() == 2 && words[0] == "parse") {
    Parse(words[1]);
  } else if (words.size() == 3 && words[0] == "diff") {
    Diff(words[1], words[2]);
  } else if (words.size() == 2 && words[0] == "import") {
    Import(words[1]);
  } else if ((words.size() == 3 || words.size() == 4) && words[0] == "clash") {
    // Without MM the tolerance is 0; atof also gives 0 for text that does not start with a number.
    FindClashes(words[1], words[2], words.size() == 4 ? std::atof(words[3].c_str()) : 0);
  } else if (words.size() == 3 && words[0] == "cloud") {
    // Only ShowProgress is passed, so the job leaves no nodes or meshes in `model`.
    parse_laz_file(words[1].c_str(), words[2].c_str(), "", ShowProgress);
  } else {
    std::cerr << kUsage;
    return false;
  }
  return !model.hasFailed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  std::string objPath;
  // The option counts only as the last two words, after at least one other. "parse a.ifc --obj
  // a.obj" shrinks from four words to two, the count that RunCommand expects for parse.
  if (words.size() > 2 && words.end()[-2] == "--obj") {
    objPath = words.back();
    words.resize(words.size() - 2);
  }
  // The OBJ file is written from what the command left in `model`, so a failed command must stop
  // here.
  if (!RunCommand(words)) return EXIT_FAILURE;
  if (!objPath.empty() && !WriteObj(objPath)) {
    std::cerr << "Error: cannot write " << objPath << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
