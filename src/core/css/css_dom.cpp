#include "core/css/css_dom.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <new>

#include "core/common/string_utils.h"
#include "core/common/white_space.h"
#include "core/parsers/utf8_chars.h"

namespace tesselo {

namespace {

// The same at-rule text, ignoring case and white space: a browser writes a condition back in
// its own spacing ("(display:grid)" becomes "(display: grid)").
bool SameMediaText(std::string_view aX, std::string_view aY) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (true) {
    while (i < aX.size() && IsCLocaleWhiteSpace(aX[i])) {
      ++i;
    }
    while (j < aY.size() && IsCLocaleWhiteSpace(aY[j])) {
      ++j;
    }
    if (i == aX.size() || j == aY.size()) {
      return i == aX.size() && j == aY.size();
    }
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(aX[i]) != lower(aY[j])) {
      return false;
    }
    ++i;
    ++j;
  }
}

// A selector in one spelling for both the source and the browser's rewrite of it: white space
// around combinators, commas and parentheses dropped and elsewhere one space, the old one-colon
// pseudo-elements with two colons, quotes dropped, ASCII case folded ("ul>li" and "ul > li",
// "p:before" and "p::before", "[type=text]" and "[type=\"text\"]").
std::string SelectorKey(std::string_view aSelector) {
  const auto isJoiner = [](char c) {
    return c == '>' || c == '+' || c == '~' || c == ',' || c == '(' || c == ')';
  };
  std::string key;
  key.reserve(aSelector.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < aSelector.size(); ++i) {
    char c = aSelector[i];
    if (c == '\\' && i + 1 < aSelector.size()) {
      key.push_back(c);
      key.push_back(aSelector[++i]);
      pendingSpace = false;
      continue;
    }
    if (IsCLocaleWhiteSpace(c)) {
      pendingSpace = !key.empty();
      continue;
    }
    if (c == '"' || c == '\'') {
      continue;
    }
    if (pendingSpace && !isJoiner(c) && !isJoiner(key.back())) {
      key.push_back(' ');
    }
    pendingSpace = false;
    if (c == ':' && (key.empty() || key.back() != ':')) {
      static constexpr std::string_view kOldPseudoElements[] = {"before", "after", "first-line",
                                                                "first-letter"};
      for (const std::string_view name : kOldPseudoElements) {
        const std::string_view rest = aSelector.substr(i + 1, name.size());
        const std::size_t after = i + 1 + name.size();
        if (EqualsIgnoreAsciiCase(rest, name) &&
            (after >= aSelector.size() ||
             !(std::isalnum(static_cast<unsigned char>(aSelector[after])) ||
               aSelector[after] == '-' || aSelector[after] == '_'))) {
          key.push_back(':');
          break;
        }
      }
    }
    key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  }
  return key;
}

}  // namespace

void TNuCssRule::SetSelector(std::string_view aSelector) {
  Name.assign(aSelector);
  FSelectorIsNormal = TNuCssRuleList::SelectorIsNormal(Name);
  if (FSelectorIsNormal) {
    FNormalizedSelector.clear();
  } else {
    FNormalizedSelector = TNuCssRuleList::NormalizeSelector(Name);
  }
}

TNuCssProp* TNuCssRule::FindAttrByName(std::string_view aAttrName) const {
  for (const auto& prop : AttrList) {
    if (EqualsIgnoreAsciiCase(prop->AttrName, aAttrName)) {
      return prop.get();
    }
  }
  return nullptr;
}

TNuCssProp* TNuCssRule::FindAttrByNameValue(std::string_view aAttrName,
                                            std::string_view aAttrValue) const {
  for (const auto& prop : AttrList) {
    if (EqualsIgnoreAsciiCase(prop->AttrName, aAttrName) &&
        (aAttrValue.empty() || EqualsIgnoreAsciiCase(prop->AttrValue, aAttrValue))) {
      return prop.get();
    }
  }
  return nullptr;
}

bool TNuCssRuleList::SelectorIsNormal(std::string_view aSelector) {
  const std::size_t size = aSelector.size();
  for (std::size_t i = 0; i < size; ++i) {
    const char c = aSelector[i];
    if (c == '\r' && i + 1 < size && aSelector[i + 1] == '\n') {
      return false;
    }
    if (c == ',' && ((i > 0 && IsCLocaleWhiteSpace(aSelector[i - 1])) ||
                     (i + 1 < size && IsCLocaleWhiteSpace(aSelector[i + 1])))) {
      return false;
    }
  }
  return true;
}

