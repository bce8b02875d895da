#pragma once

#include <sys/stat.h>

#include <string>

#include "io/Descriptor.h"

// The one place that decides, for a path that a job was given, which links it follows and which files in a folder it
// trusts. Every step is taken relative to a descriptor of the folder that the steps before reached, through the table
// of io::System(), so that what is judged is what is then used.
namespace io {

// The kernel's rule for following links, which some systems do not enforce: in a shared folder (Trust.h), only a link
// of the user's or of the folder's owner is followed, as another user's could lead anywhere, and only while it has one
// name, as another user may have given a link of the user's a second one. `link` is the status of the link itself,
// and `folder` a descriptor of the folder that holds it. Where the folder cannot be looked at, the link is taken for a
// planted one.
bool IsPlantedLink(const struct stat& link, int folder);

// A folder reached by a path.
struct ResolvedFolder {
  // Or none, with the cause in `error`. Opened for reading, or only to be searched where the user may not read it:
  // its files can still be opened, made, moved and removed by name, as the kernel would let a path through it.
  Descriptor descriptor;
  int error = 0;
  bool isThroughPlantedLink = false;  // Why it was not opened, with EACCES in `error`.
  std::string path;                   // Absolute and without links; empty for the root.
};

// Walks `path` to its folder one name at a time, following each link on the way as the kernel would, to at most 40,
// but never a planted one. A relative path starts at the current folder.
ResolvedFolder ResolveFolder(const std::string& path);
// Follows the link `name` in `folder`, whose path is `folderPath`, in the same way, and each link that it leads to:
// gives the folder that holds what they lead to, and puts its name there, which is not a link, into `name`. That may
// be a name that is not there, or "." for a folder.
ResolvedFolder ResolveLink(int folder, const std::string& folderPath, std::string& name);

// Why an entry is not to be used.
enum class Refusal {
  None,
  PlantedLink,        // a link that another user made in a shared folder, or gave a second name
  NotAFile,           // not a regular file; in a shared folder, where a file is wanted, a link neither
  MadeByAnotherUser,  // in a shared folder, by neither the user nor the folder's owner
  HasOtherNames,      // in a shared folder, a file with more than one name, which another user may have given it
};

// What an entry is to be: a file that is opened by its name, or the name at the end of a path, which may also be a
// link that the path then follows.
enum class Expected { File, FileOrLink };

// An entry of a folder, as it was when it was judged.
struct JudgedEntry {
  // Opened with O_PATH and without following a link: it names the entry and opens nothing. None where there is no
  // such entry (ENOENT in `error`) or it cannot be looked at (the cause in `error`).
  Descriptor descriptor;
  struct stat status {};
  int error = 0;
  Refusal refusal = Refusal::None;
};

// Judges `name` in `folder` before anything opens it. In a shared folder, which others may write into, only what the
// user or the folder's owner made is trusted, and a file only while it has one name; elsewhere nothing is refused, as
// whoever may write there could replace the file anyway.
JudgedEntry JudgeEntry(int folder, const std::string& name, Expected expected);

}  // namespace io
