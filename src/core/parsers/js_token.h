#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/parsers/token.h"

namespace tesselo {

// An entry of the JavaScript outline. PosEnd ends the declaration's name; DefEndPos ends its
// body, so the editor can find the innermost declaration around the caret.
class TNuJsToken : public TNuToken {
 public:
  static constexpr std::int32_t kObjectLiteral = 1;
  static constexpr std::int32_t kFunction = 2;

  // Name, then "{}" for an object literal or "()" for a function.
  std::string GetDisplayName() const override;

  std::int32_t DefEndPos = -1;

 protected:
  std::unique_ptr<TNuTokenList> CreateChildrenList(bool aOwnsObjects) const override;
};

class TNuJsTokenList : public TNuTokenList {
 public:
  explicit TNuJsTokenList(bool aOwnsObjects) : TNuTokenList(aOwnsObjects) {}

  TNuJsToken* JsItems(int aIdx) const { return static_cast<TNuJsToken*>(Items(aIdx)); }

  // The innermost declaration whose range PosStart..DefEndPos covers aPos: the first token of
  // this list that covers it, or the answer of that token's children when they have one.
  virtual TNuJsToken* FindJsObjFuncDeclByPos(std::int32_t aPos) const;
};

}  // namespace tesselo
