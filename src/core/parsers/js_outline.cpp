#include "core/parsers/js_outline.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

namespace tesselo {

namespace {

constexpr std::string_view kOwnMemberPrefix = "_ts_";

// The script's positions count UTF-16 units; a character outside the Basic Multilingual Plane
// (an emoji) takes two of them but is one code point. These are the UTF-16 offsets where such
// characters start, in order.
std::vector<std::int64_t> SurrogatePairStarts(std::string_view aSource) {
  std::vector<std::int64_t> starts;
  std::int64_t unit = 0;
  for (const char byte : aSource) {
    const auto b = static_cast<unsigned char>(byte);
    if ((b & 0xC0) == 0x80) {
      continue;
    }
    if (b >= 0xF0) {
      starts.push_back(unit);
      unit += 2;
    } else {
      unit += 1;
    }
  }
  return starts;
}

// A position member as a code point plus one, or -1 when it is missing or not a number (a
// declaration without a range is listed but cannot be located).
std::int32_t PositionPlusOne(const nlohmann::ordered_json& aObject, const char* aName,
                             const std::vector<std::int64_t>& aPairs) {
  const auto it = aObject.find(aName);
  if (it == aObject.end() || !it->is_number_integer()) {
    return -1;
  }
  const std::int64_t units = it->get<std::int64_t>();
  const auto pairsBefore = std::lower_bound(aPairs.begin(), aPairs.end(), units) - aPairs.begin();
  return static_cast<std::int32_t>(units - pairsBefore + 1);
}

void FillToken(TNuJsToken& aToken, const std::string& aName, const nlohmann::ordered_json& aObj,
               const std::vector<std::int64_t>& aPairs) {
  aToken.Name = aName;
  aToken.PosStart = PositionPlusOne(aObj, "_ts_startPos", aPairs);
  aToken.PosEnd = PositionPlusOne(aObj, "_ts_endPos", aPairs);
  aToken.DefEndPos = PositionPlusOne(aObj, "_ts_defEndPos", aPairs);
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
    FillToken(*child, name, value, aPairs);
    aToken.Children->Add(std::move(child));
  }
}

}  // namespace

bool BuildJsOutline(std::string_view aJson, TNuJsTokenList& aList, std::string_view aSource) {
  aList.Clear();
  // Member order matters for the children, so the order-keeping object is used.
  const auto root = nlohmann::ordered_json::parse(aJson, nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    return false;
  }
  const std::vector<std::int64_t> pairs = SurrogatePairStarts(aSource);
  for (const auto& [name, value] : root.items()) {
    if (!value.is_object()) {
      continue;
    }
    auto token = std::make_unique<TNuJsToken>();
    FillToken(*token, name, value, pairs);
    aList.Add(std::move(token));
  }
  aList.SortByName();
  return true;
}

}  // namespace tesselo
