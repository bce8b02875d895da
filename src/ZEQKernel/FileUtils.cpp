#include "ZEQKernel/FileUtils.h"

#include <dirent.h>
#include <unistd.h>

#include "ZEQKernel/TextUtils.h"
#include "base/Ascii.h"
#include "base/ScopeExit.h"

namespace ZEQ {
namespace {

constexpr std::string_view kSeparators = "/\\";

std::string_view Stem(std::string_view path) { return path.substr(0, path.rfind('.')); }

std::string LastComponent(std::string_view path) {
  const std::size_t separator = path.find_last_of(kSeparators);
  return std::string(separator == std::string_view::npos ? path : path.substr(separator + 1));
}

enum class EntryKind { File, Folder };

std::vector<std::string> ListEntries(const std::string& folder, EntryKind wanted) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return {};
  const base::ScopeExit closeListing([listing] { closedir(listing); });
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing)) {
    const EntryKind kind = entry->d_type == DT_DIR ? EntryKind::Folder : EntryKind::File;
    if (kind == wanted) names.emplace_back(entry->d_name);
  }
  return names;
}

}  // namespace

bool IsFileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string GetExtension(std::string_view path) { return GetPartAfter(path, "."); }

std::string GetWithoutExtension(std::string_view path) { return std::string(Stem(path)); }

std::string GetFileName(std::string_view path, bool withExtension) {
  return LastComponent(withExtension ? path : Stem(path));
}

std::string GetFileKey(std::string_view path) { return GetFileName(path, false) + '.' + GetExtension(path); }

std::string GetFilePath(std::string_view path) {
  const std::string_view stem = Stem(path);
  const std::size_t separator = stem.find_last_of(kSeparators);
  return std::string(separator == std::string_view::npos ? stem : stem.substr(0, separator + 1));
}

std::string GetLastDirectoryFromPath(std::string_view path) {
  return LastComponent(path.substr(0, path.find_last_of(kSeparators)));
}

std::vector<std::string> ListFilesInFolder(const std::string& folder) { return ListEntries(folder, EntryKind::File); }

std::vector<std::string> ListDirsInFolder(const std::string& folder) { return ListEntries(folder, EntryKind::Folder); }

std::vector<std::string> GetFilesOfExtension(const std::string& folder, std::string_view extension) {
  std::vector<std::string> names = ListFilesInFolder(folder);
  std::erase_if(names,
                [&](const std::string& name) { return !base::EqualsIgnoringCase(GetExtension(name), extension); });
  return names;
}

}  // namespace ZEQ
