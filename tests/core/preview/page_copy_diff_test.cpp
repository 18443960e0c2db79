/*
 * Checks DiffPageCopies and CopyMayRunScripts. DiffPageCopies compares an old and a new copy of a
 * page whose elements carry lumeid numbers and finds the one element whose content alone changed.
 * CopyMayRunScripts flags copies that could run code. A patch gives the old element id, the
 * changed content's range in both copies and, in KeptIds, old-to-new id pairs for elements outside
 * that content; no patch means the page must reload. Page wraps a body in numbered html, head,
 * title and body elements, so old copies start at 1, new ones at 11, and matching ids differ by
 * 10.
 */
#include "core/preview/page_copy_diff.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// A page around aBody, its elements numbered from aFirst as a fresh parse numbers them.
std::string Page(const std::string& aBody, int aFirst) {
  return "<!DOCTYPE html><html lumeid=\"" + std::to_string(aFirst) + "\"><head lumeid=\"" +
         std::to_string(aFirst + 1) + "\"><title lumeid=\"" + std::to_string(aFirst + 2) +
         "\">T</title></head><body lumeid=\"" + std::to_string(aFirst + 3) + "\">" + aBody +
         "</body></html>";
}

struct TCase {
  const char* Name;
  std::string Old;
  std::string New;
  std::int64_t ElementId;  // -1: no element can take it, the page reloads
  // The slice of the new copy between the patch's ContentStart and ContentEnd; unused when
  // ElementId is -1.
  const char* Content;
};

