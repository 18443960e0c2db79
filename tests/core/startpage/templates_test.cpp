/*
 * Checks where each language's default template lives under the application data folder.
 * EnsureDefaultTemplate must write a missing template with the built-in text and leave an edited
 * one untouched. A folder it cannot create must be reported with false rather than an exception.
 */
#include "core/startpage/templates.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../settings/settings_test_support.h"

namespace tesselo {
namespace {

// Reads the bytes as they are, so the comparison with the built-in text sees no newline
// translation.
std::string ReadAll(const std::string& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Templates, NamesFollowTheLanguage) {
  // A trailing slash on the data folder is optional. The subfolder and extension follow the
  // language; plain text, for example, maps to text/Default.txt.
  EXPECT_EQ(GetDefaultTemplateFile("/app/AppData/", TNuLangType::ltHtml),
            "/app/AppData/Templates/html/Default.html");
  EXPECT_EQ(GetDefaultTemplateFile("/app/AppData", TNuLangType::ltPlainText),
            "/app/AppData/Templates/text/Default.txt");
  EXPECT_EQ(GetTemplateRootFolder("/a/", TNuLangType::ltCss), "/a/Templates/css");
  EXPECT_EQ(GetDefaultTemplateFile("/a/", TNuLangType::ltJs), "/a/Templates/js/Default.js");
  EXPECT_TRUE(HasTemplates(TNuLangType::ltPlainText));
  // Only languages with a template folder answer true; ltUndefined does not.
  EXPECT_FALSE(HasTemplates(TNuLangType::ltUndefined));
}

TEST(Templates, MissingTemplatesAreCreatedAndEditedOnesKept) {
  const testing::TempFolder dir;
  for (const TNuLangType lang :
       {TNuLangType::ltPlainText, TNuLangType::ltHtml, TNuLangType::ltCss, TNuLangType::ltJs}) {
    ASSERT_TRUE(EnsureDefaultTemplate(dir.Folder(), lang));
    EXPECT_EQ(ReadAll(GetDefaultTemplateFile(dir.Folder(), lang)), DefaultTemplateText(lang));
  }
  EXPECT_NE(DefaultTemplateText(TNuLangType::ltHtml).find("<!DOCTYPE html>"), std::string::npos);
  // Overwrites the default with user content. A second call must still return true without
  // rewriting it.
  const std::string mine = dir.Touch("Templates/html/Default.html", "<p>mine</p>");
  EXPECT_TRUE(EnsureDefaultTemplate(dir.Folder(), TNuLangType::ltHtml));
  EXPECT_EQ(ReadAll(mine), "<p>mine</p>");
}

TEST(Templates, UnwritableFolderIsReportedNotThrown) {
  const testing::TempFolder dir;
  dir.Touch("file", "x");  // a file where the folder should be
  // Creating Templates/css beneath a plain file cannot succeed, and the function answers false.
  EXPECT_FALSE(EnsureDefaultTemplate(dir.File("file"), TNuLangType::ltCss));
}

}  // namespace
}  // namespace tesselo
