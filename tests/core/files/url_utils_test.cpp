/*
 * Checks the URL helpers: percent decoding, URL recognition, small string operations and
 * conversion between file paths and file: URLs in both path styles. Expected values use byte
 * escapes, so the exact UTF-8 output is pinned down.
 */
#include "core/files/url_utils.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

constexpr auto W = TPathStyle::Windows;
constexpr auto P = TPathStyle::Posix;

TEST(UrlUtils, DecodePercentEscapes) {
  // '+' stays as it is, and "%2f" decodes to '/'.
  EXPECT_EQ(DecodePercentEscapes("a%20b+c%C3%A9%2f"), "a b+c\xC3\xA9/");
  // A decoded byte that is not valid UTF-8, here 0xFF, becomes the replacement character U+FFFD.
  EXPECT_EQ(DecodePercentEscapes("%FF"), "\xEF\xBF\xBD");
  // Truncated escapes, non-hex digits and a bare '%' all throw with the same message.
  for (const char* bad : {"a%2", "a%zz", "%", "a%%41", "%4"}) {
    SCOPED_TRACE(bad);
    try {
      DecodePercentEscapes(bad);
      ADD_FAILURE() << "no error";
    } catch (const EConvertError& e) {
      EXPECT_STREQ(e.what(), "String to be decoded contains invalid % escape sequence");
    }
  }
}

TEST(UrlUtils, IsUrl) {
  struct Case {
    const char* Text;
    bool Url;
  };
  // Per the table, only lower-case http, https and file count. The scheme may sit inside other
  // text but not glued to a letter before it, and something must follow "://".
  for (const Case& c :
       {Case{"http://example.com", true}, Case{"see https://a.b/c?d=1.", true},
        Case{"file:///C:/a.html", true}, Case{"  ", false}, Case{"", false},
        Case{"ftp://example.com", false}, Case{"xhttp://a", false}, Case{"HTTP://A", false},
        Case{"http://", false}, Case{"mailto:a@b.c", false}}) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsUrl(c.Text), c.Url);
  }
}

TEST(UrlUtils, SmallUrlOperations) {
  // Parameters are stripped only after a name, so a string that starts with '?' is returned as it
  // is.
  EXPECT_EQ(RemoveUrlParams("?a=1"), "?a=1");
  EXPECT_EQ(RemoveUrlParams("x.html?a=1"), "x.html");
  EXPECT_EQ(RemoveUrlParams("x.html"), "x.html");
  EXPECT_EQ(ExcludeTrailingSlash("http://a/"), "http://a");
  EXPECT_EQ(ExcludeTrailingSlash(""), "");
  EXPECT_TRUE(IsFileUrl("FILE:///c:/a"));
  // Only the three-slash form counts as a file URL here.
  EXPECT_FALSE(IsFileUrl("file://srv/a"));
  EXPECT_EQ(GetUrlFileName("http://a.com/b/c.css?v=2"), "c.css");
  // With no name before the '?', the query itself is returned as the file name.
  EXPECT_EQ(GetUrlFileName("http://a.com/b/?v=2"), "?v=2");
  EXPECT_EQ(GetUrlFileName("c.css"), "");
  struct HostCase {
    const char* Url;
    const char* Host;
  };
  // The host keeps its case and loses port, user info and IPv6 brackets. file:, mailto: and
  // non-URL text give an empty host.
  for (const HostCase& c :
       {HostCase{"http://Example.com:8080/x", "Example.com"},
        HostCase{"https://user:pw@host.org/", "host.org"}, HostCase{"http://[::1]:80/", "::1"},
        HostCase{"file:///C:/a.html", ""}, HostCase{"mailto:a@b.c", ""}, HostCase{"no url", ""},
        HostCase{"1http://a/", ""}, HostCase{"http://a?b", "a"}}) {
    SCOPED_TRACE(c.Url);
    EXPECT_EQ(GetUrlHost(c.Url), c.Host);
  }
}

TEST(UrlUtils, FileUrlsBothWays) {
  struct Case {
    TPathStyle Style;
    const char* Path;
    const char* Encoded;  // FilePathToUrl(path, true)
    const char* Plain;    // FilePathToUrl(path, false)
  };
  // The encoded form escapes spaces and non-ASCII bytes, while the plain form keeps them. Both
  // forms escape '#' and '%', and on POSIX also '?', brackets and backslash. A UNC server becomes
  // the URL host.
  const Case cases[] = {
      {W, R"(C:\My Site\a#b.html)", "file:///C:/My%20Site/a%23b.html",
       "file:///C:/My Site/a%23b.html"},
      {W,
       R"(C:\caf)"
       "\xC3\xA9"
       R"(\100%.css)",
       "file:///C:/caf%C3%A9/100%25.css", "file:///C:/caf\xC3\xA9/100%25.css"},
      {W, R"(\\server\share\a b.html)", "file://server/share/a%20b.html",
       "file://server/share/a b.html"},
      {P, "/home/a b/x#1.html", "file:///home/a%20b/x%231.html", "file:///home/a b/x%231.html"},
      {P, "/home/q?[x]\\y.html", "file:///home/q%3F%5Bx%5D%5Cy.html",
       "file:///home/q%3F%5Bx%5D%5Cy.html"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(FilePathToUrl(c.Path, true, c.Style), c.Encoded);
    EXPECT_EQ(FilePathToUrl(c.Path, false, c.Style), c.Plain);
    // Decoding the encoded form must give back the original path.
    EXPECT_EQ(FileUrlToPath(c.Encoded, c.Style), c.Path);
  }
  EXPECT_EQ(FilePathToUrl("", true, W), "");
  // The query and fragment are dropped, and "localhost" is treated as an empty host.
  EXPECT_EQ(FileUrlToPath("file:///C:/My%20Site/a.html?x=1", W), R"(C:\My Site\a.html)");
  EXPECT_EQ(FileUrlToPath("file:///home/a%20b/x.html?q=1", P), "/home/a b/x.html");
  EXPECT_EQ(FileUrlToPath("file:///home/x.html#top", P), "/home/x.html");
  EXPECT_EQ(FileUrlToPath("file://localhost/home/x.html", P), "/home/x.html");
  EXPECT_THROW(FileUrlToPath("file:///C:/a%zz.html", W), EConvertError);
  // Text from outside gets an answer, not an exception.
  EXPECT_EQ(TryFileUrlToPath("file:///C:/a%zz.html", W), std::nullopt);
  // A truncated escape also yields nullopt instead of an exception.
  EXPECT_EQ(TryFileUrlToPath("file:///home/a%2", P), std::nullopt);
  EXPECT_EQ(TryFileUrlToPath("file:///home/a%20b", P), "/home/a b");
}

}  // namespace
}  // namespace tesselo
