#pragma once

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PointCloud/Buffer.h"

// The files of a conversion. Every failure is an exception that names the file and the cause.
namespace PointCloud {

// What a conversion leaves while it runs is named `prefix`, its process's number, '-' and six letters or digits, and
// for a file one of `suffixes` (the empty one too). A later conversion can so tell what was left by one whose process
// has gone.
std::string JobName(const std::string& prefix);
// The prefix for what a conversion leaves beside the file `name`: the name and ".qostra-". Where a job's name with a
// suffix of `longestSuffix` bytes could pass `nameLimit` bytes, the name is cut short and followed by ".qostra~", the
// hash of the whole name in 16 hexadecimal digits and '-', so that the prefixes of two names still differ.
std::string JobPrefixBeside(std::string_view name, size_t longestSuffix, long nameLimit);
// The longest name that the folder of the descriptor takes.
long NameLimitOf(int folder);

enum class JobEntry { Folder, File };
// Removes the folders or the files so named in `folder` that are this user's and whose process has gone; a link is
// neither. A file is unlinked relative to the folder, never recursively. A folder is opened without following a
// link, and only when it is private and holds nothing but work files of a conversion are these and then the folder
// removed, relative to its descriptor, so that nothing else comes to harm whatever another user renames, swaps or
// links. Gives no error.
void RemoveWhatGoneJobsLeft(const std::string& folder, const std::string& prefix,
                            std::initializer_list<std::string_view> suffixes, JobEntry kind);
// The same in the folder of the descriptor.
void RemoveWhatGoneJobsLeft(int folder, const std::string& prefix, std::initializer_list<std::string_view> suffixes,
                            JobEntry kind);

// The files that a conversion writes in its work directory: a chunk's is its node's name and this extension.
inline constexpr char kChunkExtension[] = ".bin";
inline constexpr char kChunkDescriptionName[] = "metadata.json";
// The roots of the chunks, parked while the upper levels are built.
inline constexpr char kChunkRootsName[] = "tmpChunkRoots.bin";
bool IsWorkFileName(std::string_view name);

// A folder whose files are reached by names relative to a descriptor of it, so that whatever comes to its path
// later cannot redirect them, and in which a link at such a name is never followed. The path names the files in
// messages only.
class Folder {
 public:
  // Opens the folder at `path`.
  explicit Folder(std::string path);
  // Takes over `descriptor`, of the folder at `path`.
  Folder(int descriptor, std::string path) : m_path(std::move(path)), m_descriptor(descriptor) {}
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  int Descriptor() const { return m_descriptor; }
  const std::string& Path() const { return m_path; }
  std::string PathOf(std::string_view name) const { return m_path + '/' + std::string(name); }
  // Each entry but "." and "..".
  std::vector<std::string> Names() const;

  // Removes a file, never a folder. Gives false, with errno set, when it fails for another cause than that the name
  // is not there.
  bool Remove(const std::string& name) const noexcept;

 private:
  std::string m_path;
  int m_descriptor;
};

// A new directory among the system's temporary files, private to the user, and a later one removes those that a
// killed conversion left. It is removed with the work files it holds, relative to a descriptor taken when it was
// made; one that holds anything else is left as it is.
class WorkDirectory {
 public:
  WorkDirectory();
  ~WorkDirectory();
  WorkDirectory(const WorkDirectory&) = delete;
  WorkDirectory& operator=(const WorkDirectory&) = delete;

  const std::string& Path() const { return m_folder->Path(); }
  // The work files are written, read and removed through it.
  const Folder& Files() const { return *m_folder; }

 private:
  int m_parent = -1;
  // Its name in the temporary folder.
  std::string m_name;
  std::unique_ptr<Folder> m_folder;
};

// Written without a buffer, and created when absent.
class OutputFile {
 public:
  enum class Mode { New, Append };

  OutputFile(const Folder& folder, const std::string& name, Mode mode);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  void Write(std::span<const uint8_t> bytes);
  // Unlike destruction, reports a failure.
  void Close();

 private:
  [[noreturn]] void Fail() const;

  std::string m_path;
  int m_descriptor;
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
