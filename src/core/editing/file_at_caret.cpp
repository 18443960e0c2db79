/*
 * Turns a name written in the page at the caret into a classified local path. The query and
 * fragment are cut and surrounding blanks trimmed, then an address with a scheme is reported as
 * Remote without touching the disk. Relative names are made absolute only against the document's
 * folder. The file system then says whether the path is a folder, a file or missing.
 */
#include "core/editing/file_at_caret.h"

#include <filesystem>
#include <system_error>

#include "core/files/path_utils.h"
#include "core/preview/preview_paths.h"

namespace tesselo {

namespace {

bool HasScheme(std::string_view aName) {
  if (aName.starts_with("//") || aName.starts_with("\\\\")) {
    return true;
  }
  const std::size_t colon = aName.find(':');
  // Example: "C:\\x" has its colon at 1 and is a drive path, while "mailto:a" passes the letter
  // check below.
  if (colon == std::string_view::npos || colon < 2) {
    return false;  // none, or a drive letter ("C:")
  }
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = aName[i];
    // The first character must be a letter; digits, "+", "-" and "." are allowed only after it.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                    (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) {
      return false;
    }
  }
  return true;
}

}  // namespace

TCaretFile ResolveFileAtCaret(std::string_view aName, std::string_view aDocFolder) {
  TCaretFile result;
  // "page.html#part" and "style.css?v=2" name the files before the marks.
  aName = aName.substr(0, aName.find_first_of("?#"));
  while (!aName.empty() && (aName.front() == ' ' || aName.front() == '\t')) {
    aName.remove_prefix(1);
  }
  while (!aName.empty() && (aName.back() == ' ' || aName.back() == '\t')) {
    aName.remove_suffix(1);
  }
  if (aName.empty()) {
    return result;
  }
  if (HasScheme(aName)) {
    result.Kind = TCaretFileKind::Remote;
    return result;
  }
  if (IsAbsolutePath(aName)) {
    result.Path = std::string(aName);
  } else if (!aDocFolder.empty()) {
    result.Path = GetAbsolutePath(aName, aDocFolder);
  } else {
    // A relative name with no document folder gives None instead of resolving against the working
    // folder.
    return result;
  }
  result.InsideDocFolder = !aDocFolder.empty() && IsPathInsideFolder(result.Path, aDocFolder);
  // The error_code overload does not throw; a path that cannot be queried has an unknown status,
  // which exists() treats as absent, so it counts as Missing.
  std::error_code error;
  const auto status = std::filesystem::status(result.Path, error);
  if (std::filesystem::is_directory(status)) {
    result.Kind = TCaretFileKind::Folder;
  } else if (std::filesystem::exists(status)) {
    result.Kind = TCaretFileKind::File;
  } else {
    result.Kind = TCaretFileKind::Missing;
  }
  return result;
}

std::string CaretFileCaptionName(std::string_view aName) {
  const std::size_t slash = aName.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? aName : aName.substr(slash + 1));
}

}  // namespace tesselo
