/*
 * Reads a folder by letting getdents fill a buffer and stepping through its records. ListNames
 * copies the names out, as a pointer from Next holds only until a later call refills the buffer or
 * the object goes.
 */
#include "io/Listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "io/Syscalls.h"

namespace io {

FolderEntries::FolderEntries(int folder, Description description) noexcept {
  if (description == Description::Given) {
    // m_own stays empty, so the caller's descriptor is not closed with this object.
    m_folder = folder;
    if (m_folder < 0) m_error = EBADF;
    Rewind();
    return;
  }
  m_own.Reset(System().openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  if (!m_own) m_error = errno;
  m_folder = m_own.Get();
}

FolderEntries::~FolderEntries() = default;

const char* FolderEntries::Next() noexcept {
  // An error ends the listing until Rewind clears it.
  if (m_folder < 0 || m_error != 0) return nullptr;
  for (;;) {
    if (m_next == m_size) {
      const ssize_t size = System().getdents(m_folder, m_buffer, sizeof m_buffer);
      if (size <= 0) {
        m_error = size < 0 ? errno : 0;
        m_size = m_next = 0;
        return nullptr;
      }
      m_size = size;
      m_next = 0;
    }
    const auto* const entry = reinterpret_cast<const dirent64*>(m_buffer + m_next);
    // Records differ in length, so each gives the way to the next; stepping on before the name is
    // tested lets the loop pass "." and "..".
    m_next += entry->d_reclen;
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") return entry->d_name;
  }
}

void FolderEntries::Rewind() noexcept {
  // Keeps the error of a failed opening, which a seek would replace.
  if (m_folder < 0) return;
  m_error = System().lseek(m_folder, 0, SEEK_SET) < 0 ? errno : 0;
  m_size = m_next = 0;
}

int ListNames(int folder, std::vector<std::string>& names) {
  names.clear();
  FolderEntries entries(folder);
  while (const char* name = entries.Next()) names.emplace_back(name);
  if (entries.Error() != 0) names.clear();
  return entries.Error();
}

}  // namespace io
