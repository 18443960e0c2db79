#include "core/parsers/html_parser.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "core/parsers/utf8_chars.h"

namespace tesselo {
namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = fs::path(TESSELO_TEST_DATA_DIR) / "parsers" / "html";

std::string ReadFile(const fs::path& aPath) {
  std::ifstream in(aPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& aPath, std::string_view aText) {
  std::ofstream out(aPath, std::ios::binary);
  out << aText;
}

// Reads included files from disk, as the program does for files that are not open.
class TDiskFileMgr : public IAppFileMgr {
 public:
  std::string GetFileTextContent(const std::string& aFileName, bool aThreadSafe) override {
    LastThreadSafe = aThreadSafe;
    return ReadFile(aFileName);
  }
  bool LastThreadSafe = false;
};

struct TParsed {
  TNuHtmlNodeList Nodes;
  std::string Copy;
  bool Ok = false;
};

std::unique_ptr<TParsed> Parse(std::string_view aSrc, const std::string& aFileName = "page.html",
                               IAppFileMgr* aFileMgr = nullptr) {
  auto parsed = std::make_unique<TParsed>();
  parsed->Ok = TMyHtmlParser::ParseHtml(aFileName, aSrc, parsed->Copy,
                                        {.NodeList = &parsed->Nodes, .FileMgr = aFileMgr});
  return parsed;
}

// Node i's short label: the tag (with '/' for end tags) or the text.
std::string Label(const TNuHtmlNode* aNode) {
  if (aNode == nullptr) {
    return "-";
  }
  if (aNode->IsPhp()) {
    return "php:" + std::string(aNode->PhpIncludedFileName());
  }
  if (aNode->IsHtmlTag()) {
    std::string label(aNode->IsHtmlEndTag() ? "/" : "");
    return label.append(aNode->GetTagName(true));
  }
  return std::string(aNode->Content());
}

// Replaces each lumeid value by its offset from aBase, so that golden output does not depend
// on how many nodes earlier tests made.
std::string RelativeUids(const std::string& aCopy, std::int64_t aBase) {
  static const std::regex kLumeid("lumeid=\"([0-9]+)\"");
  std::string out;
  auto it = std::sregex_iterator(aCopy.begin(), aCopy.end(), kLumeid);
  std::size_t last = 0;
  for (; it != std::sregex_iterator(); ++it) {
    out.append(aCopy, last, static_cast<std::size_t>(it->position()) - last);
    out.append("lumeid=\"+").append(std::to_string(std::stoll((*it)[1]) - aBase)).append("\"");
    last = static_cast<std::size_t>(it->position() + it->length());
  }
  return out + aCopy.substr(last);
}

std::string StripLumeids(const std::string& aCopy) {
  static const std::regex kAttr(" lumeid=\"[0-9]+\"");
  return std::regex_replace(aCopy, kAttr, "");
}

std::string Golden(const TParsed& aParsed) {
  std::ostringstream out;
  const std::int64_t base = aParsed.Nodes.Count() > 0 ? aParsed.Nodes.Nodes(0)->UID() : 0;
  auto rel = [&](const TNuHtmlNode* n) {
    std::string text(n == nullptr ? "-" : "+");
    return n == nullptr ? text : text.append(std::to_string(n->UID() - base));
  };
  for (int i = 0; i < aParsed.Nodes.Count(); ++i) {
    const TNuHtmlNode* n = aParsed.Nodes.Nodes(i);
    out << rel(n) << ' ' << PieceTypeName(n->PieceType()) << ' ' << n->PosStart() << '-'
        << n->PosEnd() << " parent=" << rel(n->Parent()) << " start=" << rel(n->StartNode())
        << " end=" << rel(n->EndNode());
    if (n->IsHtmlTag()) {
      out << " <" << n->GetFriendlyTagName() << '>';
    } else {
      out << " [" << n->Content() << ']';
    }
    if (n->CssRuleList()) {
      for (int r = 0; r < n->CssRuleList()->Count(); ++r) {
        out << " {" << n->CssRuleList()->Rules(r)->NormalizedSelector() << '@'
            << n->CssRuleList()->Rules(r)->PosStart << '}';
      }
    }
    out << '\n';
  }
  out << "---- copy\n" << RelativeUids(aParsed.Copy, base) << '\n';
  return out.str();
}

// Every piece of the text is one node, in order, without gaps, and each node's character range
// has exactly as many characters as its bytes hold.
void ExpectPiecesTileTheText(const TParsed& aParsed, std::string_view aSrc) {
  std::int32_t nextPos = 1;
  std::size_t nextByte = 0;
  for (int i = 0; i < aParsed.Nodes.Count(); ++i) {
    const TNuHtmlNode* n = aParsed.Nodes.Nodes(i);
    const std::size_t byteEnd =
        i + 1 < aParsed.Nodes.Count() ? aParsed.Nodes.Nodes(i + 1)->ByteStart() : aSrc.size();
    ASSERT_EQ(n->PosStart(), nextPos) << "node " << i;
    ASSERT_EQ(n->ByteStart(), nextByte) << "node " << i;
    ASSERT_LT(n->ByteStart(), byteEnd) << "node " << i;
    ASSERT_EQ(n->PosEnd() - n->PosStart(),
              Utf8CountChars(aSrc.data() + n->ByteStart(), aSrc.data() + byteEnd))
        << "node " << i;
    if (n->IsHtmlTag()) {
      ASSERT_EQ(n->Tag().Source, aSrc.substr(n->ByteStart(), byteEnd - n->ByteStart()));
    }
    nextPos = n->PosEnd();
    nextByte = byteEnd;
  }
  EXPECT_EQ(nextByte, aSrc.size());
}

TEST(HtmlParser, GoldenFixtures) {
  for (const auto& entry : fs::directory_iterator(kDataDir)) {
    if (entry.path().extension() != ".html") {
      continue;
    }
    const std::string src = ReadFile(entry.path());
    const auto parsed = Parse(src);
    ASSERT_TRUE(parsed->Ok);
    ExpectPiecesTileTheText(*parsed, src);
    const std::string actual = Golden(*parsed);
    const fs::path expectedPath = fs::path(entry.path()).replace_extension(".expected");
    const std::string expected = ReadFile(expectedPath);
    if (actual != expected) {
      WriteFile(fs::path(expectedPath).concat(".new"), actual);
    }
    EXPECT_EQ(actual, expected) << entry.path() << ": review " << expectedPath << ".new";
  }
}

TEST(HtmlParser, CopyWithoutLumeidsIsTheWritersNormalOutput) {
  for (const auto& entry : fs::directory_iterator(kDataDir)) {
    if (entry.path().extension() != ".html") {
      continue;
    }
    const std::string src = ReadFile(entry.path());
    if (src.find("lumeid") != std::string::npos || src.find("<?php") != std::string::npos) {
      continue;
    }
    const auto parsed = Parse(src);
    EXPECT_EQ(StripLumeids(parsed->Copy), TMyHtmlParser::RewriteHtmlSource(src)) << entry.path();
    // Writing is stable: the normal output written again is itself.
    const std::string once = TMyHtmlParser::RewriteHtmlSource(src);
    EXPECT_EQ(TMyHtmlParser::RewriteHtmlSource(once), once) << entry.path();
  }
}

TEST(HtmlParser, ElementTreeLinks) {
  {
    const auto p = Parse("<p>a<b>x</b>c</p>");
    const TNuHtmlNodeList& n = p->Nodes;
    ASSERT_EQ(n.Count(), 7);
    std::vector<std::string> labels;
    for (int i = 0; i < n.Count(); ++i) {
      labels.push_back(Label(n.Nodes(i)) + "^" + Label(n.Nodes(i)->Parent()));
    }
    EXPECT_EQ(labels,
              (std::vector<std::string>{"p^-", "a^p", "b^p", "x^b", "/b^-", "c^p", "/p^-"}));
    EXPECT_EQ(n.Nodes(0)->GetChildTextElementsByIdx(0), n.Nodes(1));
    EXPECT_EQ(n.Nodes(0)->GetChildTextElementsByIdx(1), n.Nodes(5));
    EXPECT_EQ(n.Nodes(0)->GetChildTextElementsByIdx(2), nullptr);
    EXPECT_EQ(n.Nodes(2)->TextChildCount(), 1);
    EXPECT_EQ(n.Nodes(4)->StartNode(), n.Nodes(2));
    EXPECT_EQ(n.Nodes(2)->EndNode(), n.Nodes(4));
    for (int i = 1; i < n.Count(); ++i) {
      EXPECT_EQ(n.Nodes(i)->UID(), n.Nodes(i - 1)->UID() + 1);
    }
  }
  {
    const auto p = Parse("<div><p>text</div>");
    EXPECT_EQ(p->Nodes.Nodes(1)->EndNode(), nullptr);  // p was never closed
    EXPECT_EQ(p->Nodes.Nodes(3)->StartNode(), p->Nodes.Nodes(0));
  }
  {
    const auto p = Parse("<ul><li>a</li></ol>z");
    EXPECT_EQ(p->Nodes.Nodes(4)->StartNode(), nullptr);
    EXPECT_EQ(p->Nodes.Nodes(5)->Parent(), nullptr);  // the stray </ol> emptied the stack
  }
  {
    const auto p = Parse("<br><br/><div/>x");
    EXPECT_EQ(p->Nodes.Nodes(3)->Parent(), nullptr);  // none of them was pushed
    EXPECT_EQ(p->Nodes.Nodes(2)->TagType(), TDITagType::ttEmptyElementTag);
    EXPECT_NE(p->Copy.find("<div lumeid=\"" + std::to_string(p->Nodes.Nodes(2)->UID()) + "\"/>"),
              std::string::npos);
  }
}

TEST(HtmlParser, TagsInTheCopyAndTheNodes) {
  const auto p = Parse("<IMG SRC=\"a.png\"><a lumeid=\"5\" LUMEID=\"6\" href=x>");
  const TNuHtmlNode* img = p->Nodes.Nodes(0);
  const TNuHtmlNode* a = p->Nodes.Nodes(1);
  EXPECT_EQ(img->GetTagName(false), "img");
  EXPECT_EQ(img->GetLinkedFileName(), "a.png");
  EXPECT_EQ(a->GetLinkedFileName(), "x");
  EXPECT_EQ(a->GetAttrValueByName("lumeid"), "5");  // the node's copy has no lumeid of ours
  EXPECT_EQ(p->Copy, "<IMG SRC=\"a.png\" lumeid=\"" + std::to_string(img->UID()) +
                         "\"><a lumeid=\"" + std::to_string(a->UID()) +
                         "\" LUMEID=\"6\" href=\"x\">");

  const auto div = Parse("<DIV id=\"m\" class=\"a b\">");
  EXPECT_EQ(div->Nodes.Nodes(0)->GetFriendlyTagName(), "div#m.a b");
}

TEST(HtmlParser, PhpMarkerAndIncludes) {
  const fs::path dir = fs::temp_directory_path() / ("tesselo_php_" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  WriteFile(dir / "part.html", "<b>part</b>");
  WriteFile(dir / "sub" / "loop.php", "<i>x</i><?php include('../self.php'); ?>");
  WriteFile(dir / "self.php", "<u>y</u><?php include('sub/loop.php'); ?>");
  TDiskFileMgr files;

  {
    const auto p = Parse("<?php echo 1; ?>", (dir / "index.php").string(), &files);
    EXPECT_EQ(p->Copy, "<span lumeid=\"" + std::to_string(p->Nodes.Nodes(0)->UID()) +
                           "\" style=\"color:gray\">&lt;php&gt;</span>");
  }
  {
    const std::string src = "<p>x</p><?php include( 'part.html' ) ; ?>";
    const auto p = Parse(src, (dir / "index.php").string(), &files);
    ASSERT_EQ(p->Nodes.Count(), 7);
    const TNuHtmlNode* php = p->Nodes.Nodes(6);
    EXPECT_EQ(php->PhpIncludedFileName(), "part.html");
    EXPECT_EQ(php->GetLinkedFileName(), "part.html");
    EXPECT_EQ(p->Nodes.Nodes(3)->ParentFile(), php);
    EXPECT_EQ(p->Nodes.Nodes(3)->FileName(), (dir / "part.html").string());
    EXPECT_GT(p->Nodes.Nodes(3)->UID(), php->UID());
    EXPECT_EQ(p->Nodes.FindNodeByPos(2, ""), p->Nodes.Nodes(0));  // never the included <b>
    EXPECT_EQ(p->Nodes.FindNodeByPos(2, (dir / "part.html").string()), p->Nodes.Nodes(3));
    EXPECT_EQ(p->Nodes.FindNodeByPhpIncludedFileName("PART.HTML/"), php);
    const std::string tail = "<b lumeid=\"" + std::to_string(p->Nodes.Nodes(3)->UID()) +
                             "\">part</b><?php include( 'part.html' ) ; ?>";
    EXPECT_EQ(p->Copy.substr(p->Copy.size() - tail.size()), tail);
  }
  {
    // A missing file, or no file manager: only the PHP piece.
    const auto p = Parse("<?php include('none.html'); ?>", (dir / "i.php").string(), &files);
    EXPECT_EQ(p->Copy, "<?php include('none.html'); ?>");
    const auto q = Parse("<?php include('part.html'); ?>", (dir / "i.php").string(), nullptr);
    EXPECT_EQ(q->Copy, "<?php include('part.html'); ?>");
  }
  {
    // self.php -> sub/loop.php -> self.php: the cycle is followed once and stops.
    const auto p = Parse(ReadFile(dir / "self.php"), (dir / "self.php").string(), &files);
    ASSERT_TRUE(p->Ok);
    std::string labels;
    for (int i = 0; i < p->Nodes.Count(); ++i) {
      labels += Label(p->Nodes.Nodes(i)) + " ";
    }
    EXPECT_EQ(labels, "u y /u i x /i php:../self.php php:sub/loop.php ");
  }
  {
    // The worker route is asked for when the parse runs in a task.
    std::stop_source source;
    const std::stop_token token = source.get_token();
    TNuHtmlNodeList nodes;
    std::string copy;
    EXPECT_TRUE(TMyHtmlParser::ParseHtml((dir / "i.php").string(), "<?php include('part.html');?>",
                                         copy,
                                         {.NodeList = &nodes, .Stop = &token, .FileMgr = &files}));
    EXPECT_TRUE(files.LastThreadSafe);
  }
  fs::remove_all(dir);
}

// Reads included files from disk and counts the reads.
class TCountingFileMgr : public TDiskFileMgr {
 public:
  std::string GetFileTextContent(const std::string& aFileName, bool aThreadSafe) override {
    ++Reads[aFileName];
    return TDiskFileMgr::GetFileTextContent(aFileName, aThreadSafe);
  }
  std::map<std::string, int> Reads;
};

std::string FanFileName(int aLevel) {
  std::string name = "f";
  return name.append(std::to_string(aLevel)).append(".php");
}

TEST(HtmlParser, IncludesThatFanOutAreReadOnceAndBounded) {
  const fs::path dir = fs::temp_directory_path() / ("tesselo_fan_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each file includes the next three times; the last one is plain text.
  constexpr int kDepth = 16;
  for (int i = 0; i < kDepth; ++i) {
    std::string text = "<b>";
    text.append(std::to_string(i)).append("</b>");
    for (int k = 0; k < 3; ++k) {
      text.append("<?php include('f").append(std::to_string(i + 1)).append(".php'); ?>");
    }
    WriteFile(dir / FanFileName(i), text);
  }
  WriteFile(dir / FanFileName(kDepth), "leaf");
  {
    // Two levels: every include is in the copy, each file's nodes are in the list once.
    WriteFile(dir / "two.php", "<?php include('f14.php'); ?><?php include('f14.php'); ?>");
    TCountingFileMgr files;
    const auto p = Parse(ReadFile(dir / "two.php"), (dir / "two.php").string(), &files);
    ASSERT_TRUE(p->Ok);
    EXPECT_FALSE(p->Nodes.IncludedTextLimitReached);
    std::size_t leaves = 0;
    for (std::size_t at = p->Copy.find("leaf"); at != std::string::npos;
         at = p->Copy.find("leaf", at + 1)) {
      ++leaves;
    }
    EXPECT_EQ(leaves, 18u);
    std::map<std::string, int> nodesPerFile;
    for (int i = 0; i < p->Nodes.Count(); ++i) {
      ++nodesPerFile[std::string(p->Nodes.Nodes(i)->FileName())];
    }
    EXPECT_EQ(nodesPerFile[(dir / "f16.php").string()], 1);
    EXPECT_EQ(nodesPerFile[(dir / "f15.php").string()], 6);  // <b>, text, </b>, three PHP
    for (const auto& [file, reads] : files.Reads) {
      EXPECT_EQ(reads, 1) << file;
    }
  }
  {
    // Sixteen levels would be 3^16 copies of the leaf: the includes stop at the limit.
    TCountingFileMgr files;
    const auto p = Parse(ReadFile(dir / "f0.php"), (dir / "f0.php").string(), &files);
    ASSERT_TRUE(p->Ok);
    EXPECT_TRUE(p->Nodes.IncludedTextLimitReached);
    EXPECT_LE(p->Copy.size(), TMyHtmlParser::kMaxIncludedBytes + 1024);
    EXPECT_EQ(files.Reads.size(), static_cast<std::size_t>(kDepth));
    for (const auto& [file, reads] : files.Reads) {
      EXPECT_EQ(reads, 1) << file;
    }
  }
  fs::remove_all(dir);
}

TEST(HtmlParser, StyleBlocksGetRulesEvenWhenHalfTyped) {
  const auto p = Parse("<style>{color:red} p{x:y</style><style>a{b:c}</style><p>z</p>");
  ASSERT_TRUE(p->Ok);
  const TNuHtmlNode* style = p->Nodes.Nodes(1);
  ASSERT_TRUE(style->IsStyle());
  ASSERT_EQ(style->CssRuleList()->Count(), 1);
  EXPECT_EQ(style->CssRuleList()->Rules(0)->Name, "p");
  EXPECT_EQ(style->CssRuleList()->Rules(0)->PosStart, 13);  // relative to the content
  EXPECT_EQ(p->Nodes.Nodes(4)->CssRuleList()->Count(), 1);
  EXPECT_NE(p->Copy.find("<p lumeid"), std::string::npos);  // the parse went on
}

TEST(HtmlNodeList, Lookups) {
  const std::string src =
      "<head><link href=\"A.css\"><script src=\"s.js\"></script></head>"
      "<body><p class=\"c\">t</p>\n<  x</body>";
  const auto p = Parse(src);
  const TNuHtmlNodeList& n = p->Nodes;
  // On the boundary between a tag and the following text the text wins.
  const TNuHtmlNode* pTag = n.FindNodeByAttrValue("P", "CLASS", "C");
  ASSERT_NE(pTag, nullptr);
  EXPECT_TRUE(n.FindNodeByPos(pTag->PosEnd(), "")->IsText());
  EXPECT_EQ(n.FindNodeByPos(pTag->PosEnd() - 1, ""), pTag);
  EXPECT_EQ(n.FindNodeByPos(1000, ""), nullptr);
  EXPECT_EQ(n.FindNodeByAttrValue("link", "href", "a.css"), n.Nodes(1));
  EXPECT_EQ(n.FindNodeByAttrValue("link", "href", ""), nullptr);
  EXPECT_EQ(n.FindNodeByUID(static_cast<std::int32_t>(n.Nodes(2)->UID())), n.Nodes(2));
  EXPECT_EQ(n.FindNodeByUID(-5), nullptr);

  EXPECT_TRUE(n.Nodes(1)->IsInsideHtmlHead());
  EXPECT_FALSE(n.Nodes(1)->IsVisibleHtmlTag());
  EXPECT_TRUE(n.Nodes(2)->IsExternalScriptTag());
  EXPECT_TRUE(pTag->IsDirectChildOfHtmlBody());
  EXPECT_TRUE(pTag->IsVisibleHtmlTag());
  EXPECT_TRUE(TNuHtmlNode::IsSelfClosingTag("BR"));
  EXPECT_FALSE(TNuHtmlNode::IsSelfClosingTag("div"));

  // Start-tag snippets: the whole tag, or cut after the caret; a lone "<" typed as text too.
  EXPECT_EQ(n.GetHtmlStartTagSnippet(src, pTag->PosStart() + 1, false), "<p class=\"c\">");
  EXPECT_EQ(n.GetHtmlStartTagSnippet(src, pTag->PosStart() + 1, true), "<p");
  const TNuHtmlNode* lt = n.FindNodeByPos(pTag->PosEnd() + 6, "");
  ASSERT_TRUE(lt->IsText());
  EXPECT_EQ(lt->Content(), " < x");
  EXPECT_EQ(n.GetHtmlStartTagSnippet(src, lt->PosStart(), false), "");  // "< x" is not just "<"
  const auto typed = Parse("<p>\n <\n</p>");
  EXPECT_EQ(typed->Nodes.GetHtmlStartTagSnippet("<p>\n <\n</p>", 5, false), "\n <\n");
  EXPECT_EQ(n.GetHtmlStartTagSnippet(src, pTag->EndNode() ? pTag->EndNode()->PosStart() : 0, false),
            "");
}

TEST(HtmlParser, BadInputIsAccepted) {
  // Deep nesting is a loop, never a recursion.
  std::string deep;
  for (int i = 0; i < 100000; ++i) {
    deep += "<div>";
  }
  const auto p = Parse(deep + "x");
  ASSERT_EQ(p->Nodes.Count(), 100001);
  EXPECT_EQ(p->Nodes.Nodes(100000)->Parent(), p->Nodes.Nodes(99999));

  const std::string junk("\0\x01<\xff<!<?<!---<![CDATA[<a\0b='<x>", 30);
  const auto q = Parse(junk);
  EXPECT_TRUE(q->Ok);
  ExpectPiecesTileTheText(*q, junk);

  const auto empty = Parse("");
  EXPECT_TRUE(empty->Ok);
  EXPECT_EQ(empty->Nodes.Count(), 0);
  EXPECT_EQ(empty->Copy, "");
}

TEST(HtmlParser, CancellationAndCopyOnlyParse) {
  std::stop_source source;
  const std::stop_token token = source.get_token();
  source.request_stop();
  std::string copy = "old";
  TNuHtmlNodeList nodes;
  EXPECT_FALSE(
      TMyHtmlParser::ParseHtml("p.html", "<p>x</p>", copy, {.NodeList = &nodes, .Stop = &token}));
  EXPECT_EQ(copy, "");
  EXPECT_EQ(nodes.Count(), 0);

  // Without a node list the copy is the same, only the UIDs differ.
  const std::string src = ReadFile(kDataDir / "tree_links.html");
  const auto withNodes = Parse(src);
  std::string copyOnly;
  ASSERT_TRUE(TMyHtmlParser::ParseHtml("p.html", src, copyOnly));
  EXPECT_EQ(StripLumeids(copyOnly), StripLumeids(withNodes->Copy));
}

TEST(HtmlNode, VoidElementsAreExactlyTheSixteen) {
  for (const char* name : {"area", "BASE", "br", "Col", "command", "embed", "hr", "img", "input",
                           "keygen", "link", "meta", "param", "source", "track", "WBR"}) {
    EXPECT_TRUE(TNuHtmlNode::IsSelfClosingTag(name)) << name;
  }
  for (const char* name : {"", "b", "brr", "imgs", "links", "sources", "commands", "p", "div",
                           "html", "areas", "inputx", "hr2"}) {
    EXPECT_FALSE(TNuHtmlNode::IsSelfClosingTag(name)) << name;
  }
}

// Positions are counted during the scan with a look ahead over runs of ASCII: characters of
// several bytes, and bytes that are no character at all, must be counted wherever they fall
// relative to the pieces and to the end of the run looked at.
TEST(HtmlParser, PositionsStayInStepAroundCharactersOfSeveralBytes) {
  for (const std::size_t run : {0u, 1u, 7u, 16383u, 16384u, 16385u, 40000u}) {
    std::string src = "<p title=\"" + std::string(run, 'a') + "\xc3\xa9\">";
    src += std::string(run, 'b') + "\xe2\x82\xac text \xff\xe2\x82";  // euro, then bad bytes
    src += "<!-- \xf0\x9f\x98\x80 --><script>'\xc3\xa9'</script>" + std::string(run, 'c');
    src += "<i>\xc3\xa9</i>\xe2";
    const auto parsed = Parse(src);
    ExpectPiecesTileTheText(*parsed, src);
    const TNuHtmlNode* last = parsed->Nodes.Nodes(parsed->Nodes.Count() - 1);
    EXPECT_EQ(last->PosEnd() - 1, Utf8CountChars(src.data(), src.data() + src.size())) << run;
  }
}

// The nodes' texts live in the list: they stay right after the source text is gone, however
// many blocks of the list's memory they fill, and the decoded texts agree with the copy-only
// parse, which decodes into a buffer of its own.
TEST(HtmlParser, NodeTextsOutliveTheSource) {
  std::string src;
  for (int i = 0; i < 20000; ++i) {
    src += "<b title='q\"" + std::to_string(i) + "'>t&amp;" + std::to_string(i) +
           " \n x</b><script>s" + std::to_string(i) + "</script>";
  }
  src += "<pre>" + std::string(600000, 'y') + "&lt;\n\n</pre>" + std::string(700000, 'z');
  const auto parsed = Parse(src);
  std::string copyOnly;
  ASSERT_TRUE(TMyHtmlParser::ParseHtml("p.html", src, copyOnly));
  std::fill(src.begin(), src.end(), 'Z');

  const TNuHtmlNodeList& n = parsed->Nodes;
  ASSERT_EQ(n.Count(), 20000 * 6 + 4);
  for (int i = 0; i < 20000; i += 997) {
    const std::string number = std::to_string(i);
    EXPECT_EQ(n.Nodes(i * 6)->Source(), "<b title='q\"" + number + "'>");
    EXPECT_EQ(n.Nodes(i * 6)->GetAttrValueByName("title"), "q\"" + number);
    EXPECT_EQ(n.Nodes(i * 6 + 1)->Content(), "t&" + number + " x");
    EXPECT_EQ(n.Nodes(i * 6 + 4)->Content(), "s" + number);
  }
  EXPECT_EQ(n.Nodes(20000 * 6 + 1)->Content(), std::string(600000, 'y') + "<\n\n");
  EXPECT_EQ(n.Nodes(20000 * 6 + 3)->Content(), std::string(700000, 'z'));
  EXPECT_EQ(StripLumeids(copyOnly), StripLumeids(parsed->Copy));
}

// The copy is written into room reserved from the text's length; text that grows when written
// (every '"' becomes &quot;) must make more room, not run past it.
TEST(HtmlParser, CopyGrowsPastTheRoomFirstReserved) {
  const std::string quotes(50000, '"');
  const std::string src = "<a title='" + quotes + "'>" + quotes;
  std::string escaped;
  for (int i = 0; i < 50000; ++i) {
    escaped += "&quot;";
  }
  const auto parsed = Parse(src);
  EXPECT_EQ(parsed->Copy, "<a title=\"" + escaped + "\" lumeid=\"" +
                              std::to_string(parsed->Nodes.Nodes(0)->UID()) + "\">" + escaped);
  EXPECT_EQ(TMyHtmlParser::RewriteHtmlSource(src), "<a title=\"" + escaped + "\">" + escaped);
}

TEST(HtmlParser, ManyTextChildrenAndUidsOverLongDocuments) {
  std::string src = "<div>";
  for (int i = 0; i < 3000; ++i) {
    src.append("t").append(std::to_string(i)).append("<br>");
  }
  src += "</div>";
  const auto parsed = Parse(src);
  const TNuHtmlNodeList& n = parsed->Nodes;
  const TNuHtmlNode* div = n.Nodes(0);
  ASSERT_EQ(div->TextChildCount(), 3000);
  for (int i = 0; i < 3000; i += 499) {
    EXPECT_EQ(div->GetChildTextElementsByIdx(i), n.Nodes(1 + 2 * i));
    EXPECT_EQ(div->GetChildTextElementsByIdx(i)->Content(),
              std::string("t").append(std::to_string(i)));
  }
  // Node identities run on without a gap within a parse and from one parse to the next.
  for (int i = 1; i < n.Count(); ++i) {
    ASSERT_EQ(n.Nodes(i)->UID(), n.Nodes(i - 1)->UID() + 1) << i;
  }
  const auto next = Parse("<p>x</p>");
  EXPECT_EQ(next->Nodes.Nodes(0)->UID(), n.Nodes(n.Count() - 1)->UID() + 1);
}

TEST(HtmlParser, UidsAreUniqueAcrossThreads) {
  std::vector<std::vector<std::int64_t>> uids(4);
  std::vector<std::thread> threads;
  for (auto& mine : uids) {
    threads.emplace_back([&mine] {
      for (int i = 0; i < 50; ++i) {
        TNuHtmlNodeList nodes;
        std::string copy;
        TMyHtmlParser::ParseHtml("t.html", "<p>a<b>c</b></p>", copy, {.NodeList = &nodes});
        for (int k = 0; k < nodes.Count(); ++k) {
          mine.push_back(nodes.Nodes(k)->UID());
        }
      }
    });
  }
  for (auto& t : threads) {
    t.join();
  }
  std::set<std::int64_t> all;
  for (const auto& mine : uids) {
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    all.insert(mine.begin(), mine.end());
  }
  EXPECT_EQ(all.size(), 4u * 50u * 6u);
}

// Each file's nodes tile that file's text even where an include puts another file's nodes
// between them, every node knows the PHP node that brought its file in, and the lookups by
// position and by identity find what a scan of every node would.
TEST(HtmlParser, NodesOfIncludedFilesKeepTheirFilesRanges) {
  const fs::path dir = fs::temp_directory_path() / ("tesselo_runs_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string page = "<p>\xc3\xa9<?php include('a.php'); ?>x</p><?php include('b.php'); ?>";
  WriteFile(dir / "a.php", "<i>a</i><?php include('b.php'); ?><u>\xe2\x82\xac</u>");
  WriteFile(dir / "b.php", "<b>b</b>");
  TDiskFileMgr files;
  const auto p = Parse(page, (dir / "index.php").string(), &files);
  ASSERT_TRUE(p->Ok);
  const TNuHtmlNodeList& n = p->Nodes;
  std::string labels;
  for (int i = 0; i < n.Count(); ++i) {
    labels += Label(n.Nodes(i)) + "^" + Label(n.Nodes(i)->ParentFile()) + " ";
  }
  // b.php, included again by the page, is parsed once: its nodes come with a.php's include.
  EXPECT_EQ(labels,
            "p^- \xc3\xa9^- i^php:a.php a^php:a.php /i^php:a.php b^php:b.php b^php:b.php "
            "/b^php:b.php php:b.php^php:a.php u^php:a.php \xe2\x82\xac^php:a.php /u^php:a.php "
            "php:a.php^- x^- /p^- php:b.php^- ");
  EXPECT_EQ(n.Nodes(5)->ParentFile(), n.Nodes(8));  // a.php's include, not the page's

  std::map<std::string, std::string> texts{{(dir / "index.php").string(), page}};
  texts[(dir / "a.php").string()] = ReadFile(dir / "a.php");
  texts[(dir / "b.php").string()] = ReadFile(dir / "b.php");
  std::map<std::string, std::pair<std::int32_t, std::size_t>> next;  // per file
  for (int i = 0; i < n.Count(); ++i) {
    const TNuHtmlNode* node = n.Nodes(i);
    const std::string file(node->FileName());
    const std::string& text = texts.at(file);
    auto& [pos, byte] = next.try_emplace(file, 1, 0).first->second;
    ASSERT_EQ(node->PosStart(), pos) << i;
    ASSERT_EQ(node->ByteStart(), byte) << i;
    ASSERT_EQ(node->Source(), text.substr(byte, node->ByteEnd() - byte)) << i;
    ASSERT_EQ(node->PosEnd() - node->PosStart(),
              Utf8CountChars(text.data() + byte, text.data() + node->ByteEnd()))
        << i;
    pos = node->PosEnd();
    byte = node->ByteEnd();
    EXPECT_EQ(n.FindNodeByUID(node->UID()), node) << i;
  }
  for (const auto& [file, text] : texts) {
    EXPECT_EQ(next[file].second, text.size()) << file;
  }
  // Every position of every file against a scan backwards over all nodes.
  for (const auto& [file, text] : texts) {
    const bool isPage = file == (dir / "index.php").string();
    for (std::int32_t pos = 0; pos <= next[file].first + 1; ++pos) {
      const TNuHtmlNode* expected = nullptr;
      for (int i = n.Count() - 1; i >= 0 && expected == nullptr; --i) {
        const TNuHtmlNode* node = n.Nodes(i);
        if (node->FileName() == file && node->PosStart() <= pos && pos <= node->PosEnd()) {
          expected = node;
        }
      }
      EXPECT_EQ(n.FindNodeByPos(pos, file), expected) << file << ' ' << pos;
      if (isPage) {
        EXPECT_EQ(n.FindNodeByPos(pos, ""), expected) << pos;
      }
    }
  }
  fs::remove_all(dir);
}

// A page saved under another name: its nodes, reached through the token list the editors keep,
// carry the new name.
TEST(HtmlNodeList, RenamingTheFileRenamesItsNodes) {
  const auto p = Parse("<p>x</p>", "old.html");
  TNuTokenList& tokens = p->Nodes;
  const std::string newName = "new.html";
  tokens.RenameFile("old.html", newName);
  EXPECT_EQ(p->Nodes.Nodes(1)->FileName(), "new.html");
  EXPECT_EQ(p->Nodes.FindNodeByPos(4, "new.html"), p->Nodes.Nodes(1));
  EXPECT_EQ(p->Nodes.FindNodeByPos(4, "old.html"), nullptr);
}

// Nodes are kept in blocks of a fixed number of nodes: a node past the first block finds its
// list, its place, its neighbours and its identity as well as one in the first.
TEST(HtmlParser, NodesFindTheirListAcrossBlocks) {
  std::string src = "<div>";
  for (int i = 0; i < 50000; ++i) {
    src.append("<b>").append(std::to_string(i)).append("</b>");
  }
  src += "</div>";
  const auto parsed = Parse(src);
  const TNuHtmlNodeList& n = parsed->Nodes;
  ASSERT_EQ(n.Count(), 150002);
  const TNuHtmlNode* div = n.Nodes(0);
  EXPECT_EQ(div->EndNode(), n.Nodes(150001));
  EXPECT_EQ(div->TextChildCount(), 0);
  for (int i = 1; i < 150001; i += 7919) {
    const int cell = (i - 1) / 3;
    const int start = 1 + cell * 3;
    const TNuHtmlNode* node = n.Nodes(i);
    EXPECT_EQ(&node->List(), &n);
    EXPECT_EQ(node->Index(), static_cast<std::uint32_t>(i));
    EXPECT_EQ(node->UID(), div->UID() + i);
    EXPECT_EQ(n.Nodes(start)->EndNode(), n.Nodes(start + 2)) << i;
    EXPECT_EQ(n.Nodes(start + 1)->Parent(), n.Nodes(start)) << i;
    EXPECT_EQ(n.Nodes(start)->Parent(), div) << i;
    EXPECT_EQ(n.Nodes(start)->GetChildTextElementsByIdx(0)->Content(), std::to_string(cell));
  }
}

}  // namespace
}  // namespace tesselo
