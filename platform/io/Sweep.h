#pragma once

#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>

#include "io/Descriptor.h"
#include "io/FileId.h"

// What a run makes in a folder that others share, the lock that shows it lives, and the sweep of what dead runs left.
// The lock is an open-file-description lock on a file of the run's, taken without waiting: any process that reaches
// the file sees it (in any PID namespace, on any machine whose file system keeps byte-range locks), and no other
// descriptor's close drops it. Where none can be taken, a run fails to start and a sweep leaves the entry.
namespace io {

// Whether a name in a run's folder is one of the work files that the run writes there. Given by the code that writes
// them, so that the sweep knows nothing of what they hold.
using IsWorkFile = bool (*)(std::string_view name);

// The file of a run's folder that the run locks whole.
inline constexpr char kRunLockName[] = "run.lock";
// The byte that a run locks of a file of its own that SQLite opens: SQLite's locks lie from 0x40000000 to 0x400001FF,
// and locks of disjoint ranges do not meet.
inline constexpr off_t kRunLockByte = 0x50000000;

// A folder that a run makes under a job name of `prefix` (JobNames.h) in `parent`, held by the lock of its
// kRunLockName until it is removed. Where others may write into `parent` it must be private and the user's, as another
// user could have put his own at the name; elsewhere (as where the file system keeps no modes or owners) it is taken.
class LiveFolder {
 public:
  // Trust: others may write into `parent`, and what was opened at the name is not private and the user's.
  enum class Step { Make, Open, Lock, Trust };

  LiveFolder() = default;
  // Removes it, as Remove does.
  ~LiveFolder() { Remove(); }
  LiveFolder(const LiveFolder&) = delete;
  LiveFolder& operator=(const LiveFolder&) = delete;

  // Gives 0, or the error with the step that failed in `failed`; whatever step fails, nothing made is left. `parent`
  // must outlive it.
  int Make(int parent, const std::string& prefix, IsWorkFile isWorkFile, Step& failed);
  // After a failure, the name that was tried last.
  const std::string& Name() const { return m_name; }
  int Folder() const { return m_folder.Get(); }

  // Removes the work files that it holds, its lock file and the folder, relative to the descriptors taken when it was
  // made, and only when it holds nothing else; then gives up the lock.
  void Remove() noexcept;

 private:
  int m_parent = -1;
  std::string m_name;
  Descriptor m_folder;
  Descriptor m_lock;
  IsWorkFile m_isWorkFile = nullptr;
  bool m_othersMayWrite = true;
};

// A file that a run makes exclusively and private to the user under a job name of `prefix` in `folder`, held by the
// lock of kRunLockByte until it is released. No sweep in this process opens it: closing any descriptor of a file drops
// every fcntl lock that the process holds on it, SQLite's too.
class LiveFile {
 public:
  LiveFile() = default;
  ~LiveFile() { Release(); }
  LiveFile(const LiveFile&) = delete;
  LiveFile& operator=(const LiveFile&) = delete;

  // Gives 0 or the error. `folder` must outlive it.
  int Make(int folder, const std::string& prefix);
  const std::string& Name() const { return m_name; }
  explicit operator bool() const { return m_isMade; }

  // Before the file takes another name: gives it the mode that a file made now with `mode` would have, and gives up
  // the lock, by closing the file while the name is still the run's, so that no descriptor of it is closed once
  // others may open it by its new name. Sweeps in this process pass it over until it is released. Gives 0 or the
  // error.
  int PrepareToMove(mode_t mode);
  // Gives up the lock, by closing the file, where it is still held: so only once nothing else of this process has it
  // open.
  void Release() noexcept;
  // Removes the file by its name, with what is at its name and each of `companions`, and then gives up the lock.
  void Remove(std::initializer_list<std::string_view> companions) noexcept;

 private:
  int m_folder = -1;
  Descriptor m_lock;
  bool m_isMade = false;
  std::string m_name;
  FileId m_id;
};

// Removes the folders of dead runs named as jobs of `prefix` in `folder`. Each is opened without following a link, and
// its lock file as RemoveDeadFiles opens a file; once that lock is taken, its work files, its lock file and the folder
// go, relative to its descriptor, unless it holds anything else. One without a lock file goes only when empty. Where
// others may write into `folder`, a folder must be private and its files the user's. A folder that cannot be listed is
// left.
void RemoveDeadFolders(int folder, const std::string& prefix, IsWorkFile isWorkFile);

// Removes the files of dead runs named as jobs of `prefix` in `folder`, each with its companions (its name and one of
// `companions`): a file once its lock is taken, a companion once its file has gone or is locked. Only regular files
// go, and where others may write into `folder` only the user's. Closing a descriptor that can lock drops this process's
// locks on the file, as on a host's database that another gave a run's name too, so a file is looked at first through
// one that cannot, and opened only where it may be a run's: with one name, and private where others may write into
// `folder`. A folder that cannot be listed is left.
void RemoveDeadFiles(int folder, const std::string& prefix, std::initializer_list<std::string_view> companions);

}  // namespace io
