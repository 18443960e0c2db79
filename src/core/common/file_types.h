#pragma once

#include <span>
#include <string>
#include <string_view>

#include "core/common/lang_type.h"

namespace tesselo {

// Lower-case extensions (with the dot) of each language's files, in the order they are listed to
// the user; none for ltUndefined.
std::span<const std::string_view> LangExtensions(TNuLangType aLang);

// True when the file name's extension, ignoring case, is one of the language's extensions.
bool LangAcceptsFile(TNuLangType aLang, std::string_view aFileName);

// One language's extensions joined with aSeparator (".css" or ".js,.ts").
std::string LangSupportedFiles(TNuLangType aLang, std::string_view aSeparator);

// Images have no language: the program does not edit them, and says so instead of opening one
// as text. The test and the joined extensions work as for a language.
bool IsImageFile(std::string_view aFileName);
std::string ImageSupportedFiles(std::string_view aSeparator);

// The editable extensions of HTML, CSS, JavaScript and plain text, in that order, joined with
// aSeparator (".htm,.html,...").
std::string GetSupportedFiles(std::string_view aSeparator);

// The language whose extensions hold the file's; ltUndefined when none does (images included).
TNuLangType LangTypeByExtension(std::string_view aFileName);
// A file of one of the languages, or an image.
bool IsFileSupported(std::string_view aFileName);

// Icon index of a file in the program's small icon lists: 0 for HTML pages, 1 for style
// sheets, -1 for everything else.
int GetFileIconIdxByFileExt(std::string_view aFileName);

}  // namespace tesselo
