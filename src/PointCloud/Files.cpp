/*
 * Does the file work of the chunking stages relative to open folder descriptors, so that a folder
 * renamed or replaced meanwhile does not redirect it. WorkDirectory makes a private directory
 * under the temporary folder and offers it as a Folder; the free functions read, write and append
 * files in such a folder by name. Writing goes through OutputFile, and failures of the system
 * calls mostly surface as std::system_error with the path in the message.
 */
#include "PointCloud/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <ranges>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "PointCloud/Cubes.h"
#include "io/InputFile.h"
#include "io/Listing.h"
#include "io/Resolve.h"
#include "io/Syscalls.h"

namespace PointCloud {
namespace {

// The process's umask takes away from these bits when a file is created.
constexpr mode_t kReadAndWriteForAll = 0666;

[[noreturn]] void ThrowSystemError(int error, const char* action, const std::string& path) {
  throw std::system_error(error, std::generic_category(), action + (" \"" + path + '"'));
}

// Must directly follow the failed call, before anything else can change errno.
[[noreturn]] void ThrowLastSystemError(const char* action, const std::string& path) {
  ThrowSystemError(errno, action, path);
}

void WriteAndClose(const Folder& folder, const std::string& name, OutputFile::Mode mode,
                   std::span<const uint8_t> bytes) {
  OutputFile file(folder, name, mode);
  file.Write(bytes);
  // Closed here explicitly, because some file systems report a failed write only at the close, and
  // a destructor could not throw it.
  file.Close();
}

constexpr char kWorkDirectoryPrefix[] = "qostra-";

// What failed at a step of making the work directory, but for the trust in it.
const char* ActionOf(io::LiveFolder::Step step) {
  switch (step) {
    case io::LiveFolder::Step::Make: return "Cannot create the work directory";
    case io::LiveFolder::Step::Open: return "Cannot open the work directory";
    case io::LiveFolder::Step::Lock: return "Cannot lock the work directory";
    // The constructor of WorkDirectory words this case itself and does not ask for it here.
    case io::LiveFolder::Step::Trust: break;
  }
  return "Cannot use the work directory";
}

}  // namespace

// Tells the names of work files from others, for the sweep of old directories and for the making
// of a new one. Between the root name and the extension only octant digits may stand: "r07" with
// the extension passes, "r08" does not, and "r" alone with it passes as the root's chunk.
bool IsWorkFileName(std::string_view name) {
  if (name == kChunkDescriptionName || name == kChunkRootsName) return true;
  if (!name.starts_with(kRootName) || !name.ends_with(kChunkExtension)) return false;
  // The size of the array counts the terminating null, hence the 1 taken off here and below.
  name.remove_prefix(sizeof kRootName - 1);
  name.remove_suffix(sizeof kChunkExtension - 1);
  return std::ranges::all_of(name, [](char c) { return c >= DigitOf(0) && c < DigitOf(kOctantCount); });
}

// The descriptor is opened from m_path, as the argument has been moved from, so m_path must be
// declared before m_descriptor. O_DIRECTORY makes the opening fail for anything but a directory.
Folder::Folder(std::string path)
    : m_path(std::move(path)),
      m_descriptor(io::System().openat(AT_FDCWD, m_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0)) {
  if (!m_descriptor) ThrowLastSystemError("Cannot open the folder", m_path);
}

std::vector<std::string> Folder::Names() const {
  std::vector<std::string> names;
  if (const int error = io::ListNames(Handle(), names)) ThrowSystemError(error, "Cannot list the folder", m_path);
  return names;
}

// Fails when the name already exists, so a file can be written this way only once unless it is
// removed first.
void writeFile(const Folder& folder, const std::string& name, std::string_view text) {
  WriteAndClose(folder, name, OutputFile::Mode::New, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

// Makes the file if it is missing. It is opened and closed on each call, so no descriptor stays
// open between appends.
void appendToBinaryFile(const Folder& folder, const std::string& name, std::span<const uint8_t> bytes) {
  WriteAndClose(folder, name, OutputFile::Mode::Append, bytes);
}

std::string readTextFile(const Folder& folder, const std::string& name) {
  const auto content = readBinaryFile(folder, name);
  return {content->data, content->data + content->size};
}

std::shared_ptr<Buffer> readBinaryFile(const Folder& folder, const std::string& name) {
  const io::InputFile file(folder.Handle(), name, folder.PathOf(name));
  auto content = std::make_shared<Buffer>(file.Size());
  file.Read(0, content->Bytes());
  return content;
}

uint64_t readBinaryFile(const Folder& folder, const std::string& name, uint64_t offset, uint64_t size, void* target) {
  const io::InputFile file(folder.Handle(), name, folder.PathOf(name));
  // Tested first, as the unsigned subtraction below would wrap around for an offset beyond the
  // end. Of a file of 100 bytes, 20 asked for at offset 90 give 10; at offset 100 the result is 0
  // and the target stays untouched.
  if (offset >= file.Size()) return 0;
  const uint64_t count = std::min(size, file.Size() - offset);
  file.Read(offset, {static_cast<uint8_t*>(target), count});
  return count;
}

// A file that is already gone counts as removed. Other failures give false, with the reason left
// in errno.
bool Folder::Remove(const std::string& name) const noexcept {
  return io::System().unlinkat(Handle(), name.c_str(), 0) == 0 || errno == ENOENT;
}

WorkDirectory::WorkDirectory() {
  // The temporary folder is opened once, by the rule on links of any path, and all else is found relative to it,
  // whatever comes to its name meanwhile. One that the user may search and write but not read is used as it is,
  // without a sweep, which needs a listing.
  const std::string temporary = std::filesystem::temp_directory_path();
  io::ResolvedFolder resolved = io::ResolveFolder(temporary);
  // Tested before the descriptor, so that a refused link gets its own message and not that of a
  // system error.
  if (resolved.isThroughPlantedLink) {
    throw std::runtime_error("Cannot open the folder of temporary files \"" + temporary +
                             "\": it is reached through a link that another user made in a shared folder");
  }
  if (!resolved.descriptor) ThrowSystemError(resolved.error, "Cannot open the folder of temporary files", temporary);
  m_parent = std::move(resolved.descriptor);
  // Sweeps before this object's own directory exists, and goes on whatever comes of it.
  io::RemoveDeadFolders(m_parent.Get(), kWorkDirectoryPrefix, IsWorkFileName);
  io::LiveFolder::Step failed = io::LiveFolder::Step::Make;
  if (const int error = m_directory.Make(m_parent.Get(), kWorkDirectoryPrefix, IsWorkFileName, failed)) {
    const std::string made = temporary + '/' + m_directory.Name();
    if (failed == io::LiveFolder::Step::Trust) {
      throw std::runtime_error("Cannot use the work directory \"" + made +
                               "\": others may write into the folder of temporary files, and the directory made there "
                               "is not private and the user's, as where the file system forces modes or owners");
    }
    ThrowSystemError(error, ActionOf(failed), made);
  }
  // Whatever fails from here on, the directory goes with this, as it holds no more than its lock file.
  std::string path = (std::filesystem::path(temporary) / m_directory.Name()).string();
  // The Folder gets a descriptor of its own, so that it and m_directory can each close theirs.
  io::Descriptor files(io::System().duplicate(m_directory.Folder(), 0));
  if (!files) ThrowLastSystemError("Cannot open the work directory", path);
  m_folder.emplace(std::move(files), std::move(path));
}

// O_NOFOLLOW, so that a link at the name leads nowhere; O_EXCL, so that a new file is one that nobody had before.
OutputFile::OutputFile(const Folder& folder, const std::string& name, Mode mode) : m_path(folder.PathOf(name)) {
  // Append mode leaves out O_EXCL, so it accepts an existing file as well as a missing one, and
  // O_APPEND puts each write at the current end.
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (mode == Mode::Append ? O_APPEND : O_EXCL);
  m_descriptor.Reset(io::System().openat(folder.Handle(), name.c_str(), flags, kReadAndWriteForAll));
  if (!m_descriptor) Fail();
}

void OutputFile::Write(std::span<const uint8_t> bytes) {
  while (!bytes.empty()) {
    // The system may take fewer bytes than offered: if it takes 4 of 10, the next turn offers the
    // remaining 6. An interrupted call that wrote nothing is repeated.
    const ssize_t count = write(m_descriptor.Get(), bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) Fail();
    bytes = bytes.subspan(count);
  }
}

void OutputFile::Close() {
  // Ownership is given up before the close, so that the number is not closed again later, when it
  // may belong to another file. After EINTR Linux has already freed the descriptor, so the call is
  // neither repeated nor reported as a failure.
  if (close(m_descriptor.Release()) != 0 && errno != EINTR) Fail();
}

void OutputFile::Fail() const { ThrowLastSystemError("Cannot write", m_path); }

}  // namespace PointCloud
