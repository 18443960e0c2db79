#include "core/settings/open_tabs.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

TEST(OpenTabs, WhatIsWrittenReadsBack) {
  TOpenTabs tabs;
  tabs.Tabs = {{"/site/index.html", 120, 4, 2, true},
               {"/site/css/caf\xC3\xA9 style.css", 0, 0, 0, false},
               {"/site/\"quoted\"\\name.js", 7, 1, 1, false}};
  tabs.Active = 1;
  EXPECT_EQ(ReadOpenTabs(WriteOpenTabs(tabs)), tabs);
  EXPECT_EQ(ReadOpenTabs(WriteOpenTabs(TOpenTabs{})), TOpenTabs{});
}

TEST(OpenTabs, DamagedValuesGiveWhatCanBeUsed) {
  struct TCase {
    const char* Json;
    std::size_t Tabs;
    int Active;
  };
  const TCase cases[] = {
      {"", 0, -1},
      {"not json", 0, -1},
      {"[1, 2]", 0, -1},
      {"{\"tabs\": 3}", 0, -1},
      {"{\"tabs\": [{\"file\": \"/a\"}], \"active\": 5}", 1, -1},
      {"{\"tabs\": [{\"file\": \"/a\"}], \"active\": \"0\"}", 1, -1},
      // Entries without a usable file are left out; the active one keeps pointing at its file.
      {"{\"tabs\": [{\"caret\": 3}, 7, {\"file\": \"\"}, {\"file\": \"/b\"}], \"active\": 3}", 1,
       0},
      {"{\"tabs\": [{\"file\": \"/a\"}, {\"file\": 9}], \"active\": 1}", 1, -1},
  };
  for (const TCase& c : cases) {
    const TOpenTabs tabs = ReadOpenTabs(c.Json);
    EXPECT_EQ(tabs.Tabs.size(), c.Tabs) << c.Json;
    EXPECT_EQ(tabs.Active, c.Active) << c.Json;
  }
  // Numbers out of range or of the wrong type fall back to the start of the file.
  const TOpenTabs odd = ReadOpenTabs(
      "{\"tabs\": [{\"file\": \"/a\", \"caret\": -4, \"firstLine\": 1.5, \"split\": 99, "
      "\"preview\": \"yes\"}], \"active\": 0}");
  ASSERT_EQ(odd.Tabs.size(), 1u);
  EXPECT_EQ(odd.Tabs[0], (TOpenTab{"/a", 0, 0, 16, false}));
}

}  // namespace
}  // namespace tesselo
