/*
 * Checks how folders, links and directory entries are resolved and judged, on real files in a
 * ScratchFolder. Rows for paths expect either a resolved path with an open descriptor, or an errno
 * value with no descriptor. Rows for entries expect a refusal that depends on the folder's mode
 * and owner and on the entry's owner, kind and number of names; they need the right to give files
 * away and are skipped without it. The last test replaces fstat through ScopedSyscalls, so that
 * the folder cannot be looked at.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <variant>

#include "io/Resolve.h"
#include "io/Syscalls.h"
#include "support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using io::Expected;
using io::Refusal;

// A user id to give entries to, so that they belong to someone other than the user who runs the
// test.
constexpr uid_t kOther = 65534;

// As the kernel resolves a path: the path kept is that of the folder opened.
TEST(ResolvedFolder, FollowsLinksAndDotsAsTheKernelDoes) {
  const ScratchFolder scratch;
  // The expected paths are compared as text, so the root must itself be free of links: a temporary
  // folder reached through a link would make each comparison fail.
  const std::string root = fs::canonical(scratch.Path(""));
  fs::create_directories(root + "/a/b");
  fs::create_symlink("a/b", root + "/relative");
  fs::create_symlink(root + "/a", root + "/absolute");
  fs::create_symlink("loop", root + "/loop");
  std::ofstream(root + "/file") << "";
  // The current folder belongs to the whole process. It is changed for the relative rows and set
  // back at the end, before the scratch folder goes.
  const fs::path current = fs::current_path();
  fs::current_path(root + "/a");
  // A row holds a path or an errno value. In the first, "relative" leads to a/b, ".." then goes up
  // from there to a, and "b/." comes back to a/b; dropping "relative/.." as text would give
  // root/b, which does not exist. The root folder is expected as an empty path, so that a slash
  // and a name can follow it.
  const std::pair<std::string, std::variant<std::string, int>> cases[] = {
      {root + "/relative/..//b/.", root + "/a/b"},
      {root + "/absolute/b/../../relative", root + "/a/b"},
      {"b/..", root + "/a"},
      {"../relative", root + "/a/b"},
      {".", root + "/a"},
      {"/..", ""},
      {root + "/loop", ELOOP},
      {root + "/file", ENOTDIR},
      {root + "/gone/a", ENOENT},
  };
  for (const auto& [path, expected] : cases) {
    const io::ResolvedFolder folder = io::ResolveFolder(path);
    if (const auto* error = std::get_if<int>(&expected)) {
      EXPECT_FALSE(folder.descriptor) << path;
      EXPECT_EQ(folder.error, *error) << path;
    } else {
      EXPECT_TRUE(folder.descriptor) << path;
      EXPECT_EQ(folder.path, std::get<std::string>(expected)) << path;
    }
  }
  fs::current_path(current);
}

// What a link at a file's own name leads to: its folder as above and its name there, which is not a link.
TEST(ResolvedFolder, FollowsALinkAtAFilesNameToWhatItLeadsTo) {
  const ScratchFolder scratch;
  const std::string root = fs::canonical(scratch.Path(""));
  fs::create_directories(root + "/a/b");
  std::ofstream(root + "/file") << "";
  fs::create_symlink("a/../file", root + "/relative");
  fs::create_symlink("relative", root + "/chain");
  fs::create_symlink(root + "/a/b/../../file", root + "/absolute");
  fs::create_symlink("a/b/", root + "/folder");
  fs::create_symlink("a/gone", root + "/dangling");
  fs::create_symlink("file/x", root + "/throughFile");
  fs::create_symlink("loop", root + "/loop");
  // Of 41 links in a row, the kernel follows the last 40 only.
  for (int link = 0; link <= 40; ++link) {
    // Makes l0 to l40, each leading to the next, and l40 to the file. From l1 there are 40 links
    // to follow and it resolves; from l0 there are 41 and it gives ELOOP.
    fs::create_symlink(link == 40 ? "file" : "l" + std::to_string(link + 1), root + "/l" + std::to_string(link));
  }
  const io::Descriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  ASSERT_TRUE(folder);
  // The pair is the folder and the name in it. A link that ends in a slash leads to a folder,
  // which is given as itself with the name ".". A missing last name is no error, as "dangling"
  // shows, but a file in the middle of the path is.
  const std::pair<std::string, std::variant<std::pair<std::string, std::string>, int>> cases[] = {
      {"file", std::pair(root, "file")},
      {"relative", std::pair(root, "file")},
      {"chain", std::pair(root, "file")},
      {"absolute", std::pair(root, "file")},
      {"folder", std::pair(root + "/a/b", ".")},
      {"dangling", std::pair(root + "/a", "gone")},
      {"l1", std::pair(root, "file")},
      {"l0", ELOOP},
      {"loop", ELOOP},
      {"throughFile", ENOTDIR},
  };
  for (const auto& [link, expected] : cases) {
    // ResolveLink takes the link's name here and replaces it with the name that the link leads to,
    // so it needs a variable of its own for each row.
    std::string name = link;
    const io::ResolvedFolder resolved = io::ResolveLink(folder.Get(), root, name);
    if (const auto* error = std::get_if<int>(&expected)) {
      EXPECT_FALSE(resolved.descriptor) << link;
      EXPECT_EQ(resolved.error, *error) << link;
    } else {
      EXPECT_TRUE(resolved.descriptor) << link;
      EXPECT_EQ(std::pair(resolved.path, name), std::get<0>(expected)) << link;
    }
  }
}

// The order matters: the value is the index into kModes below.
enum class Holder { Sticky, StickyForGroup, OpenButNotSticky, StickyOfAnother };

// One row: the entry to judge in a folder of the given kind, whether a link is acceptable to the
// caller, and the refusal that must come back.
struct EntryCase {
  Holder holder;
  std::string entry;
  Expected expected;
  Refusal refusal;
};

// Entries made by the user, by another user, and by the user with a second name, in folders that others may or may
// not write into and in one that the other user owns. A link is judged as a link, and is no file.
TEST(JudgedEntry, InASharedFolderIsTrustedOnlyAsTheUsersOrTheFolderOwnersWithOneName) {
  const EntryCase cases[] = {
      {Holder::Sticky, "own", Expected::File, Refusal::None},
      {Holder::Sticky, "others", Expected::File, Refusal::MadeByAnotherUser},
      {Holder::Sticky, "twoNames", Expected::File, Refusal::HasOtherNames},
      {Holder::Sticky, "folder", Expected::File, Refusal::NotAFile},
      {Holder::Sticky, "ownLink", Expected::File, Refusal::NotAFile},
      {Holder::Sticky, "ownLink", Expected::FileOrLink, Refusal::None},
      {Holder::Sticky, "othersLink", Expected::FileOrLink, Refusal::PlantedLink},
      {Holder::Sticky, "othersLink", Expected::File, Refusal::PlantedLink},
      {Holder::Sticky, "ownLinkTwoNames", Expected::FileOrLink, Refusal::PlantedLink},
      {Holder::StickyForGroup, "others", Expected::File, Refusal::MadeByAnotherUser},
      {Holder::StickyForGroup, "twoNames", Expected::File, Refusal::HasOtherNames},
      {Holder::StickyForGroup, "othersLink", Expected::FileOrLink, Refusal::PlantedLink},
      {Holder::OpenButNotSticky, "others", Expected::File, Refusal::None},
      {Holder::OpenButNotSticky, "twoNames", Expected::File, Refusal::None},
      {Holder::OpenButNotSticky, "folder", Expected::File, Refusal::None},
      {Holder::OpenButNotSticky, "othersLink", Expected::FileOrLink, Refusal::None},
      {Holder::OpenButNotSticky, "ownLinkTwoNames", Expected::FileOrLink, Refusal::None},
      {Holder::StickyOfAnother, "others", Expected::File, Refusal::None},
      {Holder::StickyOfAnother, "othersLink", Expected::FileOrLink, Refusal::None},
      {Holder::StickyOfAnother, "own", Expected::File, Refusal::None},
      {Holder::StickyOfAnother, "twoNames", Expected::File, Refusal::HasOtherNames},
  };
  for (const EntryCase& entryCase : cases) {
    // Each row builds its folder anew, since the owner and the mode that one row sets would change
    // the next.
    const ScratchFolder scratch;
    const std::string folder = scratch.Path("folder");
    fs::create_directory(folder);
    const auto at = [&](const char* name) { return folder + '/' + name; };
    for (const char* file : {"own", "others", "twoNames"}) std::ofstream(at(file)) << "bytes";
    fs::create_hard_link(at("twoNames"), at("twoNamesToo"));
    fs::create_directory(at("folder"));
    fs::create_symlink("own", at("ownLink"));
    fs::create_symlink("own", at("othersLink"));
    fs::create_symlink("own", at("ownLinkTwoNames"));
    // With flags of 0, linkat gives the link itself a second name and does not follow it to "own".
    ASSERT_EQ(linkat(AT_FDCWD, at("ownLinkTwoNames").c_str(), AT_FDCWD, at("ownLinkToo").c_str(), 0), 0);
    const bool isAnothers = entryCase.holder == Holder::StickyOfAnother;
    // lchown changes the owner of a link and not of what it leads to. The folder is given away
    // only for StickyOfAnother.
    if (lchown(at("others").c_str(), kOther, kOther) != 0 || lchown(at("othersLink").c_str(), kOther, kOther) != 0 ||
        (isAnothers && chown(folder.c_str(), kOther, kOther) != 0)) {
      GTEST_SKIP() << "Only a privileged user can give a file away";
    }
    // Set by chmod, which the umask does not touch, and last, after the entries are in place.
    // StickyOfAnother has the same mode as Sticky and differs by owner alone.
    constexpr mode_t kModes[] = {S_ISVTX | 0777, S_ISVTX | 0770, 0777, S_ISVTX | 0777};
    ASSERT_EQ(chmod(folder.c_str(), kModes[static_cast<int>(entryCase.holder)]), 0);
    const io::Descriptor descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const io::JudgedEntry judged = io::JudgeEntry(descriptor.Get(), entryCase.entry, entryCase.expected);
    // The row number is the distance from the start of the array, which works because the loop
    // takes its rows by reference.
    const int row = &entryCase - cases;
    // A refused entry still comes with a descriptor and without an error, so a caller has to look
    // at the refusal as well.
    EXPECT_EQ(judged.error, 0) << row;
    EXPECT_TRUE(judged.descriptor) << row;
    EXPECT_EQ(judged.refusal, entryCase.refusal) << row;
  }
}

// A missing entry is told apart from a refused one: it has no descriptor, and the error says why.
TEST(JudgedEntry, OfANameThatIsNotThereIsNone) {
  const ScratchFolder scratch;
  const io::Descriptor folder(open(scratch.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const io::JudgedEntry judged = io::JudgeEntry(folder.Get(), "gone", Expected::File);
  EXPECT_FALSE(judged.descriptor);
  EXPECT_EQ(judged.error, ENOENT);
}

// Where nothing can be known of the folder, none of its links is followed and none of its entries trusted.
TEST(PlantedLink, IsAnyLinkInAFolderThatCannotBeLookedAt) {
  const ScratchFolder scratch;
  const std::string root = fs::canonical(scratch.Path(""));
  fs::create_directory(root + "/a");
  fs::create_symlink("a", root + "/link");
  const io::Descriptor folder(open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat link {};
  // Taken with lstat, so that the status is that of the link and not of the folder it leads to.
  ASSERT_EQ(lstat((root + "/link").c_str(), &link), 0);
  // With the real calls the same link is followed. This shows that the results further down come
  // from the failing fstat alone.
  EXPECT_FALSE(io::IsPlantedLink(link, folder.Get()));
  EXPECT_TRUE(io::ResolveFolder(root + "/link").descriptor);

  // From here to the end of the test fstat fails with EIO, while opening and reading links still
  // work.
  const io::ScopedSyscalls failing([](io::Syscalls& calls) {
    calls.fstat = [](int, struct stat*) {
      errno = EIO;
      return -1;
    };
  });
  EXPECT_TRUE(io::IsPlantedLink(link, folder.Get()));
  const io::ResolvedFolder resolved = io::ResolveFolder(root + "/link");
  EXPECT_FALSE(resolved.descriptor);
  EXPECT_EQ(resolved.error, EIO);
  EXPECT_EQ(io::JudgeEntry(folder.Get(), "link", Expected::FileOrLink).error, EIO);
}

}  // namespace
