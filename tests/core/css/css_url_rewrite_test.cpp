/*
 * Tests RewriteCssUrls by handing it a small resolver and comparing the whole rewritten text, so
 * any change outside an address shows up as a mismatch. The cases cover which texts count as
 * addresses: url() in any case and spacing, and @import strings. They also cover what stays
 * untouched, such as comments, strings, look-alike names and unfinished input.
 */
#include "core/css/css_url_rewrite.h"

#include <gtest/gtest.h>

namespace {

// Resolves against "http://h/css/": enough to see which texts were taken as addresses.
std::string Rewrite(std::string_view aCss) {
  return tesselo::RewriteCssUrls(aCss, [](std::string_view aUrl) {
    if (aUrl.find("://") != std::string_view::npos || aUrl.substr(0, 5) == "data:") {
      return std::string(aUrl);
    }
    if (aUrl.substr(0, 3) == "../") {
      return "http://h/" + std::string(aUrl.substr(3));
    }
    return "http://h/css/" + std::string(aUrl);
  });
}

TEST(CssUrlRewrite, ResolvesEveryAddressAndNothingElse) {
  struct TCase {
    const char* css;
    const char* expected;
  };
  // A rewritten address is always written in double quotes, with the url( spacing and case kept.
  // The "#blur" case would resolve to a different text here, so its unchanged result shows
  // fragment-only addresses never reach the resolver.
  const TCase cases[] = {
      {"a{background:url(bg.png)}", "a{background:url(\"http://h/css/bg.png\")}"},
      {"a{background:URL( '../i/bg.png' ) no-repeat}",
       "a{background:URL( \"http://h/i/bg.png\" ) no-repeat}"},
      {"a{b:url(  x.png  )}", "a{b:url(  \"http://h/css/x.png\"  )}"},
      {"@import \"base.css\";@import url(more.css) print;",
       "@import \"http://h/css/base.css\";@import url(\"http://h/css/more.css\") print;"},
      {"@font-face{src:url(f.woff2) format('woff2')}",
       "@font-face{src:url(\"http://h/css/f.woff2\") format('woff2')}"},
      // Already absolute, data, fragment-only and escaped addresses stay as written.
      {"a{b:url(http://o/x.png)}", "a{b:url(http://o/x.png)}"},
      {"a{b:url(data:image/png;base64,AA==)}", "a{b:url(data:image/png;base64,AA==)}"},
      {"a{filter:url(#blur)}", "a{filter:url(#blur)}"},
      {"a{b:url(x\\).png)}", "a{b:url(x\\).png)}"},
      // Comments, strings and names that merely contain "url(" are no addresses.
      {"/* url(a.png) */a{content:\"url(b.png)\"}", "/* url(a.png) */a{content:\"url(b.png)\"}"},
      {"a{b:myurl(c)}", "a{b:myurl(c)}"},
      {"@importer \"x\";", "@importer \"x\";"},
      // Unfinished text while typing: nothing is lost.
      {"a{b:url(bg.png", "a{b:url(\"http://h/css/bg.png\""},
      {"a{b:url('bg.png", "a{b:url('bg.png"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Rewrite(c.css), c.expected) << "css: " << c.css;
  }
}

TEST(CssUrlRewrite, KeepsAnAddressTheResolverCannotWriteSafely) {
  // The resolver's result holds a double quote, which would end the quoted address early, so the
  // original url(x.png) is expected to stay.
  const auto quote = [](std::string_view) { return std::string("http://h/a\"b"); };
  EXPECT_EQ(tesselo::RewriteCssUrls("a{b:url(x.png)}", quote), "a{b:url(x.png)}");
}

}  // namespace
