/*
 * WriteFileAtomically replaces a file's whole content and keeps its mode bits, leaving no
 * temporary file. It writes through a symbolic link to the link's target. A failure throws
 * std::system_error and leaves the folder as it was.
 */
#include "core/files/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace tesselo {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AtomicWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    // Naming the folder by process id keeps separate test runs apart, and TearDown removes
    // everything in it.
    FDir = fs::temp_directory_path() / ("tesselo-atomic-" + std::to_string(getpid()));
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  fs::path FDir;
};

TEST_F(AtomicWrite, ReplacesContentKeepsPermissionsLeavesNoTemporaryFile) {
  const fs::path file = FDir / "page.html";
  // The old content is longer than the new one, so a write that failed to truncate would leave a
  // tail and fail the Slurp check.
  std::ofstream(file) << "old content that is longer";
  chmod(file.c_str(), 0640);
  WriteFileAtomically(file.string(), "new");
  EXPECT_EQ(Slurp(file), "new");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // One entry is the saved file alone; a leftover temporary file would make two.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, FollowsASymbolicLink) {
  const fs::path real = FDir / "real.css";
  const fs::path link = FDir / "link.css";
  std::ofstream(real) << "a{}";
  fs::create_symlink(real, link);
  WriteFileAtomically(link.string(), "b{}");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Slurp(real), "b{}");
}

TEST_F(AtomicWrite, AFailedSaveCleansUpAndLeavesTheTargetAlone) {
  // The last step, the rename, fails when the target is a folder that is not empty; everything
  // written before it must vanish and the target must be as it was.
  const fs::path target = FDir / "site";
  fs::create_directories(target);
  std::ofstream(target / "precious.txt") << "precious";
  try {
    WriteFileAtomically(target.string(), "replacement");
    FAIL() << "no error";
  } catch (const std::system_error& e) {
    EXPECT_NE(std::string(e.what()).find("Cannot save \"" + target.string() + "\""), std::string::npos);
  }
  EXPECT_EQ(Slurp(target / "precious.txt"), "precious");
  // Only "site" remains in FDir, so the partly written temporary file is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

TEST_F(AtomicWrite, MissingFolderIsAnError) {
  EXPECT_THROW(WriteFileAtomically((FDir / "no" / "such.txt").string(), "x"), std::system_error);
}

}  // namespace
}  // namespace tesselo
