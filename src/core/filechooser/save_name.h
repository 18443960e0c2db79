#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/files/path_style.h"

namespace tesselo {

// The rules of the program's own save window, apart from its widgets.

// The current folder with a trailing separator plus the trimmed name the user typed.
std::string GetSaveFullPathFileName(std::string_view aCurrentFolder, std::string_view aTypedName,
                                    TPathStyle aStyle = kHostPathStyle);

// What the typed name says once it is read against the file system.
enum class TSaveNameCheck {
  Valid,          // a new file in an existing folder
  FolderMissing,  // "The path is invalid for saving files: %s" (the folder)
  InvalidPath,    // "Invalid path: %s" (the full path): no name, a rejected name, or a folder
  FileExists,     // "The file is already existing, do you want to overwrite it?!"
};
struct TSaveNameVerdict {
  TSaveNameCheck Check = TSaveNameCheck::Valid;
  std::string Message;  // empty for Valid
};
TSaveNameVerdict CheckSaveFileName(std::string_view aFullPath);

// A name field that names a place: typed text that, read against the current folder when it is
// not absolute, is an existing folder written with a trailing separator, or an existing file.
// Answers the folder to browse to and the name to leave in the field ("" for a folder, the file
// name for a file); nothing when the text names no such place, or names the current folder.
// A folder typed without its trailing separator is left alone: the user may still be typing.
struct TTypedSavePlace {
  std::string Folder;
  std::string FileName;
};
std::optional<TTypedSavePlace> ResolveTypedSavePlace(std::string_view aCurrentFolder,
                                                     std::string_view aTypedText);

// How many characters (UTF-16 code units as well as bytes: it stops at an ASCII ".") of the
// name are selected when the field is entered: the name without its extension.
std::size_t SaveNameStemLength(std::u16string_view aName);

}  // namespace tesselo
