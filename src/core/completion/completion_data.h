#pragma once

#include <optional>
#include <string_view>

namespace tesselo {

// The built-in completion data, compiled into the program from resources/completion at build
// time, by resource name: "code_complete_css_json", "code_complete_html_elements" and
// "code_complete_html_attr_names". Nothing for another name.
std::optional<std::string_view> GetCodeCompleteResource(std::string_view aName);

// Today's HTML and CSS names and descriptions, converted at build time from the data package
// pinned in package-lock.json: "web_html_data" and "web_css_data". Nothing for another name.
std::optional<std::string_view> GetWebCompletionResource(std::string_view aName);

}  // namespace tesselo
