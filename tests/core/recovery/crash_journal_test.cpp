/*
 * Checks the crash journal in three parts. Records carry a file name, remote URL, time and text,
 * and decode only when they are whole. Per-instance folders can be claimed by another instance
 * only after their owner has stopped. A writer queues writes and removals per file until Flush.
 * One test forks a child and kills it, so its folder is left behind exactly as a crash would leave
 * it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/recovery/journal_folders.h"
#include "core/recovery/journal_record.h"
#include "core/recovery/journal_writer.h"

namespace tesselo {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so CR, NUL and other bytes come back unchanged.
std::string Slurp(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Binary mode, with any earlier content replaced; the temporary stream closes at the end of the
// statement.
void Spit(const fs::path& aPath, const std::string& aBytes) {
  std::ofstream(aPath, std::ios::binary) << aBytes;
}

class CrashJournal : public ::testing::Test {
 protected:
  // The process id keeps separate test processes apart. The folder is only cleared here; each test
  // creates what it needs, itself or through the code under test.
  void SetUp() override {
    FRoot = fs::temp_directory_path() / ("tesselo-journal-" + std::to_string(getpid()));
    fs::remove_all(FRoot);
  }
  void TearDown() override { fs::remove_all(FRoot); }
  fs::path FRoot;
};

// The records cover UTF-8 with CRLF, empty text alongside a remote URL, and a name with a newline
// and quotes whose text holds a NUL and JSON-like lines. The encoding must not mistake any of
// these for its own header or fields.
TEST(JournalRecord, RoundTripsAnyNameAndText) {
  const std::string nul("a\0b", 3);
  for (const TJournalRecord& record :
       {TJournalRecord{"/home/u/site/index.html", "", 1700000000123, "<p>caf\xC3\xA9</p>\r\n"},
        TJournalRecord{"Noname1.html", "https://example.org/a", 1, ""},
        TJournalRecord{"/tmp/line\nbreak \"quoted\".css", "", 2, nul + "\n{\"bytes\":1}\n"}}) {
    const auto decoded = DecodeJournalRecord(EncodeJournalRecord(record));
    ASSERT_TRUE(decoded) << record.FileName;
    EXPECT_EQ(decoded->FileName, record.FileName);
    EXPECT_EQ(decoded->RemoteUrl, record.RemoteUrl);
    EXPECT_EQ(decoded->TakenAtMs, record.TakenAtMs);
    EXPECT_EQ(decoded->Text, record.Text);
  }
}

// Rejected inputs: empty, headerless, one byte short, one byte extra, a changed last byte, a
// header followed by incomplete, non-JSON or wrong-typed fields, and version 2. For version 2,
// good.substr(17) keeps everything after the 17 characters of "TESSELO-JOURNAL 1", so only the
// version number differs.
TEST(JournalRecord, RefusesWhatIsNotAWholeJournal) {
  const std::string good = EncodeJournalRecord({"/a.html", "", 5, "hello world"});
  std::string flipped = good;
  flipped.back() = 'D';
  const std::string noHeader = "TESSELO-JOURNAL 1\n";
  for (const std::string& bad :
       {std::string(), std::string("hello"), good.substr(0, good.size() - 1), good + "x", flipped,
        noHeader + "{\"file\":\"a\"}\n", noHeader + "not json\nx",
        noHeader + "{\"file\":3,\"bytes\":0,\"checksum\":\"0\"}\n",
        "TESSELO-JOURNAL 2" + good.substr(noHeader.size() - 1)}) {
    EXPECT_FALSE(DecodeJournalRecord(bad)) << bad;
  }
}

TEST(JournalRecord, ATimeThatIsNoWholeNumberIsLeftOut) {
  // Found by the fuzzer: a time beyond any integer was converted to one.
  const std::string good = EncodeJournalRecord({"/a.html", "", 5, "text"});
  // Every edited record must still decode, so the time field is not part of what makes a record
  // refused. An out-of-range, fractional or quoted time turns into 0 and the text is kept.
  for (const char* taken : {"1.7e23", "-2.5", "\"5\""}) {
    std::string record = good;
    const auto at = record.find("\"taken\":5");
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of "\"taken\":5", so exactly that field is replaced.
    record.replace(at, 9, std::string("\"taken\":") + taken);
    const auto decoded = DecodeJournalRecord(record);
    ASSERT_TRUE(decoded) << taken;
    EXPECT_EQ(decoded->TakenAtMs, 0) << taken;
    EXPECT_EQ(decoded->Text, "text");
  }
}

// The folder of a running copy is never claimed; once that copy is killed, its journal is.
TEST_F(CrashJournal, AFolderIsClaimedOnlyAfterItsCopyHasStopped) {
  // The pipe makes the parent wait until the child has its folder and journal, so the first claim
  // sees a live owner and does not race the child's start.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TInstanceJournalFolder folder(FRoot.string());
    Spit(folder.JournalFileOf(7), EncodeJournalRecord({"Noname1.html", "", 9, "typed"}));
    (void)!write(ready[1], "r", 1);
    pause();  // until killed: the destructor that would clean up never runs
    // _exit skips destructors and the test framework's shutdown in the child.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  {
    TInstanceJournalFolder mine(FRoot.string());
    Spit(mine.JournalFileOf(1), EncodeJournalRecord({"/x.css", "", 1, "mine"}));
    // Neither folder is claimed while its process lives, and that includes this process's own
    // folder.
    EXPECT_TRUE(ClaimOrphanedJournalFolders(FRoot.string()).empty());  // both are running

    // SIGKILL allows no cleanup. waitpid makes sure the child is gone before the next claim.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    auto claimed = ClaimOrphanedJournalFolders(FRoot.string());
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_NE(claimed[0].Path(), mine.Path());
    ASSERT_EQ(claimed[0].Journals().size(), 1u);
    EXPECT_EQ(claimed[0].Journals()[0].Record.Text, "typed");
    // While claimed, a second look (another copy starting) finds nothing to offer.
    EXPECT_TRUE(ClaimOrphanedJournalFolders(FRoot.string()).empty());
    // Discarding the folder's only journal and then dropping the claim removes the whole orphaned
    // folder. This process's journal is left alone.
    claimed[0].Discard(claimed[0].Journals()[0]);
    const std::string gone = claimed[0].Path();
    claimed.clear();
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_TRUE(fs::exists(mine.JournalFileOf(1)));
  }
  // A clean exit leaves nothing behind.
  EXPECT_TRUE(fs::is_empty(FRoot));
  close(ready[0]);
  close(ready[1]);
}

// Journals not discarded, and damaged ones, stay for the next start; only readable ones are
// offered, oldest first.
TEST_F(CrashJournal, KeepsWhatWasNotDiscardedAndNeverOffersDamagedFiles) {
  // An instance folder made by hand. It holds two good journals written newest first, one damaged
  // journal and a leftover temporary file.
  const fs::path dead = FRoot / "instance-1-abcdef";
  fs::create_directories(dead);
  Spit(dead / "doc-2.journal", EncodeJournalRecord({"/b.html", "", 20, "newer"}));
  Spit(dead / "doc-1.journal", EncodeJournalRecord({"/a.html", "", 10, "older"}));
  Spit(dead / "doc-3.journal", "TESSELO-JOURNAL 1\n{broken");
  Spit(dead / ".doc-1.journal.tesselo-XYZ", "half a save");
  {
    auto claimed = ClaimOrphanedJournalFolders(FRoot.string());
    ASSERT_EQ(claimed.size(), 1u);
    // The damaged journal and the temporary file are left out, which leaves the two good ones.
    ASSERT_EQ(claimed[0].Journals().size(), 2u);
    EXPECT_EQ(claimed[0].Journals()[0].Record.Text, "older");
    EXPECT_EQ(claimed[0].Journals()[1].Record.Text, "newer");
    claimed[0].Discard(claimed[0].Journals()[0]);
  }
  // The first claim ended with its scope. The undiscarded journal is still there, so the folder is
  // offered again.
  auto again = ClaimOrphanedJournalFolders(FRoot.string());
  ASSERT_EQ(again.size(), 1u);
  ASSERT_EQ(again[0].Journals().size(), 1u);
  EXPECT_EQ(again[0].Journals()[0].Record.Text, "newer");
  again[0].Discard(again[0].Journals()[0]);
  again.clear();
  EXPECT_TRUE(fs::exists(dead / "doc-3.journal"));  // damaged: never offered, never deleted
  // Once the last readable journal is discarded, the temporary file is removed too.
  EXPECT_FALSE(fs::exists(dead / ".doc-1.journal.tesselo-XYZ"));
}

// Only the last of two hundred writes to one file lands. A write followed by a removal leaves no
// file.
TEST_F(CrashJournal, TheWriterKeepsEachFilesLatestRequest) {
  fs::create_directories(FRoot);
  const std::string a = (FRoot / "doc-1.journal").string();
  const std::string b = (FRoot / "doc-2.journal").string();
  const auto textOf = [](const std::string& aFile) {
    const auto record = DecodeJournalRecord(Slurp(aFile));
    return record ? record->Text : std::string("(none)");
  };
  TJournalWriter writer;
  for (int i = 0; i < 200; ++i) {
    writer.Write(a, {"Noname1.txt", "", i, std::string("a").append(std::to_string(i))});
  }
  writer.Write(b, {"/b.txt", "", 0, "b"});
  writer.Remove(b);
  writer.Flush();
  EXPECT_EQ(textOf(a), "a199");
  EXPECT_FALSE(fs::exists(b));
  writer.Remove(a);
  writer.Write(b, {"/b.txt", "", 1, "b again"});
  writer.Flush();
  EXPECT_FALSE(fs::exists(a));
  EXPECT_EQ(textOf(b), "b again");
  EXPECT_EQ(writer.LastError(), "");

  // A missing parent folder makes the write fail. The failure is reported through LastError, which
  // names the path; nothing is thrown.
  writer.Write((FRoot / "missing" / "doc-3.journal").string(), {"/c.txt", "", 2, "x"});
  writer.Flush();
  EXPECT_NE(writer.LastError().find("missing"), std::string::npos);
}

}  // namespace
}  // namespace tesselo
