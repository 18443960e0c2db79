#include "core/parsers/js_token.h"

namespace tesselo {

std::string TNuJsToken::GetDisplayName() const {
  if (TokenTypeId == kObjectLiteral) {
    return Name + "{}";
  }
  if (TokenTypeId == kFunction) {
    return Name + "()";
  }
  return Name;
}

std::unique_ptr<TNuTokenList> TNuJsToken::CreateChildrenList(bool aOwnsObjects) const {
  return std::make_unique<TNuJsTokenList>(aOwnsObjects);
}

TNuJsToken* TNuJsTokenList::FindJsObjFuncDeclByPos(std::int32_t aPos) const {
  for (int i = 0; i < Count(); ++i) {
    TNuJsToken* token = JsItems(i);
    if (token->PosStart <= aPos && aPos <= token->DefEndPos) {
      if (token->Children) {
        // Child lists made by EnsureChildrenListCreated are JavaScript lists; a list of another
        // kind set from outside is not searched.
        const auto* children = dynamic_cast<const TNuJsTokenList*>(token->Children.get());
        if (TNuJsToken* inner = children ? children->FindJsObjFuncDeclByPos(aPos) : nullptr) {
          return inner;
        }
      }
      return token;
    }
  }
  return nullptr;
}

}  // namespace tesselo
