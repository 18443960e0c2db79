#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>

namespace tesselo {

// A download that could not be made; the message is a sentence for the user.
class EDownloadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pages and style sheets are a few megabytes at most; a body beyond this is refused rather than
// held in memory or handed to the editor cut short.
inline constexpr std::size_t kMaxDownloadBytes = std::size_t{32} << 20;

// Fetches an http or https URL as text (agent "Tesselo", "Accept-Charset: utf-8", never from a
// cache; redirects are followed, but only to http and https), detecting the charset of the bytes.
// Meant for a worker thread: a stop requested on aStop ends the transfer within a moment, also
// while the server sends nothing, and the answer is then nullopt. Throws EDownloadError
// "Cannot open aUrl <url>. Error code: <curl code>" when the page cannot be fetched, and a
// plain sentence when the body exceeds aMaxBytes.
std::optional<std::string> DownloadUrlText(const std::string& aUrl, std::stop_token aStop = {},
                                           std::size_t aMaxBytes = kMaxDownloadBytes);

}  // namespace tesselo
