#include "core/common/file_types.h"

#include <gtest/gtest.h>

namespace tesselo {
namespace {

TEST(FileTypes, SupportedFilesListHtmlCssJsTextInOrder) {
  EXPECT_EQ(GetSupportedFiles(","), ".htm,.html,.xhtml,.php,.css,.js,.ts,.txt");
  EXPECT_EQ(GetSupportedFiles(";"), ".htm;.html;.xhtml;.php;.css;.js;.ts;.txt");
}

TEST(FileTypes, FrameChoiceByExtension) {
  struct Case {
    const char* file;
    TFileFrameKind kind;
  };
  const Case cases[] = {
      {"/site/index.HTML", TFileFrameKind::Html},
      {"C:\\site\\page.php", TFileFrameKind::Html},
      {"style.Css", TFileFrameKind::Css},
      {"logo.SVG", TFileFrameKind::ImageViewer},
      {"app.ts", TFileFrameKind::JavaScript},
      {"notes.txt", TFileFrameKind::PlainText},
      {"data.json", TFileFrameKind::None},
      {"Makefile", TFileFrameKind::None},
      // A dot in a folder name is not an extension.
      {"/home/a.html/readme", TFileFrameKind::None},
      {"C:\\a.css\\b", TFileFrameKind::None},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SupportedFrameFor(c.file), c.kind) << c.file;
    EXPECT_EQ(IsFileSupported(c.file), c.kind != TFileFrameKind::None) << c.file;
  }
}

TEST(FileTypes, IconIndexIgnoresCase) {
  EXPECT_EQ(GetFileIconIdxByFileExt("A.XHTML"), 0);
  EXPECT_EQ(GetFileIconIdxByFileExt("a.htm"), 0);
  EXPECT_EQ(GetFileIconIdxByFileExt("a.CSS"), 1);
  EXPECT_EQ(GetFileIconIdxByFileExt("a.php"), -1);
  EXPECT_EQ(GetFileIconIdxByFileExt("css"), -1);
}

}  // namespace
}  // namespace tesselo
