/*
 * Splits and joins path text for two styles and answers a few questions of the file system. Most
 * functions work on text alone: SplitPath breaks a path into a root that ".." cannot climb above
 * and the segments after it, and the validation, relative-path and absolute-path functions build
 * on that split. SameText chooses between exact comparison and comparison that ignores case,
 * following the style. Only IsValidPathName (when aAllowExisting is false), CanWriteToFolder and
 * IsReadOnlyFile touch the disk, through POSIX calls.
 */
#include "core/files/path_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/common/string_utils.h"
#include "core/version.h"

namespace tesselo {
namespace {

// In POSIX style a backslash is an ordinary character of a name, not a separator.
bool IsSeparator(char c, TPathStyle aStyle) {
  // Windows itself accepts "/" as well, and links copied from pages carry it.
  return c == '/' || (aStyle == TPathStyle::Windows && c == '\\');
}

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool SameText(std::string_view a, std::string_view b, TPathStyle aStyle) {
  return aStyle == TPathStyle::Windows ? EqualsIgnoreAsciiCase(a, b) : a == b;
}

// A path split into the part that ".." cannot climb above and the segments after it.
struct TSplitPath {
  std::string Root;  // "C:", "\\server\share", "\", "/" or empty for a relative path
  // A separator closes the segment before it even when that segment is empty, so "a//b" gives "a",
  // "", "b". The last segment is dropped when empty, so a single trailing separator adds nothing.
  std::vector<std::string> Segments;
};

// The Windows root is always rebuilt with backslashes, so "//srv/share/x" gives the root
// "\\srv\share" and the segment "x". "C:a" gives the root "C:" with the segment "a". The letter
// before ":" is not checked here; IsValidPathName does that.
TSplitPath SplitPath(std::string_view aPath, TPathStyle aStyle) {
  TSplitPath result;
  std::size_t pos = 0;
  if (aStyle == TPathStyle::Windows) {
    if (aPath.size() >= 2 && IsSeparator(aPath[0], aStyle) && IsSeparator(aPath[1], aStyle)) {
      // UNC: the server and share belong to the root.
      pos = 2;
      result.Root = "\\\\";
      // Takes at most two parts, the server and then the share, and skips the separator after
      // each. "\\srv" alone gives the root "\\srv".
      for (int part = 0; part < 2 && pos < aPath.size(); ++part) {
        std::size_t end = pos;
        while (end < aPath.size() && !IsSeparator(aPath[end], aStyle)) {
          ++end;
        }
        if (part == 1) {
          result.Root.push_back('\\');
        }
        result.Root.append(aPath.substr(pos, end - pos));
        pos = end < aPath.size() ? end + 1 : end;
      }
    } else if (aPath.size() >= 2 && aPath[1] == ':') {
      result.Root.assign(aPath.substr(0, 2));
      pos = 2;
      if (pos < aPath.size() && IsSeparator(aPath[pos], aStyle)) {
        ++pos;
      }
    } else if (!aPath.empty() && IsSeparator(aPath[0], aStyle)) {
      result.Root.assign(1, '\\');
      pos = 1;
    }
  } else if (!aPath.empty() && aPath[0] == '/') {
    result.Root.assign(1, '/');
    pos = 1;
  }
  std::string segment;
  for (; pos < aPath.size(); ++pos) {
    if (IsSeparator(aPath[pos], aStyle)) {
      result.Segments.push_back(std::move(segment));
      segment.clear();
    } else {
      segment += aPath[pos];
    }
  }
  if (!segment.empty()) {
    result.Segments.push_back(std::move(segment));
  }
  return result;
}

// An empty segment passes. NUL is refused in both styles, and the 255 limit counts bytes, not
// characters.
bool IsValidSegment(std::string_view aSegment, TPathStyle aStyle) {
  if (aSegment.size() > 255) {
    return false;
  }
  for (char c : aSegment) {
    const auto u = static_cast<unsigned char>(c);
    if (u == 0) {
      return false;
    }
    if (aStyle == TPathStyle::Windows &&
        (u < 32 || std::string_view("<>:\"|?*").find(c) != std::string_view::npos)) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Only a backslash counts after the drive, so "C:/x" is not absolute here even though SplitPath
// would accept it.
bool IsAbsolutePath(std::string_view aPath, TPathStyle aStyle) {
  if (aStyle == TPathStyle::Posix) {
    return !aPath.empty() && aPath[0] == '/';
  }
  if (aPath.size() >= 5 && aPath.starts_with("\\\\")) {
    return true;
  }
  return aPath.size() >= 4 && aPath[0] >= 65 && aPath[0] <= 122 && aPath[1] == ':' &&
         aPath[2] == '\\';
}

bool HasPathRoot(std::string_view aName, TPathStyle aStyle) {
  if (aStyle == TPathStyle::Posix) {
    return aName.size() > 1 && aName[0] == '/';
  }
  return aName.size() > 3 && (aName[1] == ':' || aName[1] == '\\');
}

// The length test means "C:\a" (4 characters) passes and "C:\" (3) does not.
bool IsLocalFileName(std::string_view aName, TPathStyle aStyle) {
  if (aStyle == TPathStyle::Posix) {
    return aName.size() > 1 && aName[0] == '/';
  }
  return aName.size() > 3 &&
         ((aName[1] == ':' && IsAsciiLetter(aName[0])) || aName.starts_with("\\\\"));
}

// Only one delimiter is removed, and only the style's own, so in Windows style "C:\dir/" keeps its
// "/".
std::string ExcludeTrailingPathDelimiter(std::string_view aPath, TPathStyle aStyle) {
  // The POSIX root is all delimiter; removing it would turn "/" into a relative empty path.
  if (!aPath.empty() && aPath.back() == PathDelimiter(aStyle) &&
      !(aStyle == TPathStyle::Posix && aPath.size() == 1)) {
    aPath.remove_suffix(1);
  }
  return std::string(aPath);
}

// An empty path gives the delimiter alone, which makes an empty base folder the root in
// GetAbsolutePath.
std::string IncludeTrailingPathDelimiter(std::string_view aPath, TPathStyle aStyle) {
  std::string out(aPath);
  if (out.empty() || out.back() != PathDelimiter(aStyle)) {
    out += PathDelimiter(aStyle);
  }
  return out;
}

// In Windows style ":" also ends the folder part, so "C:a.txt" gives "a.txt" here and "C:" from
// ExtractFilePath.
std::string ExtractFileName(std::string_view aPath, TPathStyle aStyle) {
  const std::size_t pos =
      aStyle == TPathStyle::Windows ? aPath.find_last_of("\\/:") : aPath.rfind('/');
  return std::string(pos == std::string_view::npos ? aPath : aPath.substr(pos + 1));
}

std::string ExtractFilePath(std::string_view aPath, TPathStyle aStyle) {
  const std::size_t pos =
      aStyle == TPathStyle::Windows ? aPath.find_last_of("\\/:") : aPath.rfind('/');
  return pos == std::string_view::npos ? std::string() : std::string(aPath.substr(0, pos + 1));
}

bool SameFileName(std::string_view a, std::string_view b, TPathStyle aStyle) {
  if (a.empty() || b.empty()) {
    return false;
  }
  return SameFolder(a, b, aStyle);
}

bool SameFolder(std::string_view a, std::string_view b, TPathStyle aStyle) {
  return SameText(ExcludeTrailingPathDelimiter(a, aStyle), ExcludeTrailingPathDelimiter(b, aStyle),
                  aStyle);
}

// The dot is searched for only in the last segment, so dots in folder names never count. Trace:
// "a/b.tar.gz" has the name "b.tar.gz" (8) with its dot at 5, so 3 characters are cut, giving
// "a/b.tar".
std::string RemoveFileExt(std::string_view aName, TPathStyle aStyle) {
  const std::string name = ExtractFileName(aName, aStyle);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || (aStyle == TPathStyle::Posix && dot == 0)) {
    return std::string(aName);
  }
  return std::string(aName.substr(0, aName.size() - (name.size() - dot)));
}

// "html" gives ".html", ".css" stays as it is, and an empty extension gives ".".
std::string EnsureDotPrefix(std::string_view aExtension) {
  std::string out;
  if (!aExtension.starts_with('.')) {
    out.push_back('.');
  }
  out.append(aExtension);
  return out;
}

bool IsHtmlFileName(std::string_view aName) {
  return EndsWithIgnoreAsciiCase(aName, ".htm") || EndsWithIgnoreAsciiCase(aName, ".html") ||
         EndsWithIgnoreAsciiCase(aName, ".xhtml");
}

bool IsCssFileName(std::string_view aName) {
  return EndsWithIgnoreAsciiCase(aName, ".css");
}

// The checks run from cheap to costly, and the disk is asked last. An embedded NUL is refused
// before stat, because c_str() would end the path there and stat would see a shorter path.
bool IsValidPathName(std::string_view aPath, bool aAllowExisting, TPathStyle aStyle) {
  if (!IsAbsolutePath(aPath, aStyle)) {
    return false;
  }
  if (aPath.find('\0') != std::string_view::npos ||
      (aStyle == TPathStyle::Posix && aPath.size() >= 4096)) {
    return false;
  }
  const TSplitPath split = SplitPath(aPath, aStyle);
  if (aStyle == TPathStyle::Windows) {
    if (split.Root.size() == 2 && !IsAsciiLetter(split.Root[0])) {
      return false;  // "[:\x" passes the absolute test but names no drive
    }
    if (split.Root.starts_with("\\\\")) {
      // "srv\share" is split at its backslash and each half is checked. When no share is given,
      // only the server is checked.
      const std::string serverShare = split.Root.substr(2);
      const std::size_t slash = serverShare.find('\\');
      if (!IsValidSegment(serverShare.substr(0, slash), aStyle) ||
          (slash != std::string::npos && !IsValidSegment(serverShare.substr(slash + 1), aStyle))) {
        return false;
      }
    }
  }
  for (const std::string& segment : split.Segments) {
    if (!IsValidSegment(segment, aStyle)) {
      return false;
    }
  }
  if (!aAllowExisting) {
    struct stat st {};
    if (::stat(std::string(aPath).c_str(), &st) == 0) {
      return false;
    }
  }
  return true;
}

// Trace in Windows style: the file "C:\site\img\a.png" and the base "C:\site\css\" share "site".
// One base segment is left, so the result is "..\img\a.png". With the base "C:\site" nothing is
// left over, so the result is ".\img\a.png".
std::string GetRelativePath(std::string_view aFilePath, std::string_view aBaseFolder,
                            TPathStyle aStyle) {
  const TSplitPath file = SplitPath(aFilePath, aStyle);
  TSplitPath base = SplitPath(aBaseFolder, aStyle);
  if (file.Root.empty() || file.Segments.empty() || !SameText(file.Root, base.Root, aStyle)) {
    return std::string();
  }
  while (!base.Segments.empty() && base.Segments.back().empty()) {
    base.Segments.pop_back();  // the trailing delimiter of the folder
  }
  const std::size_t fileFolders = file.Segments.size() - 1;
  std::size_t common = 0;
  while (common < fileFolders && common < base.Segments.size() &&
         SameText(file.Segments[common], base.Segments[common], aStyle)) {
    ++common;
  }
  const char delim = PathDelimiter(aStyle);
  std::string result;
  if (common == base.Segments.size()) {
    result = std::string(".") + delim;
  } else {
    for (std::size_t i = common; i < base.Segments.size(); ++i) {
      result += std::string("..") + delim;
    }
  }
  for (std::size_t i = common; i < file.Segments.size(); ++i) {
    result += file.Segments[i];
    if (i + 1 < file.Segments.size()) {
      result += delim;
    }
  }
  return result;
}

// Trace: the base "C:\site\css" and "..\img\a.png" are joined and split into "site", "css", "..",
// "img", "a.png". The ".." removes "css", giving "C:\site\img\a.png". Empty and "." segments
// vanish, so doubled delimiters collapse.
std::string GetAbsolutePath(std::string_view aRelativePath, std::string_view aBaseFolder,
                            TPathStyle aStyle) {
  const char delim = PathDelimiter(aStyle);
  const std::string joined =
      IncludeTrailingPathDelimiter(aBaseFolder, aStyle) + std::string(aRelativePath);
  const TSplitPath split = SplitPath(joined, aStyle);
  std::vector<std::string> kept;
  for (const std::string& segment : split.Segments) {
    if (segment.empty() || segment == ".") {
      continue;
    }
    // Under an absolute root a ".." that has nothing to remove is dropped. Under a relative base
    // it is kept: "a" with "../../b" gives "../b".
    if (segment == "..") {
      if (!kept.empty() && kept.back() != "..") {
        kept.pop_back();
      } else if (split.Root.empty()) {
        kept.push_back(segment);  // a relative base keeps what it cannot resolve
      }
      continue;
    }
    kept.push_back(segment);
  }
  std::string result = split.Root;
  // "C:" and "\\srv\share" need a delimiter before the first segment, while "/" and "\" already
  // end in one.
  if (!result.empty() && result.back() != delim) {
    result += delim;
  }
  for (std::size_t i = 0; i < kept.size(); ++i) {
    result += kept[i];
    if (i + 1 < kept.size()) {
      result += delim;
    }
  }
  // A trailing delimiter on the relative part is carried over, unless nothing was kept and the
  // root alone already ends in one.
  if (!aRelativePath.empty() && IsSeparator(aRelativePath.back(), aStyle) && !kept.empty()) {
    result += delim;
  }
  return result;
}

// mkstemps replaces the six X with unique characters while keeping the 4-character ".txt" suffix,
// and creates the file exclusively, so it never opens a file that already exists. The catch covers
// exceptions from building the string.
bool CanWriteToFolder(const std::string& aFolder) {
  try {
    std::string probe =
        IncludeTrailingPathDelimiter(aFolder, kHostPathStyle) + "tesselo-write-test-XXXXXX.txt";
    const int fd = ::mkstemps(probe.data(), 4);
    if (fd < 0) {
      return false;
    }
    constexpr std::string_view kLine =
        "temporary file for testing the write permission of this folder\n";
    const bool written =
        ::write(fd, kLine.data(), kLine.size()) == static_cast<ssize_t>(kLine.size());
    const bool closed = ::close(fd) == 0;
    struct stat st {};
    // After closing, stat confirms that the written file is still there before the write counts as
    // a success. The probe is unlinked whatever the outcome.
    const bool exists = ::stat(probe.c_str(), &st) == 0;
    ::unlink(probe.c_str());
    return written && closed && exists;
  } catch (...) {
    return false;
  }
}

// A missing path and a folder both give false. 0222 holds the write bits for owner, group and
// others.
bool IsReadOnlyFile(const std::string& aPath) {
  struct stat st {};
  // The permission bits count as well: the administrator's access check says yes to everything.
  return ::stat(aPath.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
         ((st.st_mode & 0222) == 0 || ::access(aPath.c_str(), W_OK) != 0);
}

// The fourth field, the build, is always printed as 0. Four ints take at most 47 characters, so 64
// bytes is enough.
std::string GetAppVersionStr() {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d.%d.%d.%d", kVersionMajor, kVersionMinor, kVersionPatch,
                0);
  return buffer;
}

}  // namespace tesselo
