#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PointCloud/Buffer.h"
#include "io/Descriptor.h"
#include "io/Sweep.h"

// The files of a conversion. Every failure is an exception that names the file and the cause.
namespace PointCloud {

// The files that a conversion writes in its work directory: a chunk's is its node's name and this extension.
inline constexpr char kChunkExtension[] = ".bin";
inline constexpr char kChunkDescriptionName[] = "metadata.json";
// The roots of the chunks, parked while the upper levels are built.
inline constexpr char kChunkRootsName[] = "tmpChunkRoots.bin";
// Whether a name is one of these. What a dead conversion left is removed only when it holds nothing else.
bool IsWorkFileName(std::string_view name);

// A folder whose files are reached by names relative to a descriptor of it, so that whatever comes to its path
// later cannot redirect them, and in which a link at such a name is never followed. The path names the files in
// messages only.
class Folder {
 public:
  // Opens the folder at `path`.
  explicit Folder(std::string path);
  // Takes over `descriptor`, of the folder at `path`.
  Folder(io::Descriptor descriptor, std::string path) : m_path(std::move(path)), m_descriptor(std::move(descriptor)) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  // Of the folder, for the calls that name its files relative to it.
  int Handle() const { return m_descriptor.Get(); }
  const std::string& Path() const { return m_path; }
  std::string PathOf(std::string_view name) const { return m_path + '/' + std::string(name); }
  // Each entry but "." and "..": all of them, or an exception.
  std::vector<std::string> Names() const;

  // Removes a file, never a folder. Gives false, with errno set, when it fails for another cause than that the name
  // is not there.
  bool Remove(const std::string& name) const noexcept;

 private:
  std::string m_path;
  io::Descriptor m_descriptor;
};

// A new directory among the system's temporary files, held by the lock of a live run for as long as it lives (see
// io/Sweep.h), and private to the user where others may write into the temporary folder. It is removed with the work
// files that it holds, relative to a descriptor taken when it was made; one that holds anything else is left as it
// is. Before it is made, what dead conversions left there is removed, where the temporary folder can be listed.
class WorkDirectory {
 public:
  WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  const std::string& Path() const { return m_folder->Path(); }
  // The work files are written, read and removed through it.
  const Folder& Files() const { return *m_folder; }

 private:
  // They go from the last: the files' folder, the directory with its lock, and then the temporary folder.
  io::Descriptor m_parent;
  io::LiveFolder m_directory;
  std::optional<Folder> m_folder;
};

// Written without a buffer, and created when absent.
class OutputFile {
 public:
  enum class Mode { New, Append };

  OutputFile(const Folder& folder, const std::string& name, Mode mode);
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const uint8_t> bytes);
  // Unlike destruction, reports a failure.
  void Close();

 private:
  [[noreturn]] void Fail() const;

  std::string m_path;
  io::Descriptor m_descriptor;
};

// The work files, by their names in `folder`, whatever comes to its path; a link there is never followed.
// Makes the file, which must not be there yet.
void writeFile(const Folder& folder, const std::string& name, std::string_view text);
// Makes the file where it is not there yet.
void appendToBinaryFile(const Folder& folder, const std::string& name, std::span<const uint8_t> bytes);
std::string readTextFile(const Folder& folder, const std::string& name);
std::shared_ptr<Buffer> readBinaryFile(const Folder& folder, const std::string& name);
// Gives the number of bytes read: fewer than `size` when the file ends first.
uint64_t readBinaryFile(const Folder& folder, const std::string& name, uint64_t offset, uint64_t size, void* target);

}  // namespace PointCloud
