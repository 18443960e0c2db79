/*
 * Tests SaveFileBytes and its helpers on a real folder. ChooseSaveMethod decides between renaming
 * a new file over the target and writing the existing file in place. The fixture tests check that
 * content, mode, owner, extended attributes and both kinds of link survive a save, and that
 * temporary files are cleaned up on success and failure. Tests needing a second user run as root
 * through RunAsNobody; read-only detection and the file stamp comparison close the file.
 */
#include "core/files/file_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <system_error>

#include "core/files/file_stamp.h"
#include "core/files/path_utils.h"
#include "support/run_as_nobody.h"

namespace tesselo {
namespace {

namespace fs = std::filesystem;

using testing::kNobody;
using testing::RunAsNobody;

std::string Slurp(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct stat StatOf(const fs::path& aPath) {
  struct stat info {};
  EXPECT_EQ(::stat(aPath.c_str(), &info), 0) << aPath;
  return info;
}

struct TAclEntry {
  std::uint16_t Tag;
  std::uint16_t Perm;
  std::uint32_t Id;
};

// The "system.posix_acl_access" attribute value: version 2, then the entries in tag order.
std::string PosixAcl(std::initializer_list<TAclEntry> aEntries) {
  std::string value;
  // put appends each field's raw bytes at its own width: 4 for the version and Id, 2 for Tag and
  // Perm, so each entry takes 8 bytes.
  const auto put = [&value](auto aNumber) {
    value.append(reinterpret_cast<const char*>(&aNumber), sizeof aNumber);
  };
  put(std::uint32_t{2});
  for (const TAclEntry& entry : aEntries) {
    put(entry.Tag);
    put(entry.Perm);
    put(entry.Id);
  }
  return value;
}

long EntriesIn(const fs::path& aDir) {
  return std::distance(fs::directory_iterator(aDir), fs::directory_iterator());
}

class FileSave : public ::testing::Test {
 protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() / ("tesselo-save-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
    fs::permissions(FDir, fs::perms::all);  // the other user of the tests works here too
  }
  void TearDown() override {
    fs::permissions(FDir, fs::perms::owner_all);
    fs::remove_all(FDir);
  }
  void RequireRoot() {
    if (::geteuid() != 0) {
      GTEST_SKIP() << "needs a second user, which only the administrator can be";
    }
  }
  fs::path FDir;
};

TEST(SaveMethod, RenameUnlessItWouldSplitLinksOrTheFolderCannotBeWritten) {
  struct TCase {
    const char* Name;
    TSaveTargetFacts Facts;
    TSaveMethod Expected;
  };
  // Facts are given by position. A third field above 1 or a false fourth field gives InPlace;
  // otherwise a new or existing file is renamed.
  const TCase cases[] = {
      {"new file", {false, true, 1, true}, TSaveMethod::Rename},
      {"plain file", {true, true, 1, true}, TSaveMethod::Rename},
      {"hard link", {true, true, 2, true}, TSaveMethod::InPlace},
      {"folder cannot be written", {true, true, 1, false}, TSaveMethod::InPlace},
      {"new file, folder cannot be written", {false, true, 1, false}, TSaveMethod::InPlace},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(ChooseSaveMethod(c.Facts), c.Expected) << c.Name;
  }
}

TEST_F(FileSave, ReplacesContentKeepsPermissionsLeavesNoTemporaryFile) {
  const fs::path file = FDir / "page.html";
  std::ofstream(file) << "old content that is longer";
  ::chmod(file.c_str(), 0640);
  // The explicit length of 9 makes the zero byte and what follows it part of the save; the longer
  // old content checks truncation.
  EXPECT_EQ(SaveFileBytes(file.string(), std::string_view("new\0bytes", 9)).Method,
            TSaveMethod::Rename);
  EXPECT_EQ(Slurp(file), std::string("new\0bytes", 9));
  EXPECT_EQ(StatOf(file).st_mode & 0777, 0640u);
  EXPECT_EQ(EntriesIn(FDir), 1);
}

TEST_F(FileSave, ASymbolicLinkIsFollowedUnlessTheCallerSaysNot) {
  const fs::path real = FDir / "real.css";
  const fs::path link = FDir / "link.css";
  std::ofstream(real) << "a{}";
  fs::create_symlink(real, link);
  SaveFileBytes(link.string(), "b{}");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "b{}");

  // With FollowSymLink false, the link itself is replaced by a regular file, and the file it
  // pointed to keeps the earlier save.
  SaveFileBytes(link.string(), "c{}", {.FollowSymLink = false, .BackupFolder = {}});
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(link), "c{}");
  EXPECT_EQ(Slurp(real), "b{}");
}

TEST_F(FileSave, AHardLinkStaysOneFile) {
  const fs::path file = FDir / "page.html";
  const fs::path other = FDir / "same-page.html";
  std::ofstream(file) << "old";
  fs::create_hard_link(file, other);
  const ino_t inode = StatOf(file).st_ino;
  // A second name gives the file a link count of 2, so the save writes in place: the inode is
  // unchanged and the other name sees the new content.
  EXPECT_EQ(SaveFileBytes(file.string(), "new").Method, TSaveMethod::InPlace);
  EXPECT_EQ(StatOf(file).st_ino, inode);
  EXPECT_EQ(Slurp(other), "new");
  EXPECT_EQ(EntriesIn(FDir), 2);  // no copy of the old content left behind
}

TEST_F(FileSave, TheOwnerGroupAndExtendedAttributesAreKept) {
  RequireRoot();
  const fs::path file = FDir / "users.html";
  std::ofstream(file) << "old";
  // Handing the file to nobody makes a kept owner visible, since a file root created and renamed
  // over it would belong to root unless its owner were restored.
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  ::chmod(file.c_str(), 0640);
  // Setting attributes can fail on file systems without them, so each check below runs only if its
  // setxattr succeeded.
  const bool xattrs = ::setxattr(file.c_str(), "user.origin", "kept", 4, 0) == 0;
  // An access ACL that lets the administrator's group read too, as the kernel stores it.
  const std::string acl =
      PosixAcl({{0x01, 6, ~0u}, {0x04, 4, ~0u}, {0x08, 4, 0}, {0x10, 4, ~0u}, {0x20, 0, ~0u}});
  const bool acls =
      ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
  SaveFileBytes(file.string(), "new");
  const struct stat after = StatOf(file);
  EXPECT_EQ(after.st_uid, kNobody);
  EXPECT_EQ(after.st_gid, kNobody);
  EXPECT_EQ(after.st_mode & 0777, 0640u);
  EXPECT_EQ(Slurp(file), "new");
  if (xattrs) {
    char value[16] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.origin", value, sizeof value), 4);
    EXPECT_STREQ(value, "kept");
  }
  if (acls) {
    // 64 bytes fit the 4-byte header and five 8-byte entries; the buffer is then cut to the size
    // getxattr returned.
    std::string kept(64, '\0');
    const ssize_t size =
        ::getxattr(file.c_str(), "system.posix_acl_access", kept.data(), kept.size());
    ASSERT_GT(size, 0);
    kept.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(kept, acl);
  }
}

TEST_F(FileSave, AnotherUsersWritableFileIsWrittenInPlaceNotTakenOver) {
  RequireRoot();
  const fs::path file = FDir / "shared.html";
  std::ofstream(file) << "old";
  ::chmod(file.c_str(), 0666);
  const ino_t inode = StatOf(file).st_ino;
  // nobody may write the file and the folder, but a renamed new file would be nobody's.
  EXPECT_EQ(RunAsNobody([&] {
              // The lambda returns 0 only for InPlace, so the verdict reaches the outer comparison
              // as a number.
              return SaveFileBytes(file.string(), "new").Method == TSaveMethod::InPlace ? 0 : 1;
            }),
            0);
  const struct stat after = StatOf(file);
  EXPECT_EQ(after.st_ino, inode);
  // The file still belongs to root after nobody saved it.
  EXPECT_EQ(after.st_uid, 0u);
  EXPECT_EQ(Slurp(file), "new");
  EXPECT_EQ(EntriesIn(FDir), 1);
}

TEST_F(FileSave, AWritableFileInAFolderThatCannotBeWrittenIsSavedInPlace) {
  RequireRoot();
  const fs::path folder = FDir / "locked";
  const fs::path backups = FDir / "backups";
  fs::create_directories(folder);
  fs::create_directories(backups);
  fs::permissions(backups, fs::perms::all);
  const fs::path file = folder / "page.html";
  std::ofstream(file) << "old content";
  ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
  // Others may only read and search the folder, so nobody cannot create a file beside page.html,
  // though the file itself is nobody's.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const ino_t inode = StatOf(file).st_ino;
  EXPECT_EQ(RunAsNobody([&] {
              const TSaveResult result = SaveFileBytes(
                  file.string(), "new", {.FollowSymLink = true, .BackupFolder = backups.string()});
              return result.Method == TSaveMethod::InPlace ? 0 : 1;
            }),
            0);
  EXPECT_EQ(StatOf(file).st_ino, inode);
  EXPECT_EQ(Slurp(file), "new");
  EXPECT_EQ(EntriesIn(backups), 0);  // the copy goes once the file is written
  // Without a place for the copy nothing is touched.
  EXPECT_NE(RunAsNobody([&] {
              SaveFileBytes(file.string(), "newer");
              return 0;
            }),
            0);
  EXPECT_EQ(Slurp(file), "new");
}

TEST_F(FileSave, ReadOnlyIsToldByThePermissionsEvenToTheAdministrator) {
  const fs::path file = FDir / "frozen.html";
  std::ofstream(file) << "old";
  // The mode bits decide, so the file counts as read-only after chmod 0444 even for root, and a
  // missing file does not.
  EXPECT_FALSE(IsReadOnlyFile(file.string()));
  ::chmod(file.c_str(), 0444);
  EXPECT_TRUE(IsReadOnlyFile(file.string()));
  EXPECT_FALSE(IsReadOnlyFile((FDir / "missing.html").string()));
}

TEST_F(FileSave, TemporaryFilesOfEndedSavesGoOnTheNextSaveInTheFolder) {
  // A forked child that exits at once and is reaped gives a process id known to have ended.
  const pid_t ended = ::fork();
  if (ended == 0) {
    ::_exit(0);
  }
  ::waitpid(ended, nullptr, 0);
  const auto temp = [&](const std::string& aPid) {
    // A temporary name is a dot, the target's name, kSaveTempMarker, a process id and a suffix;
    // the tests below show that the id decides whether the file is swept.
    const fs::path path = FDir / (".big.html" + std::string(kSaveTempMarker) + aPid + "-a1B2c3");
    std::ofstream(path) << "partial";
    return path;
  };
  const fs::path ofEnded = temp(std::to_string(ended));
  const fs::path ofMine = temp(std::to_string(::getpid()));
  // Pid 1 belongs to a running process, so its file must stay; the leftover named with this
  // process's own id is expected to go.
  const fs::path ofRunning = temp("1");
  const fs::path unrelated = FDir / ".big.html.tesselo-tmp-notes";
  std::ofstream(unrelated) << "keep";
  // A save of another file in the same folder triggers the sweep.
  SaveFileBytes((FDir / "other.html").string(), "x");
  EXPECT_FALSE(fs::exists(ofEnded));
  EXPECT_FALSE(fs::exists(ofMine));
  EXPECT_TRUE(fs::exists(ofRunning));
  EXPECT_TRUE(fs::exists(unrelated));
}

TEST_F(FileSave, AFailedSaveCleansUpAndLeavesTheTargetAlone) {
  // The last step, the rename, fails when the target is a folder that is not empty; everything
  // written before it must vanish and the target must be as it was.
  const fs::path target = FDir / "site";
  fs::create_directories(target);
  std::ofstream(target / "precious.txt") << "precious";
  try {
    SaveFileBytes(target.string(), "replacement");
    FAIL() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot save \"" + target.string() + "\""),
              std::string::npos);
  }
  EXPECT_EQ(Slurp(target / "precious.txt"), "precious");
  // Only "site" remains, so the temporary file written before the failed rename was removed.
  EXPECT_EQ(EntriesIn(FDir), 1);
}

