#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// Replaces a file's content so that a failure or a crash part-way leaves either the old content or
// the new, never a truncated file: the bytes go to a temporary file in the same folder, are
// flushed to disk, take over the old file's permissions and are renamed over it. A symbolic link is
// followed, so the file it points to is replaced and the link stays.
//
// Throws std::system_error whose what() is a sentence naming the file and the reason.
void WriteFileAtomically(const std::string& aFileName, std::string_view aBytes);

}  // namespace tesselo
