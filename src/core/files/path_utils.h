#pragma once

#include <string>
#include <string_view>

#include "core/files/path_style.h"

namespace tesselo {

// Windows: at least 5 characters starting with two backslashes, or at least 4 with a letter (or
// one of the six signs between "Z" and "a"), ":" and "\". POSIX: starts with "/".
bool IsAbsolutePath(std::string_view aPath, TPathStyle aStyle = kHostPathStyle);

// Windows: longer than 3 characters with ":" or "\" second. POSIX: "/" and at least one more
// character. A document whose name fails this has never been saved.
bool HasPathRoot(std::string_view aName, TPathStyle aStyle = kHostPathStyle);

// Windows: longer than 3 characters and a drive letter with ":" or a leading "\\". POSIX: an
// absolute path of at least two characters.
bool IsLocalFileName(std::string_view aName, TPathStyle aStyle = kHostPathStyle);

// Both empty-safe: SameFileName is false when either is empty, SameFolder compares anyway. One
// trailing delimiter is ignored; Windows style ignores letter case.
bool SameFileName(std::string_view a, std::string_view b, TPathStyle aStyle = kHostPathStyle);
bool SameFolder(std::string_view a, std::string_view b, TPathStyle aStyle = kHostPathStyle);

std::string ExcludeTrailingPathDelimiter(std::string_view aPath,
                                         TPathStyle aStyle = kHostPathStyle);
std::string IncludeTrailingPathDelimiter(std::string_view aPath,
                                         TPathStyle aStyle = kHostPathStyle);

// The name after the last delimiter, and the folder before it (with its trailing delimiter).
std::string ExtractFileName(std::string_view aPath, TPathStyle aStyle = kHostPathStyle);
std::string ExtractFilePath(std::string_view aPath, TPathStyle aStyle = kHostPathStyle);

// The name without its extension (the last "." of the last segment onwards). In POSIX style a
// leading dot starts a hidden name, not an extension.
std::string RemoveFileExt(std::string_view aName, TPathStyle aStyle = kHostPathStyle);
std::string EnsureDotPrefix(std::string_view aExtension);

bool IsHtmlFileName(std::string_view aName);
bool IsCssFileName(std::string_view aName);

// Whether aPath could name a file to be created: absolute, and every segment a valid name for
// the style (Windows: none of <>:"|?* or control characters; POSIX: no NUL; both: at most 255
// bytes). When aAllowExisting is false, a path that already exists is refused too.
bool IsValidPathName(std::string_view aPath, bool aAllowExisting,
                     TPathStyle aStyle = kHostPathStyle);

// The path of aFilePath relative to the folder aBaseFolder, as ".\a.html" or "..\x\a.html"
// ("./", "../" in POSIX style). Empty when the two do not share a root (other drive or server).
std::string GetRelativePath(std::string_view aFilePath, std::string_view aBaseFolder,
                            TPathStyle aStyle = kHostPathStyle);

// aBaseFolder + aRelativePath with "." and ".." resolved as text (the file system is not asked).
// Windows style accepts "/" as well as "\" in either part and answers with "\".
std::string GetAbsolutePath(std::string_view aRelativePath, std::string_view aBaseFolder,
                            TPathStyle aStyle = kHostPathStyle);

// Writes and deletes a probe file with a unique name, so that a file the user keeps in the folder
// is never touched. Never throws.
bool CanWriteToFolder(const std::string& aFolder);

// True when the file exists and this process may not write it, or no one may (no write bit).
bool IsReadOnlyFile(const std::string& aPath);

// "major.minor.release.build" of this build.
std::string GetAppVersionStr();

}  // namespace tesselo
