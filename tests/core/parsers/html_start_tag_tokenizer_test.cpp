#include "core/parsers/html_start_tag_tokenizer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tesselo {
namespace {

const char* TypeName(TNuHtmlTokenType aType) {
  static const char* const kNames[] = {"Unknown", "LessThan", "Ident",       "Equal",
                                       "Space",   "DblQuote", "SingleQuote", "StringValue",
                                       "TagEnd",  "Delimiter"};
  return kNames[static_cast<int>(aType)];
}

// "Type:name@start-end" for every true result, joined by spaces.
std::string Tokenize(std::string_view aText) {
  TNuHtmlStartTagTokenizer tokenizer(aText);
  std::ostringstream out;
  while (tokenizer.NextToken()) {
    const TNuHtmlToken& t = tokenizer.Token;
    out << (out.tellp() > 0 ? " " : "") << TypeName(t.TokenType) << ':' << t.Name << '@'
        << t.StartPos << '-' << t.EndPos;
  }
  return out.str();
}

TEST(StartTagTokenizer, TokenizesPerRules) {
  struct TCase {
    const char* text;
    const char* tokens;
  };
  const TCase cases[] = {
      {"<a href=\"x.html\" title='y'>",
       "LessThan:<@1-1 Ident:a@2-2 Space: @3-3 Ident:href@4-7 Equal:=@8-8 DblQuote:\"@9-9 "
       "StringValue:x.html@10-15 DblQuote:\"@16-16 Space: @17-17 Ident:title@18-22 Equal:=@23-23 "
       "SingleQuote:'@24-24 StringValue:y@25-25 SingleQuote:'@26-26 Delimiter:>@27-27"},
      {"", ""},
      {" \t\r\n", ""},
      // Leading white space is skipped; trailing white space never comes out.
      {"  <a ", "LessThan:<@3-3 Ident:a@4-4"},
      // A run of white space is one token named by its first character, ending with the run.
      {"<a \n\tb", "LessThan:<@1-1 Ident:a@2-2 Space: @3-5 Ident:b@6-6"},
      {"<img src=\"\">",
       "LessThan:<@1-1 Ident:img@2-4 Space: @5-5 Ident:src@6-8 Equal:=@9-9 DblQuote:\"@10-10 "
       "StringValue:@11-10 DblQuote:\"@11-11 Delimiter:>@12-12"},
      // A tag inside an open value stops it; the quote state stays open.
      {"<a title=\"x<b>",
       "LessThan:<@1-1 Ident:a@2-2 Space: @3-3 Ident:title@4-8 Equal:=@9-9 DblQuote:\"@10-10 "
       "StringValue:x@11-11 LessThan:<@12-12 Ident:b@13-13 Delimiter:>@14-14"},
      {"<a title=\"a/b\">",
       "LessThan:<@1-1 Ident:a@2-2 Space: @3-3 Ident:title@4-8 Equal:=@9-9 DblQuote:\"@10-10 "
       "StringValue:a/b@11-13 DblQuote:\"@14-14 Delimiter:>@15-15"},
      {"<a title=\"x/>",
       "LessThan:<@1-1 Ident:a@2-2 Space: @3-3 Ident:title@4-8 Equal:=@9-9 DblQuote:\"@10-10 "
       "StringValue:x@11-11 Delimiter:/@12-12 Delimiter:>@13-13"},
      // The other kind of quote is part of a value.
      {"'a\"b'", "SingleQuote:'@1-1 StringValue:a\"b@2-4 SingleQuote:'@5-5"},
      {"\"a'b\"", "DblQuote:\"@1-1 StringValue:a'b@2-4 DblQuote:\"@5-5"},
      // Unquoted values, names with colons and hyphens.
      {"x=1.5 data-id xml:lang",
       "Ident:x@1-1 Equal:=@2-2 Delimiter:1@3-3 Delimiter:.@4-4 Delimiter:5@5-5 Space: @6-6 "
       "Ident:data-id@7-13 Space: @14-14 Ident:xml@15-17 Delimiter::@18-18 Ident:lang@19-22"},
      // Characters past ASCII are one delimiter each and count as one position.
      {"\xC3\xA9=\"\xE2\x82\xAC\"",
       "Delimiter:\xC3\xA9@1-1 Equal:=@2-2 DblQuote:\"@3-3 StringValue:\xE2\x82\xAC@4-4 "
       "DblQuote:\"@5-5"},
      // Invalid UTF-8: each bad byte is one character; a value runs to the end of the text.
      {"\xFF\x80\"\xC3",
       "Delimiter:\xFF@1-1 Delimiter:\x80@2-2 DblQuote:\"@3-3 StringValue:\xC3@4-4"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Tokenize(c.text), c.tokens) << "text: " << c.text;
  }
}

TEST(StartTagTokenizer, EmptyInputLeavesTokenResetAndSetsEmpty) {
  TNuHtmlStartTagTokenizer tokenizer("   ");
  EXPECT_FALSE(tokenizer.NextToken());
  EXPECT_TRUE(tokenizer.Empty);
  EXPECT_EQ(tokenizer.Token.TokenType, TNuHtmlTokenType::htUnknown);
  EXPECT_EQ(tokenizer.Token.StartPos, -1);
  // Reuse keeps Empty (callers reset it themselves) but starts the text and quote state over.
  tokenizer.SetInputString("\"x");
  EXPECT_TRUE(tokenizer.Empty);
  ASSERT_TRUE(tokenizer.NextToken());
  ASSERT_TRUE(tokenizer.NextToken());
  EXPECT_EQ(tokenizer.Token.TokenType, TNuHtmlTokenType::htStringValue);
  tokenizer.SetInputString("x");
  ASSERT_TRUE(tokenizer.NextToken());
  EXPECT_EQ(tokenizer.Token.TokenType, TNuHtmlTokenType::htIdent);
}

TEST(StartTagTokenList, GetTokenByByPos) {
  TNuHtmlStartTagTokenizer tokenizer("<a href=\"x\"");
  TNuHtmlStartTagTokenList list;
  while (tokenizer.NextToken()) {
    list.Add(tokenizer.Token);
  }
  int idx = -1;
  EXPECT_EQ(list.GetTokenByByPos(5, idx).Name, "href");
  EXPECT_EQ(idx, 3);
  for (int outside : {0, -1, 12, 100}) {
    const TNuHtmlToken none = list.GetTokenByByPos(outside, idx);
    EXPECT_EQ(none.Name, "");
    EXPECT_EQ(none.StartPos, -1);
    EXPECT_EQ(none.EndPos, -1);
    EXPECT_EQ(idx, list.Count());
  }
}

}  // namespace
}  // namespace tesselo