TEST(DiffPageCopies, FindsTheInnermostElementWithPlainInlineContent) {
  // A patch comes only when the innermost changed element's new content is inline: text, properly
  // closed inline elements, comments, or a style block's text. Blocks typed in, renamed or
  // unclosed inline tags, links, self-closed spans, SVG, table rows, a pre's first newline, an
  // element's own start tag, and formatting left open across blocks all force a reload.
  const TCase cases[] = {
      {"text in a paragraph", Page("<div lumeid=\"5\"><p lumeid=\"6\">hello</p></div>", 1),
       Page("<div lumeid=\"15\"><p lumeid=\"16\">hello you</p></div>", 11), 6, "hello you"},
      {"inline element typed", Page("<p lumeid=\"5\">a b</p><p lumeid=\"6\">z</p>", 1),
       Page("<p lumeid=\"15\">a <i id=\"k\">x</i> b</p><p lumeid=\"16\">z</p>", 11), 5,
       "a <i id=\"k\">x</i> b"},
      {"inside a bold run", Page("<p lumeid=\"5\">a <b lumeid=\"6\">bold</b></p>", 1),
       Page("<p lumeid=\"15\">a <b lumeid=\"16\">bolder</b></p>", 11), 6, "bolder"},
      {"across an inline end tag", Page("<p lumeid=\"5\">a <b lumeid=\"6\">bold</b> c</p>", 1),
       Page("<p lumeid=\"15\">a <b lumeid=\"16\">bol</b>d c</p>", 11), 5,
       "a <b lumeid=\"16\">bol</b>d c"},
      {"an inline element typed into an empty one", Page("<div lumeid=\"5\"></div>", 1),
       Page("<div lumeid=\"15\"><i id=\"k\">x</i></div>", 11), 5, "<i id=\"k\">x</i>"},
      {"an inline element taken out of one", Page("<p lumeid=\"5\"><i>x</i></p>", 1),
       Page("<p lumeid=\"15\"></p>", 11), 5, ""},
      {"an inline end tag renamed", Page("<p lumeid=\"5\"><b>x</b></p>", 1),
       Page("<p lumeid=\"15\"><b>x</i></p>", 11), -1, ""},
      {"an inline start tag's attribute",
       Page("<p lumeid=\"5\"><span lumeid=\"6\">s</span></p>", 1),
       Page("<p lumeid=\"15\"><span lumeid=\"16\" class=\"x\">s</span></p>", 11), 5,
       "<span lumeid=\"16\" class=\"x\">s</span>"},
      {"a style block", Page("<p lumeid=\"5\">x</p><style lumeid=\"6\">p{}</style>", 1),
       Page("<p lumeid=\"15\">x</p><style lumeid=\"16\">p{color:red}</style>", 11), 6,
       "p{color:red}"},
      {"a comment in the content", Page("<h2 lumeid=\"5\">a<!-- b --></h2>", 1),
       Page("<h2 lumeid=\"15\">ab<!-- b --></h2>", 11), 5, "ab<!-- b -->"},
      {"a text '<'", Page("<p lumeid=\"5\">a &lt; b</p>", 1),
       Page("<p lumeid=\"15\">a < b</p>", 11), 5, "a < b"},
      {"a block typed into a paragraph", Page("<p lumeid=\"5\">ab</p>", 1),
       Page("<p lumeid=\"15\">a<div>x</div>b</p>", 11), -1, ""},
      {"a paragraph's own start tag", Page("<div lumeid=\"5\"><p lumeid=\"6\">a</p></div>", 1),
       Page("<div lumeid=\"15\"><p lumeid=\"16\" class=\"c\">a</p></div>", 11), -1, ""},
      {"between blocks", Page("<p lumeid=\"5\">a</p><p lumeid=\"6\">b</p>", 1),
       Page("<p lumeid=\"15\">a</p>x<p lumeid=\"16\">b</p>", 11), -1, ""},
      {"an unclosed inline element", Page("<p lumeid=\"5\">ab</p>", 1),
       Page("<p lumeid=\"15\">a<b>b</p>", 11), -1, ""},
      {"a link (links close links)", Page("<p lumeid=\"5\">ab</p>", 1),
       Page("<p lumeid=\"15\">a<a href=\"#\">b</a></p>", 11), -1, ""},
      {"a self-closed span", Page("<p lumeid=\"5\">ab</p>", 1),
       Page("<p lumeid=\"15\">a<span/>b</p>", 11), -1, ""},
      {"inside svg", Page("<svg lumeid=\"5\"><text lumeid=\"6\">a</text></svg>", 1),
       Page("<svg lumeid=\"15\"><text lumeid=\"16\">ab</text></svg>", 11), -1, ""},
      {"a table row's text", Page("<table lumeid=\"5\"><tr lumeid=\"6\"></tr></table>", 1),
       Page("<table lumeid=\"15\"><tr lumeid=\"16\">x</tr></table>", 11), -1, ""},
      {"a pre's leading newline", Page("<pre lumeid=\"5\">a</pre>", 1),
       Page("<pre lumeid=\"15\">\na</pre>", 11), -1, ""},
      // Formatting elements the browser opens again in later blocks.
      {"bold cut short by an end tag earlier",
       Page("<p lumeid=\"5\"><b lumeid=\"6\">x</p><p lumeid=\"7\">y</p>", 1),
       Page("<p lumeid=\"15\"><b lumeid=\"16\">x</p><p lumeid=\"17\">yz</p>", 11), -1, ""},
      {"italic cut short by a misnested end tag",
       Page("<b lumeid=\"5\"><i lumeid=\"6\">x</b>y</i><p lumeid=\"7\">q</p>", 1),
       Page("<b lumeid=\"15\"><i lumeid=\"16\">x</b>y</i><p lumeid=\"17\">qz</p>", 11), -1, ""},
      {"an unclosed font around the next paragraph",
       Page("<p lumeid=\"5\"><font lumeid=\"6\">x<p lumeid=\"7\">y</p>", 1),
       Page("<p lumeid=\"15\"><font lumeid=\"16\">x<p lumeid=\"17\">yz</p>", 11), -1, ""},
      {"a link around a block", Page("<a lumeid=\"5\" href=\"#\"><div lumeid=\"6\">y</div></a>", 1),
       Page("<a lumeid=\"15\" href=\"#\"><div lumeid=\"16\">yz</div></a>", 11), -1, ""},
      {"closed formatting before is harmless",
       Page("<p lumeid=\"5\"><b lumeid=\"6\">x</b></p><p lumeid=\"7\">y</p>", 1),
       Page("<p lumeid=\"15\"><b lumeid=\"16\">x</b></p><p lumeid=\"17\">yz</p>", 11), 7, "yz"},
      {"a span inside bold",
       Page("<p lumeid=\"5\"><b lumeid=\"6\"><span lumeid=\"7\">y</span></b></p>", 1),
       Page("<p lumeid=\"15\"><b lumeid=\"16\"><span lumeid=\"17\">yz</span></b></p>", 11), 7,
       "yz"},
  };
  for (const TCase& c : cases) {
    const auto patch = DiffPageCopies(c.Old, c.New);
    // A negative ElementId expects no patch at all.
    if (c.ElementId < 0) {
      EXPECT_FALSE(patch) << c.Name;
      continue;
    }
    ASSERT_TRUE(patch) << c.Name;
    EXPECT_TRUE(patch->ContentChanged) << c.Name;
    // The id comes from the old copy: the bold-run edit reports 6, not the new 16.
    EXPECT_EQ(patch->OldElementId, c.ElementId) << c.Name;
    // The slice comes from the new copy; when the edit crosses the b end tag, the b no longer
    // holds it, so the range grows to paragraph 5's whole content, b included.
    EXPECT_EQ(c.New.substr(patch->ContentStart, patch->ContentEnd - patch->ContentStart), c.Content)
        << c.Name;
  }
}

