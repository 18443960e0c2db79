/*
 * Checks the extension tables through their free functions: the joined list of supported
 * extensions, the language and image lookups for each file name, and the icon index. Each path in
 * the case table goes through all the lookups, so they must agree with one another for every name.
 */
#include "core/common/file_types.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(FileTypes, SupportedFilesListHtmlCssJsTextInOrder) {
  // The separator is supplied by the caller; the order is the table order, with the HTML group
  // first.
  EXPECT_EQ(GetSupportedFiles(","), ".htm,.html,.xhtml,.php,.css,.js,.ts,.txt");
  EXPECT_EQ(GetSupportedFiles(";"), ".htm;.html;.xhtml;.php;.css;.js;.ts;.txt");
}

TEST(FileTypes, LanguageByExtension) {
  struct Case {
    const char* file;
    TNuLangType lang;
    bool image;
  };
  const Case cases[] = {
      {"/site/index.HTML", TNuLangType::ltHtml, false},
      {"C:\\site\\page.php", TNuLangType::ltHtml, false},
      {"style.Css", TNuLangType::ltCss, false},
      {"logo.SVG", TNuLangType::ltUndefined, true},
      {"app.ts", TNuLangType::ltJs, false},
      {"notes.txt", TNuLangType::ltPlainText, false},
      {"data.json", TNuLangType::ltUndefined, false},
      {"Makefile", TNuLangType::ltUndefined, false},
      // A dot in a folder name is not an extension.
      {"/home/a.html/readme", TNuLangType::ltUndefined, false},
      {"C:\\a.css\\b", TNuLangType::ltUndefined, false},
      {"/home/a.png/readme", TNuLangType::ltUndefined, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LangTypeByExtension(c.file), c.lang) << c.file;
    EXPECT_EQ(IsImageFile(c.file), c.image) << c.file;
    // A file counts as supported exactly when it has a language or is an image, which ties
    // IsFileSupported to the other two lookups.
    EXPECT_EQ(IsFileSupported(c.file), c.lang != TNuLangType::ltUndefined || c.image) << c.file;
    if (c.lang != TNuLangType::ltUndefined) {
      // Only a known language is checked for acceptance, since ltUndefined has no extensions to
      // accept.
      EXPECT_TRUE(LangAcceptsFile(c.lang, c.file)) << c.file;
    }
  }
  EXPECT_EQ(LangSupportedFiles(TNuLangType::ltJs, ","), ".js,.ts");
  // An undefined language yields an empty list, not every extension.
  EXPECT_EQ(LangSupportedFiles(TNuLangType::ltUndefined, ","), "");
  EXPECT_EQ(ImageSupportedFiles(";"), ".png;.jpg;.jpeg;.gif;.bmp;.svg;.xbm");
}

TEST(FileTypes, IconIndexIgnoresCase) {
  EXPECT_EQ(GetFileIconIdxByFileExt("A.XHTML"), 0);
  EXPECT_EQ(GetFileIconIdxByFileExt("a.htm"), 0);
  EXPECT_EQ(GetFileIconIdxByFileExt("a.CSS"), 1);
  // .php maps to HTML for its language but has no icon, so the icon lookup keeps its own table.
  EXPECT_EQ(GetFileIconIdxByFileExt("a.php"), -1);
  // A bare name with no dot has no extension, even when it spells one.
  EXPECT_EQ(GetFileIconIdxByFileExt("css"), -1);
}

}  // namespace
}  // namespace tesselo