std::string TNuCssRuleList::NormalizeSelector(std::string_view aSelector) {
  if (SelectorIsNormal(aSelector)) {
    return std::string(aSelector);
  }
  // First every CR LF pair goes, then each comma takes the white space around it along; both
  // copy the text between the places they change in pieces.
  std::string noCrLf;
  std::string_view text = aSelector;
  if (aSelector.find("\r\n") != std::string_view::npos) {
    noCrLf.reserve(aSelector.size());
    std::size_t copied = 0;
    for (std::size_t pair = aSelector.find("\r\n"); pair != std::string_view::npos;
         pair = aSelector.find("\r\n", copied)) {
      noCrLf.append(aSelector, copied, pair - copied);
      copied = pair + 2;
    }
    noCrLf.append(aSelector, copied);
    text = noCrLf;
  }
  std::string out;
  out.reserve(text.size());
  std::size_t copied = 0;
  for (std::size_t comma = text.find(','); comma != std::string_view::npos;
       comma = text.find(',', copied)) {
    std::size_t before = comma;
    while (before > copied && IsCLocaleWhiteSpace(text[before - 1])) {
      --before;
    }
    out.append(text, copied, before - copied);
    out.push_back(',');
    copied = comma + 1;
    while (copied < text.size() && IsCLocaleWhiteSpace(text[copied])) {
      ++copied;
    }
  }
  out.append(text, copied);
  return out;
}

TNuCssRuleList::~TNuCssRuleList() {
  Clear();  // while the store the rules live in is still there
}

void TNuCssRuleList::DisposeToken(TNuToken* aToken) {
  auto* rule = static_cast<TNuCssRule*>(aToken);
  if (rule->FInRuleStore) {
    rule->~TNuCssRule();  // its memory goes with the list's store
  } else {
    delete rule;
  }
}

void TNuCssPropDisposer::operator()(TNuCssProp* aProp) const noexcept {
  if (aProp->FInRuleStore) {
    aProp->~TNuCssProp();
  } else {
    delete aProp;
  }
}

// A list that does not own its rules hands them to someone who may keep them after the list
// is gone, so only an owning list makes them in its store.
TNuCssRule* TNuCssRuleList::NewRule() {
  if (!OwnsObjects()) {
    return new TNuCssRule;
  }
  auto* rule = new (FStore.Allocate(sizeof(TNuCssRule))) TNuCssRule;
  rule->FInRuleStore = true;
  return rule;
}

TNuCssPropPtr TNuCssRuleList::NewProp() {
  if (!OwnsObjects()) {
    return TNuCssPropPtr(new TNuCssProp);
  }
  TNuCssPropPtr prop(new (FStore.Allocate(sizeof(TNuCssProp))) TNuCssProp);
  prop->FInRuleStore = true;
  return prop;
}

bool TNuCssRuleList::ParseCSSText(std::string_view aCssText, const std::stop_token* aThread) {
  Clear();
  FPendingProps.clear();
  if (OwnsObjects()) {
    FStore.Reset();  // nothing made by the last parse is left
  }
  FParser.SetThread(aThread);
  FParser.SetSourceCSSText(aCssText);
  if (!FParser.PrepareParsing()) {
    return false;
  }
  // The rules whose bodies are open, innermost last, each with where its declarations begin
  // in FPendingProps (a nested rule's follow its parent's).
  struct TOpenRule {
    TNuCssRule* Rule;
    std::size_t FirstProp;
  };
  std::vector<TOpenRule> open;
  // The rule made last; until its body opens it takes the end of the last rule closed, so a
  // selector the text ends in has an end.
  TNuCssRule* last = nullptr;
  bool lastHasBody = false;
  // The declaration the next name-end and value events belong to; it never outlives its rule,
  // so a value typed before any name cannot overwrite a declaration of an earlier rule.
  TNuCssProp* prop = nullptr;
  // The declarations are collected apart and given to their rule in one piece when its body
  // closes, so that its list is allocated once at its final size.
  auto completeInnermost = [&] {
    const TOpenRule closing = open.back();
    open.pop_back();
    const auto first = FPendingProps.begin() + static_cast<std::ptrdiff_t>(closing.FirstProp);
    closing.Rule->AttrList.reserve(closing.Rule->AttrList.size() +
                                   static_cast<std::size_t>(FPendingProps.end() - first));
    std::move(first, FPendingProps.end(), std::back_inserter(closing.Rule->AttrList));
    FPendingProps.erase(first, FPendingProps.end());
  };
  auto completeAll = [&] {
    while (!open.empty()) {
      completeInnermost();
    }
  };
  auto newRule = [&] {
    auto* rule = NewRule();
    Add(rule);
    rule->Media = FParser.CurrMedia;
    rule->PosStart = FParser.CurrCharIdx;
    rule->NestingParent = open.empty() ? nullptr : open.back().Rule;
    last = rule;
    lastHasBody = false;
    prop = nullptr;
  };
  while (FParser.ParseNextPiece()) {
    if (aThread != nullptr && aThread->stop_requested()) {
      completeAll();
      return false;
    }
    if (last != nullptr && !lastHasBody && FParser.CurrRuleEndPos > 0) {
      last->PosEnd = FParser.CurrRuleEndPos;
    }
    switch (FParser.CurrPieceType) {
      case TCssPieceType::cptSelectorStart:
        newRule();
        break;
      case TCssPieceType::cptRuleStart:
        // A declaration begun where the nested rule begins was its selector.
        if (prop != nullptr && !FPendingProps.empty() && FPendingProps.back().get() == prop &&
            prop->PosStart >= FParser.CurrCharIdx) {
          FPendingProps.pop_back();
        }
        newRule();
        break;
      case TCssPieceType::cptSelectorEnd:
        if (last != nullptr) {
          last->SelectorEndPos = FParser.CurrCharIdx;
          last->SetSelector(FParser.CurrCssSelector);
          open.push_back({last, FPendingProps.size()});
          lastHasBody = true;
          prop = nullptr;
        }
        break;
      case TCssPieceType::cptRuleEnd:
        if (!open.empty()) {
          open.back().Rule->PosEnd = FParser.CurrRuleEndPos;
          completeInnermost();
        }
        prop = nullptr;
        break;
      case TCssPieceType::cptAttrNameStart:
        // A block with no rule (a stray '{' while typing) has none to join.
        prop = nullptr;
        if (!open.empty()) {
          FPendingProps.push_back(NewProp());
          prop = FPendingProps.back().get();
          prop->PosStart = FParser.CurrCharIdx;
        }
        break;
      case TCssPieceType::cptAttrNameEnd:
        if (prop != nullptr) {
          prop->PosEnd = FParser.CurrCharIdx;
          prop->AttrName = FParser.CurrAttrName;
        }
        break;
      case TCssPieceType::cptAttrValueStart:
        if (prop != nullptr) {
          prop->ValueStartPos = FParser.CurrCharIdx;
        }
        break;
      case TCssPieceType::cptAttrValueEnd:
        if (prop != nullptr) {
          prop->ValueEndPos = FParser.CurrCharIdx;
          prop->AttrValue = FParser.CurrAttrValue;
        }
        break;
      default:
        break;
    }
  }
  completeAll();
  if (last != nullptr && !lastHasBody && FParser.CurrRuleEndPos > 0) {
    last->PosEnd = FParser.CurrRuleEndPos;
  }
  return true;
}

