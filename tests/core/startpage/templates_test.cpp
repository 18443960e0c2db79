#include "core/startpage/templates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../settings/settings_test_support.h"

namespace tesselo {
namespace {

std::string ReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Templates, NamesFollowTheLanguage) {
  EXPECT_EQ(GetDefaultTemplateFile("/app/AppData/", TTemplateLang::Html),
            "/app/AppData/Templates/html/Default.html");
  EXPECT_EQ(GetDefaultTemplateFile("/app/AppData", TTemplateLang::PlainText),
            "/app/AppData/Templates/text/Default.txt");
  EXPECT_EQ(GetTemplateRootFolder("/a/", TTemplateLang::Css), "/a/Templates/css");
  EXPECT_EQ(GetDefaultTemplateFile("/a/", TTemplateLang::Js), "/a/Templates/js/Default.js");
}

TEST(Templates, MissingTemplatesAreCreatedAndEditedOnesKept) {
  const testing::TempFolder dir;
  for (const TTemplateLang lang :
       {TTemplateLang::PlainText, TTemplateLang::Html, TTemplateLang::Css, TTemplateLang::Js}) {
    ASSERT_TRUE(EnsureDefaultTemplate(dir.Folder(), lang));
    EXPECT_EQ(ReadAll(GetDefaultTemplateFile(dir.Folder(), lang)), DefaultTemplateText(lang));
  }
  EXPECT_NE(DefaultTemplateText(TTemplateLang::Html).find("<!DOCTYPE html>"), std::string::npos);
  const std::string mine = dir.Touch("Templates/html/Default.html", "<p>mine</p>");
  EXPECT_TRUE(EnsureDefaultTemplate(dir.Folder(), TTemplateLang::Html));
  EXPECT_EQ(ReadAll(mine), "<p>mine</p>");
}

TEST(Templates, UnwritableFolderIsReportedNotThrown) {
  const testing::TempFolder dir;
  dir.Touch("file", "x");  // a file where the folder should be
  EXPECT_FALSE(EnsureDefaultTemplate(dir.File("file"), TTemplateLang::Css));
}

}  // namespace
}  // namespace tesselo
