#include "core/search/file_search.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/files/file_save.h"
#include "core/parsers/utf8_chars.h"
#include "core/search/text_search.h"

namespace tesselo {
namespace {

constexpr std::size_t kBinaryProbe = std::size_t{8} * 1024;

bool IsUtf16Or32(int aCodePage) {
  return aCodePage == kCodePageUtf16Le || aCodePage == kCodePageUtf16Be || aCodePage == 12000 ||
         aCodePage == 12001;
}

// Strict UTF-8 check; runs of ASCII, most of source text, go eight bytes at a time.
bool IsValidUtf8(std::string_view aBytes) {
  const char* p = aBytes.data();
  const char* end = p + aBytes.size();
  while (p < end) {
    p += Utf8AsciiPrefix(p, static_cast<std::size_t>(end - p));
    if (p == end) {
      break;
    }
    const std::size_t len = Utf8CharLen(p, end);
    if (len == 1) {
      return false;  // a byte that starts no well-formed sequence
    }
    p += len;
  }
  return true;
}

std::string ErrnoText(int aErr) {
  return std::generic_category().message(aErr);
}

// The whole file into aBuffer, read (not mapped: a file truncated by another program while it is
// mapped would kill the process). False with aMessage set when it cannot be read whole.
bool ReadWhole(const std::string& aFileName, std::int64_t aMaxBytes, const std::stop_token& aStop,
               std::string& aBuffer, TSearchedFileStamp& aStamp, TFileSearchStatus& aStatus,
               std::string& aMessage) {
  const int fd = ::open(aFileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    aStatus = TFileSearchStatus::fssUnreadable;
    aMessage = "The file \"" + aFileName + "\" could not be read: " + ErrnoText(errno) + ".";
    return false;
  }
  struct TCloser {
    int Fd;
    ~TCloser() { ::close(Fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    aStatus = TFileSearchStatus::fssUnreadable;
    aMessage = "The file \"" + aFileName + "\" is not a regular file.";
    return false;
  }
  aStamp = {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
  if (aMaxBytes >= 0 && st.st_size > aMaxBytes) {
    aStatus = TFileSearchStatus::fssTooLarge;
    aMessage = "The file \"" + aFileName + "\" is larger than the size limit.";
    return false;
  }
  const auto size = static_cast<std::size_t>(st.st_size);
  aBuffer.resize(size);
  std::size_t got = 0;
  // In slices, so that a stop request is seen during a huge file.
  constexpr std::size_t kSlice = std::size_t{16} * 1024 * 1024;
  while (got < size) {
    if (aStop.stop_requested()) {
      aStatus = TFileSearchStatus::fssUnreadable;
      aMessage = "Stopped.";
      return false;
    }
    const ssize_t n = ::read(fd, aBuffer.data() + got, std::min(kSlice, size - got));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      aStatus = TFileSearchStatus::fssUnreadable;
      aMessage = "The file \"" + aFileName + "\" changed or vanished while it was read.";
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::optional<TSearchedFileStamp> StampOfFile(const std::string& aFileName) {
  struct stat st {};
  if (::stat(aFileName.c_str(), &st) != 0) {
    return std::nullopt;
  }
  return TSearchedFileStamp{
      static_cast<std::int64_t>(st.st_size),
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool LooksBinary(std::string_view aBytes) {
  const std::string_view head = aBytes.substr(0, kBinaryProbe);
  if (std::memchr(head.data(), '\0', head.size()) == nullptr) {
    return false;
  }
  // UTF-16 and UTF-32 text is full of NUL bytes; the detector knows it with or without a mark.
  return !IsUtf16Or32(DetectCharset(aBytes.substr(0, std::size_t{64} * 1024)).CodePage);
}

TDecodedFile DecodeFileBytes(std::string_view aBytes) {
  TDecodedFile file;
  const auto bom = static_cast<std::size_t>(GetBomLength(aBytes));
  file.Bom = std::string(aBytes.substr(0, bom));
  const std::string_view body = aBytes.substr(bom);
  if (bom == 0 && IsValidUtf8(body)) {
    // Plain ASCII is UTF-8 too: replaced text may hold any character and the bytes stay as
    // they were.
    file.CharsetName = "UTF-8";
    file.Text = std::string(body);
    return file;
  }
  const rCharsetInfo charset = DetectCharset(aBytes);
  file.Encoding = CharsetToEncoding(charset);
  file.CharsetName = charset.Name.empty() ? file.Encoding.IconvName : charset.Name;
  file.Text = file.Encoding.CodePage == kCodePageUtf8 ? SanitizeUtf8(body)
                                                      : DecodeBytes(body, file.Encoding);
  return file;
}

TFileSearchResult SearchFile(const std::string& aFileName, TSearchMatcher& aMatcher,
                             std::int64_t aMaxBytes, const std::stop_token& aStop,
                             std::string& aBuffer) {
  TFileSearchResult result;
  result.FileName = aFileName;
  if (!ReadWhole(aFileName, aMaxBytes, aStop, aBuffer, result.Stamp, result.Status,
                 result.Message)) {
    return result;
  }
  if (LooksBinary(aBuffer)) {
    result.Status = TFileSearchStatus::fssBinary;
    return result;
  }
  // The common case, UTF-8 without a mark, is searched where it was read, without a copy.
  const auto bom = static_cast<std::size_t>(GetBomLength(aBuffer));
  if (bom == 0 && IsValidUtf8(aBuffer)) {
    result.CharsetName = "UTF-8";
    result.Lines = SearchTextLines(aMatcher, aBuffer, aStop);
    return result;
  }
  TDecodedFile decoded = DecodeFileBytes(aBuffer);
  result.CharsetName = decoded.CharsetName;
  result.Lines = SearchTextLines(aMatcher, decoded.Text, aStop);
  return result;
}

TFileReplaceResult ReplaceInFile(const std::string& aFileName, TSearchMatcher& aMatcher,
                                 const TSearchedFileStamp& aSearched, std::int64_t aOnlyLineNo) {
  TFileReplaceResult result;
  std::string bytes;
  TSearchedFileStamp stamp;
  TFileSearchStatus status{};
  if (!ReadWhole(aFileName, -1, {}, bytes, stamp, status, result.Message)) {
    return result;
  }
  if (!(stamp == aSearched)) {
    result.Status = TFileReplaceStatus::frsChangedOnDisk;
    result.Message = "The file \"" + aFileName +
                     "\" changed on disk since it was searched; it was not replaced in.";
    return result;
  }
  const TDecodedFile decoded = DecodeFileBytes(bytes);
  const std::string_view body = std::string_view(bytes).substr(decoded.Bom.size());
  const bool utf8 = decoded.Encoding.CodePage == kCodePageUtf8;
  // Bytes the encoding cannot give back (undefined in its table, or damaged UTF-8) would change
  // outside the matches; such a file is left alone.
  if (utf8 ? decoded.Text != body : EncodeText(decoded.Text, decoded.Encoding) != body) {
    result.Status = TFileReplaceStatus::frsNotWritableBack;
    result.Message = "The file \"" + aFileName + "\" holds bytes that its encoding (" +
                     decoded.CharsetName +
                     ") cannot write back unchanged; open it in the editor to replace there.";
    return result;
  }
  std::size_t count = 0;
  const std::string replaced = ReplaceInText(aMatcher, decoded.Text, count, aOnlyLineNo);
  result.Count = count;
  if (count == 0 || replaced == decoded.Text) {
    result.Status = TFileReplaceStatus::frsNothingToReplace;
    result.Message = "Nothing to replace in \"" + aFileName + "\".";
    return result;
  }
  std::string encoded = utf8 ? replaced : EncodeText(replaced, decoded.Encoding);
  if (!utf8 && DecodeBytes(encoded, decoded.Encoding) != replaced) {
    result.Status = TFileReplaceStatus::frsNotWritableBack;
    result.Message = "The file's encoding (" + decoded.CharsetName +
                     ") cannot hold the replacement text; \"" + aFileName +
                     "\" was left as it was.";
    return result;
  }
  try {
    SaveFileBytes(aFileName, decoded.Bom + encoded);
  } catch (const std::system_error& e) {
    result.Status = TFileReplaceStatus::frsFailed;
    result.Message = e.what();
    return result;
  }
  result.Status = TFileReplaceStatus::frsReplaced;
  return result;
}

}  // namespace tesselo
