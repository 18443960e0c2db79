#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tesselo {

// The kinds of page the main window can open a file into; the order of the enumerators is the
// order in which the file-type tests run when a file is opened.
enum class TFileFrameKind { Html, Css, ImageViewer, JavaScript, PlainText, None };

// Lower-case extensions (with the dot) that each kind of page accepts, in the order they are
// listed to the user.
std::span<const std::string_view> FrameExtensions(TFileFrameKind aKind);

// True when the file name's extension, ignoring case, is one of the kind's extensions.
bool FrameAcceptsFile(TFileFrameKind aKind, std::string_view aFileName);

// One kind's extensions joined with aSeparator (".css" or ".js,.ts").
std::string FrameSupportedFiles(TFileFrameKind aKind, std::string_view aSeparator);

// The editable extensions of the HTML, CSS, JavaScript and plain-text pages, in that order,
// joined with aSeparator (".htm,.html,...").
std::string GetSupportedFiles(std::string_view aSeparator);

// The first kind, tested in the order HTML, CSS, image, JavaScript, plain text, that accepts the
// file; None when no page accepts it.
TFileFrameKind SupportedFrameFor(std::string_view aFileName);
bool IsFileSupported(std::string_view aFileName);

// Icon index of a file in the program's small icon lists: 0 for HTML pages, 1 for style
// sheets, -1 for everything else.
int GetFileIconIdxByFileExt(std::string_view aFileName);

}  // namespace tesselo
