/*
 * CheckMarkupSelection decides whether a selected range of HTML can be wrapped in a new element.
 * It answers Wrappable, CrossesElements when the range leaves the element it starts in, or
 * InsideTag when an end lies in a tag, attribute value, comment or script body.
 */
#include "core/editing/markup_selection.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselo {
namespace {

// Each case marks the selection in the source with "[" and "]".
TMarkupSelection Check(std::string aMarked) {
  // The second mark is searched for only after the first is erased, so both offsets refer to the
  // unmarked text: "a[bc]d" gives start 1 and end 3, the span of "bc".
  const std::size_t start = aMarked.find('[');
  aMarked.erase(start, 1);
  const std::size_t end = aMarked.find(']');
  aMarked.erase(end, 1);
  return CheckMarkupSelection(aMarked, start, end);
}

TEST(CheckMarkupSelection, TellsWhetherWrappingKeepsTheMarkupWhole) {
  using M = TMarkupSelection;
  // Unclosed <li> items, a void <br>, a ">" inside a quoted attribute, a commented-out tag and a
  // bare "<" in text all still count as wrappable.
  const std::pair<const char*, M> cases[] = {
      {"<p>one [two] three</p>", M::Wrappable},
      {"<p>[]</p>", M::Wrappable},
      {"<div>[<b>bold</b> and <br> text]</div>", M::Wrappable},
      {"<ul>[<li>a<li>b]</ul>", M::Wrappable},
      {"<p>[a <img src=\"x>y.png\"/> b]</p>", M::Wrappable},
      {"<p>[a <!-- <div> --> b]</p>", M::Wrappable},
      {"<p>if [a < b] then</p>", M::Wrappable},
      {"<p>one [two</p><p>three]</p>", M::CrossesElements},
      {"<div>[<span>two]</span></div>", M::CrossesElements},
      {"<div><span>[two</span> three]</div>", M::CrossesElements},
      {"[text <script>var a = '</p>';]</script>", M::CrossesElements},
      {"<p cl[ass=\"a\">te]xt</p>", M::InsideTag},
      {"<p class=\"a\">te[xt</p]>", M::InsideTag},
      {"<p title=\"[a>b]\">x</p>", M::InsideTag},
      {"<!-- a [comment --> b]", M::InsideTag},
      {"<script>var [a] = 1;</script>", M::InsideTag},
  };
  for (const auto& [marked, expected] : cases) {
    EXPECT_EQ(Check(marked), expected) << marked;
  }
}

TEST(CheckMarkupSelection, ScriptEndTagsAreFoundIgnoringCase) {
  EXPECT_EQ(Check("<SCRIPT>x<y</SCRIPT><p>[a]</p>"), TMarkupSelection::Wrappable);
}

}  // namespace
}  // namespace tesselo
