#pragma once

#include <string>
#include <string_view>

#include "core/files/path_style.h"

namespace tesselo {

// The MIME type the preview serves a file under, chosen by its extension (case ignored). Text
// types carry no charset: the page's own meta tag or the browser's default (UTF-8) decides.
// Unknown extensions are "application/octet-stream", which the browser never renders as a page.
std::string PreviewMimeTypeForPath(std::string_view aPath);

// Whether aPath lies in aFolder or below it, after resolving "." and ".." lexically; aFolder
// itself counts as inside. Windows style compares ignoring case. Relative paths are never
// inside.
bool IsPathInsideFolder(std::string_view aPath, std::string_view aFolder,
                        TPathStyle aStyle = kHostPathStyle);

// The root of the site a local page belongs to, chosen as a development server chooses it: the
// nearest folder from the page's own folder upwards that holds a project marker (".git",
// "package.json", ".hg", ".svn"), else the page's own folder. The home folder and the file
// system's root are never a site root, even with a marker (a home folder kept under version
// control would otherwise open every document to a page). The answer is a real path: links
// resolved. Reads the disk; POSIX paths.
std::string FindPreviewSiteRoot(std::string_view aPageFolder, std::string_view aHomeFolder);

// The real path of aPath (links resolved) when it lies inside the real path of aSiteRoot and no
// segment below the root is hidden (starts with "."), so that a page never reads a file outside
// its site, behind a link that leads out of it, or in a folder like ".git" or ".ssh"; empty
// otherwise. aPath need not exist (an unsaved file open in an editor): its existing part is
// resolved and the rest taken as written. Reads the disk; POSIX paths.
std::string ServablePathInSite(std::string_view aPath, std::string_view aSiteRoot);

}  // namespace tesselo
