/*
 * Runs DownloadUrlText against a real HTTP/1.0 server on the loopback address. The tests cover
 * decoding, request headers, redirects, errors, cancellation and size limits. LocalHttpServer
 * binds a free port, and its own jthread accepts one connection at a time. For each connection it
 * reads the request head, stores it under a mutex and calls the test's handler, which writes the
 * whole answer. The socket closes when the handler returns, so an answer without Content-Length
 * ends at the close. A test reads LastRequest only after a download has returned.
 */
#include "core/files/url_download.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace tesselo {
namespace {

// A real HTTP/1.0 server on 127.0.0.1 with one handler; each connection is served on the
// server's own thread, one after another.
class LocalHttpServer {
 public:
  // The handler gets the request head and the connected socket, and writes the answer itself.
  using THandler = std::function<void(const std::string& aRequest, int aSocket)>;

  // The zeroed address asks for port 0, so the kernel picks a free port, and getsockname then
  // reads the chosen port back. The server thread starts last, after FListen and FPort are set.
  explicit LocalHttpServer(THandler aHandler) : FHandler(std::move(aHandler)) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(FListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(FListen, 8) != 0 ||
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      // No thread has started yet at this point, so throwing leaves nothing running.
      throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    FPort = ntohs(addr.sin_port);
    FThread = std::jthread([this](std::stop_token aStop) { Serve(aStop); });
  }
  // The thread is stopped and joined before the listening socket is closed, so Serve never polls a
  // closed descriptor. A handler that is still blocked keeps the join waiting.
  ~LocalHttpServer() {
    FThread.request_stop();
    FThread.join();
    ::close(FListen);
  }

  std::string Url(const std::string& aPath) const {
    return "http://127.0.0.1:" + std::to_string(FPort) + aPath;
  }
  // A copy is returned under the lock because Serve writes the field from its own thread.
  std::string LastRequest() const {
    std::lock_guard lock(FMutex);
    return FLastRequest;
  }

  // send may write only part of the data, so the loop keeps going until everything is sent.
  // MSG_NOSIGNAL makes a closed peer return an error rather than raise SIGPIPE, and on any error
  // the rest is dropped.
  static void Send(int aSocket, std::string_view aBytes) {
    while (!aBytes.empty()) {
      const ssize_t n = ::send(aSocket, aBytes.data(), aBytes.size(), MSG_NOSIGNAL);
      if (n <= 0) {
        return;
      }
      aBytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

 private:
  void Serve(std::stop_token aStop) {
    while (!aStop.stop_requested()) {
      pollfd pfd{FListen, POLLIN, 0};
      // The 50 ms poll timeout bounds how long a stop request waits to be noticed.
      if (::poll(&pfd, 1, 50) <= 0) {
        continue;
      }
      const int client = ::accept(FListen, nullptr, nullptr);
      if (client < 0) {
        continue;
      }
      std::string request;
      char buffer[4096];
      // Reading stops at the blank line that ends the head, or at close or error. Any request body
      // is never read.
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) {
          break;
        }
        request.append(buffer, static_cast<std::size_t>(n));
      }
      {
        std::lock_guard lock(FMutex);
        FLastRequest = request;
      }
      FHandler(request, client);
      ::close(client);
    }
  }

