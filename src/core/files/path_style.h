#pragma once

namespace tesselo {

// Path rules come in two styles. Windows style (drive letters, UNC, backslashes, comparison
// without regard to case) is what documents written on Windows carry; POSIX style (absolute paths
// start with "/", "/" separates, case matters) is what this host's file system uses. Every
// operation defaults to the host's style.
enum class TPathStyle { Windows, Posix };

#ifdef _WIN32
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Windows;
#else
inline constexpr TPathStyle kHostPathStyle = TPathStyle::Posix;
#endif

inline constexpr char PathDelimiter(TPathStyle aStyle) {
  return aStyle == TPathStyle::Windows ? '\\' : '/';
}

}  // namespace tesselo