TEST_F(FileSave, MissingFolderIsAnError) {
  EXPECT_THROW(SaveFileBytes((FDir / "no" / "such.txt").string(), "x"), std::system_error);
}

TEST_F(FileSave, TheStampTellsWhatAnotherProgramDid) {
  const fs::path file = FDir / "page.html";
  const fs::path elsewhere = FDir / "elsewhere.html";
  std::ofstream(file) << "mine";
  std::ofstream(elsewhere) << "theirs";
  // CompareFileStamp names what happened since a stamp was read. It gives None for the same file
  // or an empty known stamp, Rewritten after an append, and Replaced after a rename over the name.
  // It gives Missing after removal and LinkSwapped when a symbolic link takes the name.
  const TFileStamp known = ReadFileStamp(file.string());
  EXPECT_EQ(CompareFileStamp(known, ReadFileStamp(file.string())), TOutsideChange::None);
  EXPECT_EQ(CompareFileStamp({}, ReadFileStamp(file.string())), TOutsideChange::None);

  std::ofstream(file, std::ios::app) << " and more";
  EXPECT_EQ(CompareFileStamp(known, ReadFileStamp(file.string())), TOutsideChange::Rewritten);

  fs::copy_file(file, FDir / "copy.html");
  // Copy then rename puts a new inode under the same name with the same content, so the change
  // counts as Replaced, not Rewritten.
  fs::rename(FDir / "copy.html", file);
  const TFileStamp afterRename = ReadFileStamp(file.string());
  EXPECT_EQ(CompareFileStamp(known, afterRename), TOutsideChange::Replaced);

  fs::remove(file);
  EXPECT_EQ(CompareFileStamp(known, ReadFileStamp(file.string())), TOutsideChange::Missing);
  // The link is compared with afterRename, the stamp of the regular file that last held this name.
  fs::create_symlink(elsewhere, file);
  EXPECT_EQ(CompareFileStamp(afterRename, ReadFileStamp(file.string())),
            TOutsideChange::LinkSwapped);
}

}  // namespace
}  // namespace tesselo
