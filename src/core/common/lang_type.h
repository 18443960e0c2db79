#pragma once

namespace tesselo {

// The language of a document, chosen from its file name (file_types.h). The settings and files
// never hold it as a number; the template folders are named after it ("text", "html", "css",
// "js"; startpage/templates.h).
enum class TNuLangType { ltUndefined, ltPlainText, ltHtml, ltCss, ltJs };

}  // namespace tesselo
