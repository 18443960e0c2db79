#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tesselo {

class TSearchMatcher;

// The rules of one .gitignore file. Each line is a glob: "#" starts a comment, "!" re-includes,
// a trailing "/" names folders only, a "/" at the start or in the middle anchors the glob to the
// file's folder (else it matches a name at any depth), "*" and "?" stay within a path part,
// "**" crosses parts, "[...]" is a set. Globs become regular expressions, so matching has the
// engine's work limits and a hostile .gitignore cannot stall a search.
class TGitIgnoreRules {
 public:
  explicit TGitIgnoreRules(std::string_view aContent);
  ~TGitIgnoreRules();
  TGitIgnoreRules(TGitIgnoreRules&&) noexcept;
  TGitIgnoreRules& operator=(TGitIgnoreRules&&) noexcept;

  // The verdict of the last rule that matches aRelPath ("a/b.txt", relative to the file's
  // folder, "/" between parts): true ignored, false re-included, nullopt when no rule matches.
  std::optional<bool> Match(std::string_view aRelPath, bool aIsDir) const;
  bool Empty() const;

  // One glob as the regular expression it becomes (for tests and the fuzzer).
  static std::string GlobToRegex(std::string_view aGlob);

 private:
  struct TRule;
  std::vector<TRule> FRules;
};

}  // namespace tesselo
