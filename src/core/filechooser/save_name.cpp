/*
 * Implements the save window's rules: it joins the current folder with the trimmed typed name,
 * checks the full path against the file system in a fixed order, and reads typed text that points
 * at an existing folder or file as a place to browse to. File system queries use the error_code
 * overloads, so a path that cannot be examined counts as absent instead of throwing.
 */
#include "core/filechooser/save_name.h"

#include <filesystem>
#include <system_error>

#include "core/files/path_utils.h"

namespace tesselo {

namespace {

std::string_view Trim(std::string_view aText) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!aText.empty() && isSpace(aText.front())) {
    aText.remove_prefix(1);
  }
  while (!aText.empty() && isSpace(aText.back())) {
    aText.remove_suffix(1);
  }
  return aText;
}

bool IsFolder(const std::string& aPath) {
  std::error_code error;
  return std::filesystem::is_directory(aPath, error);
}

bool Exists(const std::string& aPath) {
  std::error_code error;
  return std::filesystem::exists(aPath, error);
}

bool IsDelimiter(char c) {
  // '/' is a separator under any host style, in addition to the host's own.
  return c == '/' || c == PathDelimiter(kHostPathStyle);
}

}  // namespace

std::string GetSaveFullPathFileName(std::string_view aCurrentFolder, std::string_view aTypedName,
                                    TPathStyle aStyle) {
  return IncludeTrailingPathDelimiter(aCurrentFolder, aStyle) + std::string(Trim(aTypedName));
}

TSaveNameVerdict CheckSaveFileName(std::string_view aFullPath) {
  const std::string fullPath(aFullPath);
  const std::string folder = ExtractFilePath(fullPath);
  // The folder is checked first, so a missing folder is reported even when the name is also bad.
  if (folder.empty() || !IsFolder(folder)) {
    return {TSaveNameCheck::FolderMissing, "The path is invalid for saving files: " + folder};
  }
  // A name that is missing or that names a folder is no file name to save under.
  if (ExtractFileName(fullPath).empty() || IsFolder(fullPath) || !IsValidPathName(fullPath, true)) {
    return {TSaveNameCheck::InvalidPath, "Invalid path: " + fullPath};
  }
  // Reached only with a usable name in an existing folder; the caller asks whether to overwrite.
  if (Exists(fullPath)) {
    return {TSaveNameCheck::FileExists,
            "The file is already existing, do you want to overwrite it?!"};
  }
  return {};
}

std::optional<TTypedSavePlace> ResolveTypedSavePlace(std::string_view aCurrentFolder,
                                                     std::string_view aTypedText) {
  const std::string_view typed = Trim(aTypedText);
  if (typed.empty()) {
    return std::nullopt;
  }
  // Relative text is read against the current folder. The path is never empty because typed is
  // not, so path.back() below is in range.
  const std::string path = IsAbsolutePath(typed)
                               ? std::string(typed)
                               : IncludeTrailingPathDelimiter(aCurrentFolder) + std::string(typed);
  TTypedSavePlace place;
  if (IsDelimiter(path.back()) && IsFolder(path)) {
    place.Folder = ExcludeTrailingPathDelimiter(path);
  } else if (Exists(path) && !IsFolder(path)) {
    place.Folder = ExcludeTrailingPathDelimiter(ExtractFilePath(path));
    place.FileName = ExtractFileName(path);
  } else {
    return std::nullopt;
  }
  if (place.Folder.empty()) {
    place.Folder = std::string(1, PathDelimiter(kHostPathStyle));  // the root itself
  }
  // Compared as the file system sees them, so "a/../b" and "b" are one folder.
  std::error_code error;
  const auto current = std::filesystem::weakly_canonical(std::string(aCurrentFolder), error);
  const auto target = std::filesystem::weakly_canonical(place.Folder, error);
  // Only separator-free text naming a file in the current folder gives nothing. Typed "notes.html"
  // gives nothing, while "./notes.html" still gives a place.
  if (!error && current == target && typed.find_first_of("/\\") == std::string_view::npos) {
    return std::nullopt;  // a plain name of a file in this folder: nothing to move
  }
  // An empty canonical form keeps the folder as it was written.
  place.Folder = target.empty() ? place.Folder : target.string();
  return place;
}

std::size_t SaveNameStemLength(std::u16string_view aName) {
  const std::size_t dot = aName.rfind(u'.');
  // The last dot decides: "page.min.html" gives 8, ".htaccess" gives 0, and a name without a dot
  // is selected whole.
  return dot == std::u16string_view::npos ? aName.size() : dot;
}

}  // namespace tesselo