  THandler FHandler;
  int FListen = -1;
  int FPort = 0;
  mutable std::mutex FMutex;
  std::string FLastRequest;
  std::jthread FThread;
};

// "Привет, мир! Это страница на русском языке." in windows-1251, without a charset header.
const std::string kRussian1251 =
    "\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0! \xDD\xF2\xEE \xF1\xF2\xF0\xE0\xED\xE8\xF6\xE0 "
    "\xED\xE0 "
    "\xF0\xF3\xF1\xF1\xEA\xEE\xEC \xFF\xE7\xFB\xEA\xE5.";
// This is the text DownloadUrlText must return for kRussian1251, which arrives with no charset, so
// the encoding has to be detected from the bytes.
const std::string kRussianUtf8 =
    "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xD0\xBC\xD0\xB8\xD1\x80! "
    "\xD0\xAD\xD1\x82\xD0\xBE "
    "\xD1\x81\xD1\x82\xD1\x80\xD0\xB0\xD0\xBD\xD0\xB8\xD1\x86\xD0\xB0 \xD0\xBD\xD0\xB0 "
    "\xD1\x80\xD1\x83\xD1\x81"
    "\xD1\x81\xD0\xBA\xD0\xBE\xD0\xBC \xD1\x8F\xD0\xB7\xD1\x8B\xD0\xBA\xD0\xB5.";

// The handler answers /moved with a 302 redirect to /page and every other path with the page.
TEST(UrlDownload, FetchesAndDecodesTheBytesAsDetected) {
  LocalHttpServer server([](const std::string& aRequest, int aSocket) {
    if (aRequest.starts_with("GET /moved ")) {
      LocalHttpServer::Send(aSocket,
                            "HTTP/1.0 302 Found\r\nLocation: /page\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    LocalHttpServer::Send(aSocket,
                          "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                              std::to_string(kRussian1251.size()) + "\r\n\r\n" + kRussian1251);
  });
  EXPECT_EQ(DownloadUrlText(server.Url("/page")), kRussianUtf8);
  // The request is read before the redirect test, so it holds the headers of the /page download.
  const std::string request = server.LastRequest();
  EXPECT_NE(request.find("User-Agent: Tesselo\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("Accept-Charset: utf-8\r\n"), std::string::npos) << request;
  EXPECT_NE(request.find("Cache-Control: no-cache\r\n"), std::string::npos) << request;
  EXPECT_EQ(DownloadUrlText(server.Url("/moved")), kRussianUtf8);
}

// The port comes from binding a probe socket to port 0 and then closing it, which leaves a
// loopback port nothing listens on.
TEST(UrlDownload, UnreachablePortAndRefusedSchemesRaise) {
  const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len), 0);
  ::close(probe);  // nobody listens on this port now
  const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";
  try {
    DownloadUrlText(url);
    FAIL() << "no error";
  } catch (const EDownloadError& e) {
    // The whole message is compared, including the URL.
    EXPECT_EQ(std::string(e.what()), "Cannot open aUrl " + url + ". Error code: 7");
  }
  // A file: URL is refused with the same exception type.
  EXPECT_THROW(DownloadUrlText("file:///etc/passwd"), EDownloadError);
}

TEST(UrlDownload, CancellingAStalledTransferReturnsNoText) {
  std::atomic<bool> release{false};
  // The handler announces 100000 bytes, sends only a few, and holds the connection open until
  // release is set.
  LocalHttpServer server([&release](const std::string&, int aSocket) {
    LocalHttpServer::Send(aSocket, "HTTP/1.0 200 OK\r\nContent-Length: 100000\r\n\r\nfirst chunk");
    while (!release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::stop_source stop;
  // result starts with a value, so an empty optional at the end proves the download returned
  // nullopt rather than never finishing.
  std::optional<std::string> result = std::string("not yet");
  std::jthread worker([&] { result = DownloadUrlText(server.Url("/stall"), stop.get_token()); });
  // The pause lets the transfer start and stall before the stop request.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  stop.request_stop();
  worker.join();  // would hang here if cancellation were only checked when data arrives
  // Setting release only after the join lets the handler return, so the server destructor's join
  // can finish.
  release = true;
  EXPECT_FALSE(result.has_value());
}

TEST(UrlDownload, AnAnswerThatIsNot2xxIsRefusedWithItsStatus) {
  // The last answer counts: a redirect to an error page is an error, one to the file is not.
  LocalHttpServer server([](const std::string& aRequest, int aSocket) {
    const auto answer = [&](const char* aPath, std::string_view aHead) {
      // Comparing the find result with 0 means "starts with". The trailing space keeps "/moved"
      // from also matching longer paths.
      if (aRequest.find(std::string("GET ") + aPath + " ") == 0) {
        LocalHttpServer::Send(aSocket, aHead);
      }
    };
    answer("/gone", "HTTP/1.0 404 Not Found\r\n\r\n<html>not here</html>");
    answer("/broken", "HTTP/1.0 500 Internal Server Error\r\n\r\np{}");
    answer("/moved", "HTTP/1.0 301 Moved\r\nLocation: /gone\r\n\r\n");
    answer("/empty", "HTTP/1.0 204 No Content\r\n\r\n");
  });
  for (const auto& [path, status] :
       {std::pair{"/gone", "404"}, std::pair{"/broken", "500"}, std::pair{"/moved", "404"}}) {
    try {
      DownloadUrlText(server.Url(path));
      ADD_FAILURE() << path << ": no error";
    } catch (const EDownloadError& e) {
      EXPECT_NE(std::string(e.what()).find(std::string("answered ") + status), std::string::npos)
          << e.what();
    }
  }
  // A 204 answer with no body yields an empty string, not an error.
  EXPECT_EQ(DownloadUrlText(server.Url("/empty")), "");
}

TEST(UrlDownload, AnOversizedBodyIsRefused) {
  // 64 blocks of 64 KiB make 4 MiB with no Content-Length, against a limit of 1 << 20 bytes, that
  // is 1 MiB.
  LocalHttpServer server([](const std::string&, int aSocket) {
    LocalHttpServer::Send(aSocket, "HTTP/1.0 200 OK\r\n\r\n");
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 64; ++i) {
      LocalHttpServer::Send(aSocket, block);
    }
  });
  try {
    // The empty braces leave the stop token at its default, and the third argument is the size
    // limit.
    DownloadUrlText(server.Url("/huge"), {}, std::size_t{1} << 20);
    FAIL() << "no error";
  } catch (const EDownloadError& e) {
    EXPECT_NE(std::string(e.what()).find("larger than 1 MB"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace tesselo
