/*
 * Serves the preview's file lookups: it maps a path to the MIME type a file is served under, tests
 * whether a path lies in a folder, chooses a local page's site root and checks a requested file
 * against that root. The folder test works on text alone through NormalSegments, while
 * FindPreviewSiteRoot and ServablePathInSite resolve links through std::filesystem and read the
 * disk. ServablePathInSite takes a root like the one FindPreviewSiteRoot returns and resolves it
 * again, so both sides are compared as real paths.
 */
#include "core/preview/preview_paths.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "core/common/string_utils.h"
#include "core/files/path_utils.h"

namespace tesselo {

std::string PreviewMimeTypeForPath(std::string_view aPath) {
  // The array size must equal the number of entries. Matching is by suffix in table order, so
  // "Site.CSS" gives "text/css", and a bare ".css" name matches too.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 30> kTypes{{
      {".html", "text/html"},
      {".htm", "text/html"},
      {".xhtml", "application/xhtml+xml"},
      {".css", "text/css"},
      {".js", "application/javascript"},
      {".mjs", "application/javascript"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".xml", "application/xml"},
      {".txt", "text/plain"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".bmp", "image/bmp"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".ogg", "audio/ogg"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".pdf", "application/pdf"},
      {".wasm", "application/wasm"},
  }};
  // Only the last segment counts: a dot in a folder name is no extension.
  const std::size_t slash = aPath.find_last_of("/\\");
  // For "a.d/readme" the name is "readme", which matches nothing and falls through to the default.
  const std::string_view name = slash == std::string_view::npos ? aPath : aPath.substr(slash + 1);
  for (const auto& [ext, type] : kTypes) {
    if (EndsWithIgnoreAsciiCase(name, ext)) {
      return std::string(type);
    }
  }
  return "application/octet-stream";
}

namespace {

// The path's segments with "." dropped and ".." applied; a ".." above the root is dropped, as a
// file system does at "/".
std::vector<std::string> NormalSegments(std::string_view aPath, TPathStyle aStyle) {
  // For "/a/./b/../c" this gives {"a", "c"}. Empty segments, as from "//" or a leading slash, are
  // dropped.
  std::vector<std::string> segments;
  std::string current;
  // The first segment of a Windows path is its drive or server, which ".." never removes.
  const std::size_t keep = aStyle == TPathStyle::Windows ? 1 : 0;
  auto flush = [&] {
    if (current == "..") {
      if (segments.size() > keep) {
        segments.pop_back();
      }
    } else if (!current.empty() && current != ".") {
      // Windows segments are lowered here so that the later equality test ignores case.
      segments.push_back(aStyle == TPathStyle::Windows ? AsciiLower(current) : current);
    }
    current.clear();
  };
  for (const char c : aPath) {
    if (c == '/' || (aStyle == TPathStyle::Windows && c == '\\')) {
      flush();
    } else {
      current += c;
    }
  }
  flush();
  return segments;
}

}  // namespace

// Compares whole segments, so "/ab" is not inside "/a". For "/a/b/../c" against "/a" the segments
// are {a, c} and {a}, and the path is inside.
bool IsPathInsideFolder(std::string_view aPath, std::string_view aFolder, TPathStyle aStyle) {
  if (!IsAbsolutePath(aPath, aStyle) || !IsAbsolutePath(aFolder, aStyle)) {
    return false;
  }
  const std::vector<std::string> path = NormalSegments(aPath, aStyle);
  const std::vector<std::string> folder = NormalSegments(aFolder, aStyle);
  // A folder with more segments than the path cannot be its prefix.
  if (folder.size() > path.size()) {
    return false;
  }
  for (std::size_t i = 0; i < folder.size(); ++i) {
    if (path[i] != folder[i]) {
      return false;
    }
  }
  return true;
}

namespace {

namespace fs = std::filesystem;

// The real path: the existing part with its links resolved, the rest as written (lexically
// normal); empty on error.
fs::path RealPath(std::string_view aPath) {
  std::error_code error;
  fs::path real = fs::weakly_canonical(fs::path(std::string(aPath)), error);
  // On error the empty path is returned, which every caller treats as failure.
  return error ? fs::path() : real.lexically_normal();
}

bool HoldsProjectMarker(const fs::path& aFolder) {
  static constexpr std::array<std::string_view, 4> kMarkers = {".git", "package.json", ".hg",
                                                               ".svn"};
  std::error_code error;
  // exists with an error code answers false on error, so an unreadable marker counts as absent.
  return std::any_of(kMarkers.begin(), kMarkers.end(), [&](std::string_view aMarker) {
    return fs::exists(aFolder / fs::path(std::string(aMarker)), error);
  });
}

}  // namespace

// Page "/home/u/proj/docs", home "/home/u", ".git" in proj: docs has no marker, proj has one, so
// "/home/u/proj" is returned. Without any marker the walk stops at "/home/u" and the page folder
// itself is returned.
std::string FindPreviewSiteRoot(std::string_view aPageFolder, std::string_view aHomeFolder) {
  const fs::path page = RealPath(aPageFolder);
  if (page.empty()) {
    return {};
  }
  // An empty home folder disables the home stop; the root check still ends the walk.
  const fs::path home = aHomeFolder.empty() ? fs::path() : RealPath(aHomeFolder);
  for (fs::path folder = page; !folder.empty(); folder = folder.parent_path()) {
    // This check comes before the marker test, so the root and the home folder can never be
    // returned.
    if (folder == folder.root_path() || (!home.empty() && folder == home)) {
      break;
    }
    if (HoldsProjectMarker(folder)) {
      return folder.string();
    }
    if (folder.parent_path() == folder) {
      break;
    }
  }
  return page.string();
}

std::string ServablePathInSite(std::string_view aPath, std::string_view aSiteRoot) {
  if (aSiteRoot.empty() || !IsAbsolutePath(aPath, TPathStyle::Posix)) {
    return {};
  }
  const fs::path root = RealPath(aSiteRoot);
  const fs::path real = RealPath(aPath);
  if (root.empty() || real.empty()) {
    return {};
  }
  // When real equals root the result is ".", which the loop skips, so the root itself is servable.
  const fs::path relative = real.lexically_relative(root);
  if (relative.empty()) {
    return {};
  }
  for (const fs::path& segment : relative) {
    const std::string name = segment.string();
    // ".." means outside the root; any other dot name is hidden (".git", ".env", "..x").
    if (!name.empty() && name != "." && name.front() == '.') {
      return {};
    }
  }
  return real.string();
}

}  // namespace tesselo
