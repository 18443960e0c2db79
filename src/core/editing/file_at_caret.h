#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// What a file name found in the markup at the caret names on this machine.
enum class TCaretFileKind {
  None,     // no name, or a relative name in a document that has no folder yet
  Remote,   // an address with a scheme ("http://", "mailto:", ...) or "//host/..."
  File,     // an existing file
  Folder,   // an existing folder
  Missing,  // nothing exists there yet
};

struct TCaretFile {
  std::string Path;  // the resolved path (empty for None and Remote)
  TCaretFileKind Kind = TCaretFileKind::None;
  // The path lies in the document's folder or below it.
  bool InsideDocFolder = false;
};

// Resolves aName (as written in the page, query and fragment allowed) against the folder of the
// document. Absolute names are taken as they are; relative ones only ever against aDocFolder,
// never against the program's working folder. The file system is asked what is there.
TCaretFile ResolveFileAtCaret(std::string_view aName, std::string_view aDocFolder);

// The last part of a name for a menu caption: after the last "/" or "\".
std::string CaretFileCaptionName(std::string_view aName);

}  // namespace tesselo
