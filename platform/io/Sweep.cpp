#include "io/Sweep.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "io/JobNames.h"
#include "io/Listing.h"
#include "io/Syscalls.h"
#include "io/Trust.h"

namespace io {
namespace {

constexpr int kAttempts = 100;
constexpr int kOpenFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// Of a file that has been looked at, by its link in /proc. Without O_NONBLOCK, opening a named pipe would wait for a
// writer.
constexpr int kOpenToLock = O_RDWR | O_NONBLOCK | O_CLOEXEC;
constexpr int kMakeToLock = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
constexpr mode_t kPrivateFolder = S_IRWXU;
constexpr mode_t kPrivateFile = S_IRUSR | S_IWUSR;

enum class Lock { Taken, Held, Unavailable };

// Without waiting. A lock that another holds is Held; Unavailable leaves the cause in errno.
Lock TryLock(int descriptor, off_t start, off_t length) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  if (System().lock(descriptor, F_OFD_SETLK, &range) == 0) return Lock::Taken;
  return errno == EAGAIN || errno == EACCES ? Lock::Held : Lock::Unavailable;
}

// Where others may write into the folder, sticky or not, only the user's own may be taken for a run's: a rule of its
// own, stricter than that of a shared folder (Trust.h), as what a sweep takes for a run's it removes.
bool IsTrusted(const struct stat& entry, bool othersMayWrite) { return !othersMayWrite || IsMadeByUser(entry); }

bool IsRunsFolder(const struct stat& folder, bool othersMayWrite) {
  return S_ISDIR(folder.st_mode) && IsTrusted(folder, othersMayWrite) &&
         (!othersMayWrite || (folder.st_mode & 077) == 0);
}

bool IsRunsFile(const struct stat& file, bool othersMayWrite) {
  return S_ISREG(file.st_mode) && IsTrusted(file, othersMayWrite);
}

// Nothing else can tell a run's file that is to be locked: one with another name, or one that others may read where
// they may reach it, may be the host's, who holds locks on it. A run makes its own private.
bool MayBeOpenedToLock(const struct stat& file, bool othersMayWrite, bool isReachedByOthers) {
  return IsRunsFile(file, othersMayWrite) && file.st_nlink == 1 && (!isReachedByOthers || (file.st_mode & 077) == 0);
}

// A descriptor that names `name` in the folder and can take no lock, so that closing it drops none of this process's,
// of a file that may be opened to take its lock; else none, with the cause in errno.
Descriptor LookToLock(int folder, const char* name, bool othersMayWrite, bool isReachedByOthers, struct stat& status) {
  Descriptor named(System().openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
  if (!named || System().fstat(named.Get(), &status) != 0) return {};
  if (!MayBeOpenedToLock(status, othersMayWrite, isReachedByOthers)) return errno = EPERM, Descriptor();
  return named;
}

// Opens the very file that `named` names to take its lock, whatever has come to its name since it was looked at: by
// the descriptor's link in /proc, where that is mounted. Else none.
Descriptor OpenToLock(const Descriptor& named, const struct stat& looked) {
  char path[32] = "/proc/self/fd/";
  const size_t prefix = std::strlen(path);
  *std::to_chars(path + prefix, path + sizeof path - 1, named.Get()).ptr = '\0';
  Descriptor file(System().openat(AT_FDCWD, path, kOpenToLock, 0));
  struct stat opened {};
  if (!file || System().fstat(file.Get(), &opened) != 0 || !IsSame(opened, looked)) return {};
  return file;
}

// Gives false, with the cause in errno, where the folder cannot be judged.
bool LearnIfOthersMayWrite(int folder, bool& othersMayWrite) {
  struct stat status {};
  if (System().fstat(folder, &status) != 0) return false;
  othersMayWrite = IsWritableByOthers(status);
  return true;
}

// Whether `name` in the folder is the file or folder of that status, as it was when it was opened.
bool IsStill(int folder, const char* name, const struct stat& opened) {
  struct stat named {};
  return System().fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSame(named, opened);
}

// Only an empty folder can be removed by its name, and only the one that was opened.
void RemoveFolderByName(int parent, const std::string& name, const struct stat& opened) {
  if (IsStill(parent, name.c_str(), opened)) System().unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

// Whether the folder holds nothing but regular files that may be taken for a run's: work files and its lock file.
bool HoldsOnlyRunsFiles(int folder, bool othersMayWrite, IsWorkFile isWorkFile) {
  FolderEntries entries(folder, FolderEntries::Description::Given);
  while (const char* name = entries.Next()) {
    struct stat status {};
    if ((std::strcmp(name, kRunLockName) != 0 && !(isWorkFile && isWorkFile(name))) ||
        System().fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || !IsRunsFile(status, othersMayWrite)) {
      return false;
    }
  }
  return entries.Error() == 0;
}

// Gives the number removed, or -1 where the folder could not be read.
int RemoveWorkFiles(int folder, IsWorkFile isWorkFile) {
  FolderEntries entries(folder, FolderEntries::Description::Given);
  int removed = 0;
  while (const char* name = entries.Next()) {
    // Without AT_REMOVEDIR, unlinkat removes no folder, whatever came to the name since the look.
    if (isWorkFile && isWorkFile(name) && System().unlinkat(folder, name, 0) == 0) ++removed;
  }
  return entries.Error() == 0 ? removed : -1;
}

// Removes the work files of `folder`, the folder `name` in `parent` that only this reads, then its lock file, whose
// lock `lock` holds, and the folder unless it holds anything else. It opens no descriptor, so that a run that has none
// left still removes its own. The listing is read again for entries that a removal hid, as some network file systems
// do; these also keep a removed file that is open under another name, so the lock is given up before the folder goes.
void RemoveRunsFolder(int parent, const std::string& name, int folder, Descriptor& lock, bool othersMayWrite,
                      IsWorkFile isWorkFile) {
  struct stat opened {};
  if (System().fstat(folder, &opened) != 0 || !IsRunsFolder(opened, othersMayWrite)) return;
  for (int removed = 1; removed > 0;) {
    if (!HoldsOnlyRunsFiles(folder, othersMayWrite, isWorkFile)) return;
    removed = RemoveWorkFiles(folder, isWorkFile);
    if (removed < 0) return;
  }
  System().unlinkat(folder, kRunLockName, 0);
  lock.Reset();
  RemoveFolderByName(parent, name, opened);
}

void RemoveFolderIfDead(int parent, const std::string& name, bool othersMayWrite, IsWorkFile isWorkFile) {
  const Descriptor folder(System().openat(parent, name.c_str(), kOpenFolder, 0));
  struct stat status {};
  if (!folder || System().fstat(folder.Get(), &status) != 0 || !IsRunsFolder(status, othersMayWrite)) return;
  struct stat lockStatus {};
  // In a folder that is private where others may write into its own.
  const Descriptor named = LookToLock(folder.Get(), kRunLockName, othersMayWrite, false, lockStatus);
  if (!named) {
    // Left by a run killed just after its lock file was removed, or one that is being made now, which then makes
    // another.
    if (errno == ENOENT) RemoveFolderByName(parent, name, status);
    return;
  }
  Descriptor lock = OpenToLock(named, lockStatus);
  if (!lock || TryLock(lock.Get(), 0, 0) != Lock::Taken) return;
  RemoveRunsFolder(parent, name, folder.Get(), lock, othersMayWrite, isWorkFile);
}

// The files of this process's live runs, which a sweep here must not open, and the lock under which they are made,
// given up and swept.
std::mutex g_liveFilesLock;
// One for each run at a time. Room is made before a file is, so that giving one up allocates nothing and cannot fail.
std::vector<FileId> g_liveFiles;

bool IsLiveHere(const struct stat& file) {
  return std::ranges::any_of(g_liveFiles, [&](const FileId& live) { return IsSame(live, file); });
}

// Gives false where there is no memory for one more.
bool HasRoomForOneMore() noexcept {
  try {
    g_liveFiles.reserve(g_liveFiles.size() + 1);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void RemoveRunsFile(int folder, const std::string& name, bool othersMayWrite) {
  struct stat status {};
  if (System().fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && IsRunsFile(status, othersMayWrite)) {
    System().unlinkat(folder, name.c_str(), 0);
  }
}

void RemoveFileIfDead(int folder, const std::string& name, bool othersMayWrite,
                      std::initializer_list<std::string_view> companions) {
  const std::lock_guard hold(g_liveFilesLock);
  struct stat opened {};
  const Descriptor named = LookToLock(folder, name.c_str(), othersMayWrite, othersMayWrite, opened);
  if (!named || IsLiveHere(opened)) return;
  const Descriptor file = OpenToLock(named, opened);
  if (!file || TryLock(file.Get(), kRunLockByte, 1) != Lock::Taken) return;
  for (const std::string_view companion : companions) {
    RemoveRunsFile(folder, name + std::string(companion), othersMayWrite);
  }
  if (IsStill(folder, name.c_str(), opened)) System().unlinkat(folder, name.c_str(), 0);
}

// The process's umask, which the kernel shows in /proc; where it does not, all that the umask may take. Asking the
// system for it would set it meanwhile, for every thread of the host.
mode_t CreationMask() {
  constexpr mode_t kAll = 077;
  const Descriptor status(System().openat(AT_FDCWD, "/proc/self/status", O_RDONLY | O_CLOEXEC, 0));
  char text[1024];
  const ssize_t size = status ? read(status.Get(), text, sizeof text) : -1;
  if (size <= 0) return kAll;
  const std::string_view lines(text, size);
  constexpr std::string_view kField = "\nUmask:\t";
  const size_t at = lines.find(kField);
  mode_t mask = kAll;
  if (at == std::string_view::npos ||
      std::from_chars(lines.data() + at + kField.size(), lines.data() + lines.size(), mask, 8).ec != std::errc()) {
    return kAll;
  }
  return mask & 0777;
}

}  // namespace

int LiveFolder::Make(int parent, const std::string& prefix, IsWorkFile isWorkFile, Step& failed) {
  Remove();
  failed = Step::Make;
  if (!LearnIfOthersMayWrite(parent, m_othersMayWrite)) return errno;
  m_parent = parent;
  m_isWorkFile = isWorkFile;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    m_name = JobName(prefix);
    const std::string& name = m_name;
    failed = Step::Make;
    if (System().mkdirat(parent, name.c_str(), kPrivateFolder) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    // From here on, whatever fails removes what was made. Another run's sweep may remove the folder while it has no
    // lock file, and the lock file until it is locked; either is seen, and another made.
    failed = Step::Open;
    Descriptor folder(System().openat(parent, name.c_str(), kOpenFolder, 0));
    struct stat status {};
    if (!folder) {
      if (errno == ENOENT) continue;
      const int error = errno;
      System().unlinkat(parent, name.c_str(), AT_REMOVEDIR);
      return error;
    }
    const int judged = System().fstat(folder.Get(), &status) != 0 ? errno
                       : IsRunsFolder(status, m_othersMayWrite)   ? 0
                                                                  : EPERM;
    if (judged != 0) {
      if (judged == EPERM) failed = Step::Trust;
      // Should another user have put his own at the name, an empty folder of his is the most that this removes.
      System().unlinkat(parent, name.c_str(), AT_REMOVEDIR);
      return judged;
    }
    Descriptor lock(System().openat(folder.Get(), kRunLockName, kMakeToLock, kPrivateFile));
    if (!lock) {
      if (errno == ENOENT) continue;
      const int error = errno;
      RemoveFolderByName(parent, name, status);
      return error;
    }
    failed = Step::Lock;
    struct stat lockStatus {};
    const Lock taken = TryLock(lock.Get(), 0, 0);
    if (taken == Lock::Unavailable || (taken == Lock::Taken && System().fstat(lock.Get(), &lockStatus) != 0)) {
      const int error = errno;
      System().unlinkat(folder.Get(), kRunLockName, 0);
      lock.Reset();
      RemoveFolderByName(parent, name, status);
      return error;
    }
    // Held by a sweep that took it before this run did, or given up by one that has removed it: the sweep removes it.
    if (taken == Lock::Held || lockStatus.st_nlink == 0) continue;
    m_folder = std::move(folder);
    m_lock = std::move(lock);
    return 0;
  }
  return EEXIST;
}

void LiveFolder::Remove() noexcept {
  if (m_folder) RemoveRunsFolder(m_parent, m_name, m_folder.Get(), m_lock, m_othersMayWrite, m_isWorkFile);
  m_lock.Reset();
  m_folder.Reset();
}

int LiveFile::Make(int folder, const std::string& prefix) {
  Release();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string name = JobName(prefix);
    const std::lock_guard hold(g_liveFilesLock);
    if (!HasRoomForOneMore()) return ENOMEM;
    Descriptor file(System().openat(folder, name.c_str(), kMakeToLock, kPrivateFile));
    if (!file) {
      if (errno == EEXIST) continue;
      return errno;
    }
    struct stat status {};
    const Lock taken =
        System().fstat(file.Get(), &status) == 0 ? TryLock(file.Get(), kRunLockByte, 1) : Lock::Unavailable;
    if (taken == Lock::Unavailable || (taken == Lock::Taken && System().fstat(file.Get(), &status) != 0)) {
      const int error = errno;
      System().unlinkat(folder, name.c_str(), 0);
      return error;
    }
    // Taken first by the sweep of another run, which removes it too, or given up by one that has removed it.
    if (taken == Lock::Held && IsStill(folder, name.c_str(), status)) System().unlinkat(folder, name.c_str(), 0);
    if (taken == Lock::Held || status.st_nlink == 0) continue;
    m_folder = folder;
    m_lock = std::move(file);
    m_isMade = true;
    m_name = std::move(name);
    m_id = status;
    g_liveFiles.push_back(m_id);
    return 0;
  }
  return EEXIST;
}

int LiveFile::PrepareToMove(mode_t mode) {
  if (!m_lock) return EBADF;
  if (System().fchmod(m_lock.Get(), mode & ~CreationMask()) != 0) return errno;
  m_lock.Reset();
  return 0;
}

void LiveFile::Release() noexcept {
  if (!m_isMade) return;
  const std::lock_guard hold(g_liveFilesLock);
  const auto live = std::ranges::find_if(g_liveFiles, [&](const FileId& file) { return IsSame(file, m_id); });
  if (live != g_liveFiles.end()) {
    *live = g_liveFiles.back();
    g_liveFiles.pop_back();
  }
  m_lock.Reset();
  m_isMade = false;
}

void LiveFile::Remove(std::initializer_list<std::string_view> companions) noexcept {
  if (!m_isMade) return;
  char name[NAME_MAX + 1];
  for (const std::string_view companion : companions) {
    if (m_name.size() + companion.size() >= sizeof name) continue;
    std::memcpy(std::copy(m_name.begin(), m_name.end(), name), companion.data(), companion.size());
    name[m_name.size() + companion.size()] = '\0';
    System().unlinkat(m_folder, name, 0);
  }
  struct stat named {};
  if (System().fstatat(m_folder, m_name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && IsSame(named, m_id)) {
    System().unlinkat(m_folder, m_name.c_str(), 0);
  }
  Release();
}

void RemoveDeadFolders(int folder, const std::string& prefix, IsWorkFile isWorkFile) {
  bool othersMayWrite = true;
  if (!LearnIfOthersMayWrite(folder, othersMayWrite)) return;
  FolderEntries entries(folder);
  while (const char* name = entries.Next()) {
    if (IsJobName(name, prefix, {""})) RemoveFolderIfDead(folder, name, othersMayWrite, isWorkFile);
  }
}

void RemoveDeadFiles(int folder, const std::string& prefix, std::initializer_list<std::string_view> companions) {
  bool othersMayWrite = true;
  if (!LearnIfOthersMayWrite(folder, othersMayWrite)) return;
  FolderEntries entries(folder);
  while (const char* name = entries.Next()) {
    if (IsJobName(name, prefix, {""})) RemoveFileIfDead(folder, name, othersMayWrite, companions);
  }
  if (entries.Error() != 0) return;
  // A companion whose file has gone, as when its run was killed while it removed them.
  entries.Rewind();
  while (const char* name = entries.Next()) {
    for (const std::string_view companion : companions) {
      if (!IsJobName(name, prefix, {companion})) continue;
      const std::string file(name, std::strlen(name) - companion.size());
      struct stat status {};
      if (System().fstatat(folder, file.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT) {
        RemoveRunsFile(folder, name, othersMayWrite);
      }
    }
  }
}

}  // namespace io