TNuCssRule* TNuCssRuleList::FindCssRule(std::string_view aMedia, std::string_view aSelector,
                                        std::string_view aAttrName,
                                        std::string_view aAttrValue) const {
  const std::string selector = NormalizeSelector(aSelector);
  std::string key;  // made only when a selector differs in more than comma spacing and case
  const auto sameSelector = [&](const TNuCssRule* aRule) {
    if (EqualsIgnoreAsciiCase(aRule->NormalizedSelector(), selector)) {
      return true;
    }
    if (key.empty()) {
      key = SelectorKey(aSelector);
    }
    return SelectorKey(aRule->Name) == key;
  };
  // A rule under the same at-rules first: "#FFF" inside "@media print" is not the first
  // top-level rule with the same selector. Then a top-level one, for at-rules the browser
  // reports that the source does not show (a sheet imported under a media query).
  for (const bool exactMedia : {true, false}) {
    for (int i = 0; i < Count(); ++i) {
      TNuCssRule* rule = Rules(i);
      if (exactMedia ? !SameMediaText(rule->Media, aMedia) : !rule->Media.empty()) {
        continue;
      }
      if (!sameSelector(rule)) {
        continue;
      }
      if (!aAttrName.empty() && rule->FindAttrByNameValue(aAttrName, aAttrValue) == nullptr) {
        continue;
      }
      return rule;
    }
  }
  return nullptr;
}

namespace {

// The value range of aProp, narrowed to its leading number ("12px" -> "12").
void ValuePositions(const TNuCssProp& aProp, std::int32_t& aStartPos, std::int32_t& aEndPos) {
  aStartPos = aProp.ValueStartPos;
  aEndPos = aProp.ValueEndPos;
  const int n = TNuCssParser::PosOfFirstNoneNumber(aProp.AttrValue);
  if (n > 1) {
    const auto length = static_cast<std::int32_t>(
        Utf8CountChars(aProp.AttrValue.data(), aProp.AttrValue.data() + aProp.AttrValue.size()));
    aEndPos = aProp.ValueEndPos - (length - n + 1);
  }
}

}  // namespace

bool TNuCssRuleList::FindCssPropPositions(std::int32_t& aStartPos, std::int32_t& aEndPos,
                                          std::string_view aMedia, std::string_view aSelector,
                                          std::string_view aPropName,
                                          std::string_view aPropValue) const {
  TNuCssRule* rule = FindCssRule(aMedia, aSelector, aPropName, aPropValue);
  if (rule == nullptr) {
    rule = FindCssRule(aMedia, aSelector, aPropName, {});
  }
  if (rule == nullptr) {
    return false;
  }
  aStartPos = rule->PosStart;
  aEndPos = rule->SelectorEndPos;
  if (aPropName.empty()) {
    return true;
  }
  if (const TNuCssProp* prop = rule->FindAttrByNameValue(aPropName, aPropValue)) {
    ValuePositions(*prop, aStartPos, aEndPos);
  } else if (const TNuCssProp* named = rule->FindAttrByName(aPropName)) {
    ValuePositions(*named, aStartPos, aEndPos);
  }
  return true;
}

}  // namespace tesselo