TEST(DiffPageCopies, KeepsTheIdsOfEveryElementOutsideTheNewContent) {
  const std::string oldCopy =
      Page("<p lumeid=\"5\">a <b lumeid=\"6\">b</b> c</p><p lumeid=\"7\">d</p>", 1);
  const std::string newCopy =
      Page("<p lumeid=\"15\">a <b lumeid=\"16\">b</b> cc</p><p lumeid=\"17\">d</p>", 11);
  const auto patch = DiffPageCopies(oldCopy, newCopy);
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->OldElementId, 5);
  // The old range is the paragraph's content, b element included, which is why 6 has no pair in
  // KeptIds.
  EXPECT_EQ(oldCopy.substr(patch->OldContentStart, patch->OldContentEnd - patch->OldContentStart),
            "a <b lumeid=\"6\">b</b> c");
  // The bold run is rebuilt with the new content; everything else stays, renumbered.
  EXPECT_THAT(patch->KeptIds, ElementsAre(Pair(1, 11), Pair(2, 12), Pair(3, 13), Pair(4, 14),
                                          Pair(5, 15), Pair(7, 17)));
}

TEST(DiffPageCopies, SameTextRenumberedChangesNothing) {
  // Every id shifts by 100 but the text matches, so the patch only pairs up the ids.
  const auto patch =
      DiffPageCopies(Page("<p lumeid=\"5\">a</p>", 1), Page("<p lumeid=\"105\">a</p>", 101));
  ASSERT_TRUE(patch);
  EXPECT_FALSE(patch->ContentChanged);
  // Five pairs, for html, head, title, body and the paragraph, with the paragraph's 5 to 105 last.
  EXPECT_EQ(patch->KeptIds.size(), 5U);
  EXPECT_EQ(patch->KeptIds.back(), std::make_pair(std::int64_t{5}, std::int64_t{105}));
}

TEST(DiffPageCopies, OddInputFindsNothingAndNeverFails) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"", "<p lumeid=\"1\">"},
      {"<p lumeid=\"1\">a", "<p lumeid=\"2\">ab"},                      // no end tag
      {"<p lumeid=\"1\" title=\"a>b", "<p lumeid=\"2\" title=\"a>bc"},  // unterminated value
      {"<p lumeid=\"1\"><!-- a", "<p lumeid=\"2\"><!-- ab"},
      {"lumeid=\"1\"", "lumeid=\"12345678901234567890\""},
      {"<style lumeid=\"1\">a", "<style lumeid=\"2\">ab"},
  };
  for (const auto& [oldCopy, newCopy] : cases) {
    const auto patch = DiffPageCopies(oldCopy, newCopy);
    // Cut-off tags, values, comments or style blocks and an id too large for 64 bits must never
    // yield a changed range past the new copy's end.
    EXPECT_TRUE(!patch || !patch->ContentChanged || patch->ContentEnd <= newCopy.size()) << newCopy;
  }
}

// Matching ignores case and needs a whole tag name: script, noscript, template and iframe count,
// as do on-prefixed attributes even after a slash or with spaces around =, but "scripts" and plain
// words starting with "on" do not.
TEST(CopyMayRunScripts, FindsScriptsAndHandlerAttributes) {
  const std::pair<const char*, bool> cases[] = {
      {"<p>plain</p>", false},
      {"<SCRIPT>x()</SCRIPT>", true},
      {"<script src=a.js></script>", true},
      {"<noscript>x</noscript>", true},
      {"<template><p></template>", true},
      {"<p onclick=\"f()\">", true},
      {"<p/onclick=f()>", true},
      {"<body ONLOAD = \"f()\">", true},
      {"<p>turn on the light</p>", false},
      {"<scripts>", false},
      {"<p class=\"one\">", false},
      {"<iframe srcdoc=\"&lt;script&gt;parent.x=1&lt;/script&gt;\"></iframe>", true},
      {"<IFRAME src=\"a.html\">", true},
      {"<p>a frame of mind</p>", false},
  };
  for (const auto& [copy, expected] : cases) {
    EXPECT_EQ(CopyMayRunScripts(copy), expected) << copy;
  }
}

}  // namespace
}  // namespace tesselo
