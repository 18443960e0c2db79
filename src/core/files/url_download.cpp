#include "core/files/url_download.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "core/files/charset.h"

namespace tesselo {
namespace {

struct TTransfer {
  std::stop_token Stop;
  std::size_t MaxBytes = 0;
  std::string Body;
  bool Cancelled = false;
  bool TooLarge = false;
};

// Called for every chunk the server sends: the cancellation point between chunks.
std::size_t OnChunk(char* aData, std::size_t aSize, std::size_t aCount, void* aUser) {
  auto* transfer = static_cast<TTransfer*>(aUser);
  const std::size_t bytes = aSize * aCount;
  if (transfer->Stop.stop_requested()) {
    transfer->Cancelled = true;
    return 0;  // a short count makes curl abort with CURLE_WRITE_ERROR
  }
  if (transfer->Body.size() + bytes > transfer->MaxBytes) {
    transfer->TooLarge = true;
    return 0;
  }
  transfer->Body.append(aData, bytes);
  return bytes;
}

// curl also calls this about once a second while nothing arrives, so a stalled server cannot
// keep a cancelled download alive.
int OnProgress(void* aUser, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* transfer = static_cast<TTransfer*>(aUser);
  if (transfer->Stop.stop_requested()) {
    transfer->Cancelled = true;
    return 1;
  }
  return 0;
}

struct TCurlCleanup {
  void operator()(CURL* aCurl) const { curl_easy_cleanup(aCurl); }
};
struct TSlistCleanup {
  void operator()(curl_slist* aList) const { curl_slist_free_all(aList); }
};

}  // namespace

std::optional<std::string> DownloadUrlText(const std::string& aUrl, std::stop_token aStop,
                                           std::size_t aMaxBytes) {
  static std::once_flag globalInit;
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  std::unique_ptr<CURL, TCurlCleanup> curl(curl_easy_init());
  if (curl == nullptr) {
    throw EDownloadError("Unable to initialize libcurl");
  }
  std::unique_ptr<curl_slist, TSlistCleanup> headers;
  for (const char* header :
       {"Accept-Charset: utf-8", "Cache-Control: no-cache", "Pragma: no-cache"}) {
    headers.reset(curl_slist_append(headers.release(), header));
  }
  TTransfer transfer{aStop, aMaxBytes, {}, false, false};
  CURL* h = curl.get();
  curl_easy_setopt(h, CURLOPT_URL, aUrl.c_str());
  curl_easy_setopt(h, CURLOPT_USERAGENT, "Tesselo");
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  // Only web pages: a redirect must not make us read a local file or speak another protocol.
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 30L);
  // A server that stops sending altogether for a minute is given up on.
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 60L);
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnChunk);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(h, CURLOPT_XFERINFODATA, &transfer);
  curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

  const CURLcode rc = curl_easy_perform(h);
  if (transfer.Cancelled || aStop.stop_requested()) {
    return std::nullopt;
  }
  if (transfer.TooLarge) {
    throw EDownloadError("The page at " + aUrl + " was not loaded because it is larger than " +
                         std::to_string(aMaxBytes >> 20) + " MB.");
  }
  if (rc != CURLE_OK) {
    throw EDownloadError("Cannot open aUrl " + aUrl +
                         ". Error code: " + std::to_string(static_cast<int>(rc)));
  }
  // An error page (404, 500, a proxy's 403) is the server's excuse, not the file: taken as the
  // file it would open as the sheet and be served to the page as CSS.
  long status = 0;
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
  if (status < 200 || status > 299) {
    throw EDownloadError("The server answered " + std::to_string(status) + " for " + aUrl +
                         " instead of the file.");
  }
  return BytesToTextAutoDetect(transfer.Body);
}

}  // namespace tesselo
