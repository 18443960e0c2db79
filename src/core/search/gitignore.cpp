/*
 * Turns the text of one .gitignore file into an ordered list of rules and answers whether a
 * relative path is ignored. The constructor reads the text line by line, strips the "!" and
 * trailing "/" flags, and converts each glob with GlobToRegex. It wraps the result as a whole-path
 * regular expression and compiles it into a pattern plus its own matcher. Lines whose expression
 * fails to compile are dropped. Match walks the rules from last to first, so the last matching
 * rule decides.
 */
#include "core/search/gitignore.h"

#include "core/search/search_pattern.h"

namespace tesselo {

// Matcher keeps a reference to Pattern, so both live on the heap to stay put when FRules grows.
// Pattern is declared first, so it is destroyed after Matcher.
struct TGitIgnoreRules::TRule {
  std::unique_ptr<TSearchPattern> Pattern;
  std::unique_ptr<TSearchMatcher> Matcher;
  bool Negated = false;
  bool DirOnly = false;
};

namespace {

std::string_view TrimTrailingSpaces(std::string_view aLine) {
  while (!aLine.empty() && (aLine.back() == ' ' || aLine.back() == '\t' || aLine.back() == '\r')) {
    // "\ " keeps an escaped trailing space.
    if (aLine.back() == ' ' && aLine.size() >= 2 && aLine[aLine.size() - 2] == '\\') {
      break;
    }
    aLine.remove_suffix(1);
  }
  return aLine;
}

}  // namespace

std::string TGitIgnoreRules::GlobToRegex(std::string_view aGlob) {
  std::string re;
  for (std::size_t i = 0; i < aGlob.size(); ++i) {
    const char c = aGlob[i];
    if (c == '*') {
      const bool twoStars = i + 1 < aGlob.size() && aGlob[i + 1] == '*';
      const bool partStart = i == 0 || aGlob[i - 1] == '/';
      const std::size_t after = twoStars ? i + 2 : i + 1;
      const bool partEnd = after == aGlob.size() || aGlob[after] == '/';
      if (twoStars && partStart && partEnd) {
        if (after == aGlob.size()) {
          re += ".*";  // "a/**": everything inside
          // The loop's ++i then lands on the end of the glob.
          i = after - 1;
        } else {
          re += "(?:.*/)?";  // "**/": any number of folders, none included
          i = after;         // past the "/"
        }
        continue;
      }
      re += "[^/]*";
      if (twoStars) {
        ++i;  // "a**b" is just a star
      }
    } else if (c == '?') {
      re += "[^/]";
    } else if (c == '[') {
      // A set up to its closing bracket; an unclosed one is a plain "[".
      std::size_t j = i + 1;
      // A "]" right after the opener or its negation is a member, not the close, so "[]a]" is the
      // set of "]" and "a".
      if (j < aGlob.size() && (aGlob[j] == '!' || aGlob[j] == '^')) {
        ++j;
      }
      if (j < aGlob.size() && aGlob[j] == ']') {
        ++j;
      }
      while (j < aGlob.size() && aGlob[j] != ']') {
        ++j;
      }
      // The rest of the glob after the "[" is then read as ordinary characters.
      if (j >= aGlob.size()) {
        re += "\\[";
        continue;
      }
      std::string set = "[";
      std::size_t k = i + 1;
      if (aGlob[k] == '!' || aGlob[k] == '^') {
        set += '^';
        ++k;
      }
      for (; k < j; ++k) {
        const char s = aGlob[k];
        // "-" is left unescaped so that ranges work: "[!a-c]" becomes "[^a-c]".
        if (s == '\\' || s == '[' || s == ']' || s == '^') {
          set += '\\';
        }
        set += s;
      }
      re += set + "]";
      i = j;
    } else if (c == '\\' && i + 1 < aGlob.size()) {
      re += EscapeRegexLiteral(aGlob.substr(i + 1, 1));
      ++i;
    } else {
      re += EscapeRegexLiteral(aGlob.substr(i, 1));
    }
  }
  return re;
}

TGitIgnoreRules::TGitIgnoreRules(std::string_view aContent) {
  std::size_t start = 0;
  while (start < aContent.size()) {
    std::size_t end = aContent.find('\n', start);
    if (end == std::string_view::npos) {
      end = aContent.size();
    }
    std::string_view line = TrimTrailingSpaces(aContent.substr(start, end - start));
    // For the last line without "\n", start becomes size + 1, which ends the loop.
    start = end + 1;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    TRule rule;
    if (line.front() == '!') {
      rule.Negated = true;
      line.remove_prefix(1);
    } else if (line.starts_with("\\!") || line.starts_with("\\#")) {
      // Only the backslash is dropped, so the line begins with a literal "!" or "#", which
      // GlobToRegex escapes.
      line.remove_prefix(1);
    }
    if (!line.empty() && line.back() == '/') {
      rule.DirOnly = true;
      line.remove_suffix(1);
    }
    // Skips lines that were only "!" or "/".
    if (line.empty()) {
      continue;
    }
    // A slash anywhere but at the end anchors the glob to this folder.
    const bool anchored = line.find('/') != std::string_view::npos;
    if (line.front() == '/') {
      line.remove_prefix(1);
    }
    std::string regex = GlobToRegex(line);
    TNuFindParams params;
    params.FindOptions.EnableRegEx = true;
    params.FindOptions.CaseSensitive = true;
    params.QueryString = (anchored ? "^" : "^(?:.*/)?") + regex + "\\z";
    try {
      rule.Pattern = std::make_unique<TSearchPattern>(params);
      rule.Matcher = std::make_unique<TSearchMatcher>(*rule.Pattern);
    } catch (const ESearchPatternError&) {
      continue;  // a line git could not use either
    }
    FRules.push_back(std::move(rule));
  }
}

TGitIgnoreRules::~TGitIgnoreRules() = default;
TGitIgnoreRules::TGitIgnoreRules(TGitIgnoreRules&&) noexcept = default;
TGitIgnoreRules& TGitIgnoreRules::operator=(TGitIgnoreRules&&) noexcept = default;

bool TGitIgnoreRules::Empty() const {
  return FRules.empty();
}

// With the rules "*.log" then "!keep.log", "keep.log" hits the later rule first and yields false.
// Rules with DirOnly are skipped for files.
std::optional<bool> TGitIgnoreRules::Match(std::string_view aRelPath, bool aIsDir) const {
  for (auto it = FRules.rbegin(); it != FRules.rend(); ++it) {
    if (it->DirOnly && !aIsDir) {
      continue;
    }
    bool hit = false;
    try {
      hit = it->Matcher->Find(aRelPath, 0).has_value();
    } catch (const ESearchLimitError&) {
      // The loop goes on, so an earlier rule can still decide.
      hit = false;  // a rule too costly to decide ignores nothing
    }
    if (hit) {
      return !it->Negated;
    }
  }
  return std::nullopt;
}

}  // namespace tesselo
