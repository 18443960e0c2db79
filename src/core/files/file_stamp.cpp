/*
 * Records a file's identity and version, and compares two such records to classify what happened
 * to the file in between. ReadFileStamp takes the link status from lstat, but device, inode, size
 * and modification time from the file the name resolves to. CompareFileStamp checks existence,
 * then link status, then identity, then content, so the most drastic change is the one reported.
 */
#include "core/files/file_stamp.h"

#include <sys/stat.h>

namespace tesselo {

TFileStamp ReadFileStamp(const std::string& aFileName) {
  TFileStamp stamp;
  struct stat own {};
  // An empty name or a failed lstat yields a stamp whose Exists is false.
  if (aFileName.empty() || ::lstat(aFileName.c_str(), &own) != 0) {
    return stamp;
  }
  stamp.IsSymLink = S_ISLNK(own.st_mode);
  struct stat target = own;
  if (stamp.IsSymLink && ::stat(aFileName.c_str(), &target) != 0) {
    return stamp;  // a dangling link: no file to speak of
  }
  stamp.Exists = true;
  stamp.Device = static_cast<std::uint64_t>(target.st_dev);
  stamp.Inode = static_cast<std::uint64_t>(target.st_ino);
  stamp.Size = static_cast<std::int64_t>(target.st_size);
  // Seconds and nanoseconds are folded into one int64, so two writes within the same second still
  // compare unequal.
  stamp.MTimeNs = static_cast<std::int64_t>(target.st_mtim.tv_sec) * 1'000'000'000 +
                  static_cast<std::int64_t>(target.st_mtim.tv_nsec);
  return stamp;
}

TOutsideChange CompareFileStamp(const TFileStamp& aKnown, const TFileStamp& aNow) {
  if (!aKnown.Exists) {
    return TOutsideChange::None;
  }
  if (!aNow.Exists) {
    return TOutsideChange::Missing;
  }
  if (aKnown.IsSymLink != aNow.IsSymLink) {
    return TOutsideChange::LinkSwapped;
  }
  if (aKnown.Device != aNow.Device || aKnown.Inode != aNow.Inode) {
    return TOutsideChange::Replaced;
  }
  if (aKnown.Size != aNow.Size || aKnown.MTimeNs != aNow.MTimeNs) {
    return TOutsideChange::Rewritten;
  }
  return TOutsideChange::None;
}

}  // namespace tesselo
