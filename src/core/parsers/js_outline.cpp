#include "core/parsers/js_outline.h"

#include <memory>
#include <nlohmann/json.hpp>

namespace tesselo {

namespace {

constexpr std::string_view kOwnMemberPrefix = "_ts_";

// A position member, or -1 when it is missing or not a number (a declaration without a range
// is listed but cannot be located).
std::int32_t PositionPlusOne(const nlohmann::ordered_json& aObject, const char* aName) {
  const auto it = aObject.find(aName);
  if (it == aObject.end() || !it->is_number_integer()) {
    return -1;
  }
  return static_cast<std::int32_t>(it->get<std::int64_t>() + 1);
}

void FillToken(TNuJsToken& aToken, const std::string& aName, const nlohmann::ordered_json& aObj) {
  aToken.Name = aName;
  aToken.PosStart = PositionPlusOne(aObj, "_ts_startPos");
  aToken.PosEnd = PositionPlusOne(aObj, "_ts_endPos");
  aToken.DefEndPos = PositionPlusOne(aObj, "_ts_defEndPos");
  if (const auto type = aObj.find("_ts_type"); type != aObj.end() && type->is_string()) {
    if (*type == "obj") {
      aToken.TokenTypeId = TNuJsToken::kObjectLiteral;
    } else if (*type == "func") {
      aToken.TokenTypeId = TNuJsToken::kFunction;
    }
  }
  for (const auto& [name, value] : aObj.items()) {
    if (!value.is_object() ||
        std::string_view(name).substr(0, kOwnMemberPrefix.size()) == kOwnMemberPrefix) {
      continue;
    }
    aToken.EnsureChildrenListCreated(true);
    auto child = std::make_unique<TNuJsToken>();
    FillToken(*child, name, value);
    aToken.Children->Add(std::move(child));
  }
}

}  // namespace

bool BuildJsOutline(std::string_view aJson, TNuJsTokenList& aList) {
  aList.Clear();
  // Member order matters for the children, so the order-keeping object is used.
  const auto root = nlohmann::ordered_json::parse(aJson, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return false;
  }
  for (const auto& [name, value] : root.items()) {
    if (!value.is_object()) {
      continue;
    }
    auto token = std::make_unique<TNuJsToken>();
    FillToken(*token, name, value);
    aList.Add(std::move(token));
  }
  aList.SortByName();
  return true;
}

}  // namespace tesselo
