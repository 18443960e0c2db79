#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tesselo {

// How a file's new content reaches the disk.
enum class TSaveMethod {
  // The bytes go to a temporary file in the same folder, which takes over the old file's owner,
  // group, permissions and extended attributes (ACLs among them) and is renamed over it: a crash
  // part-way leaves the old content or the new, never a mix.
  Rename,
  // The old content is copied aside first, then the file itself is rewritten, so it stays the
  // same file (hard links, owner, ACLs) even where a new file could not be made to look like it.
  InPlace
};

// The facts about a save target that decide the method before anything is written.
struct TSaveTargetFacts {
  bool Exists = false;
  bool IsRegularFile = true;
  std::uint64_t LinkCount = 1;
  bool FolderWritable = true;
};

// Rename unless that would split hard links or cannot be done in the folder. A rename whose new
// file cannot be given the old one's owner, group or attributes falls back to InPlace as well,
// which SaveFileBytes finds out while trying.
TSaveMethod ChooseSaveMethod(const TSaveTargetFacts& aFacts);
TSaveTargetFacts ReadSaveTargetFacts(const std::string& aTarget);

struct TSaveOptions {
  // Write to the file a symbolic link points to (the link stays); otherwise a link at the name
  // is replaced by the new file.
  bool FollowSymLink = true;
  // Where the copy of the old content goes before an in-place write when the file's own folder
  // cannot be written. Empty: such a save fails before touching the file.
  std::string BackupFolder;
};

struct TSaveResult {
  TSaveMethod Method = TSaveMethod::Rename;
};

// Writes aBytes as the new content of aFileName. Temporary files that earlier saves of ours left
// in that folder (a crash, a kill) are removed first.
//
// Throws std::system_error whose what() is a sentence naming the file and the reason; when an
// in-place write failed and the old content could not be put back, the sentence names the copy
// that holds it.
TSaveResult SaveFileBytes(const std::string& aFileName, std::string_view aBytes,
                          const TSaveOptions& aOptions = {});

// Removes the temporary files our saves leave in aFolder when they are cut short: those of a
// process that has ended, and our own (a save of ours is not running when another starts).
// Returns how many went.
int RemoveStaleSaveFiles(const std::string& aFolder);

// The marker in the names of those files: ".<name>.tesselo-tmp-<pid>-XXXXXX".
inline constexpr std::string_view kSaveTempMarker = ".tesselo-tmp-";

}  // namespace tesselo
