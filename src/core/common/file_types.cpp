/*
 * Maps file names to editor languages and to images by their extension, and builds the joined
 * extension lists shown to the user. Every language and image test takes the extension through
 * ExtensionOf, folds it with ASCII lower-casing and compares it with the constant lower-case
 * tables. LangExtensions is the one switch from language to table. kListedLangs fixes both the
 * order of GetSupportedFiles and the order in which LangTypeByExtension tries the languages. The
 * icon index uses its own suffix test instead of the tables.
 */
#include "core/common/file_types.h"

#include <array>

#include "core/common/string_utils.h"

namespace tesselo {
namespace {

constexpr std::array<std::string_view, 4> kHtmlExts{".htm", ".html", ".xhtml", ".php"};
constexpr std::array<std::string_view, 1> kCssExts{".css"};
constexpr std::array<std::string_view, 7> kImageExts{".png", ".jpg", ".jpeg", ".gif",
                                                     ".bmp", ".svg", ".xbm"};
constexpr std::array<std::string_view, 2> kJsExts{".js", ".ts"};
constexpr std::array<std::string_view, 1> kTextExts{".txt"};

// The extension including its dot; empty when the last path segment has none.
std::string_view ExtensionOf(std::string_view aFileName) {
  // A dot before the last slash or backslash belongs to a folder, so "dir.d/readme" has no
  // extension. "a.tar.gz" gives ".gz", and a name that is only ".css" gives ".css".
  const auto slash = aFileName.find_last_of("/\\");
  const auto dot = aFileName.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return {};
  }
  return aFileName.substr(dot);
}

// The languages in the order their extensions are listed to the user.
constexpr TNuLangType kListedLangs[] = {TNuLangType::ltHtml, TNuLangType::ltCss, TNuLangType::ltJs,
                                        TNuLangType::ltPlainText};

bool ExtensionIn(std::span<const std::string_view> aExtensions, std::string_view aFileName) {
  const std::string ext = AsciiLower(ExtensionOf(aFileName));
  // A name without an extension never matches, even against a table that held an empty entry.
  if (ext.empty()) {
    return false;
  }
  for (std::string_view candidate : aExtensions) {
    if (candidate == ext) {
      return true;
    }
  }
  return false;
}

std::string Joined(std::span<const std::string_view> aExtensions, std::string_view aSeparator) {
  std::string joined;
  for (std::string_view ext : aExtensions) {
    if (!joined.empty()) {
      joined += aSeparator;
    }
    joined += ext;
  }
  return joined;
}

}  // namespace

std::span<const std::string_view> LangExtensions(TNuLangType aLang) {
  switch (aLang) {
    case TNuLangType::ltHtml:
      return kHtmlExts;
    case TNuLangType::ltCss:
      return kCssExts;
    case TNuLangType::ltJs:
      return kJsExts;
    case TNuLangType::ltPlainText:
      return kTextExts;
    case TNuLangType::ltUndefined:
      break;
  }
  // ltUndefined, and any value outside the enum, gives an empty span, so its test is false and its
  // list is empty.
  return {};
}

bool LangAcceptsFile(TNuLangType aLang, std::string_view aFileName) {
  return ExtensionIn(LangExtensions(aLang), aFileName);
}

std::string LangSupportedFiles(TNuLangType aLang, std::string_view aSeparator) {
  return Joined(LangExtensions(aLang), aSeparator);
}

bool IsImageFile(std::string_view aFileName) {
  return ExtensionIn(kImageExts, aFileName);
}

std::string ImageSupportedFiles(std::string_view aSeparator) {
  return Joined(kImageExts, aSeparator);
}

std::string GetSupportedFiles(std::string_view aSeparator) {
  std::string joined;
  // The separator also goes between languages, so with "," the result reads as one list:
  // ".htm,.html,.xhtml,.php,.css,.js,.ts,.txt".
  for (TNuLangType lang : kListedLangs) {
    if (!joined.empty()) {
      joined += aSeparator;
    }
    joined += LangSupportedFiles(lang, aSeparator);
  }
  return joined;
}

TNuLangType LangTypeByExtension(std::string_view aFileName) {
  // The first language in kListedLangs order whose table holds the extension wins.
  for (TNuLangType lang : kListedLangs) {
    if (LangAcceptsFile(lang, aFileName)) {
      return lang;
    }
  }
  return TNuLangType::ltUndefined;
}

bool IsFileSupported(std::string_view aFileName) {
  return LangTypeByExtension(aFileName) != TNuLangType::ltUndefined || IsImageFile(aFileName);
}

int GetFileIconIdxByFileExt(std::string_view aFileName) {
  // Compares the end of the whole name, ignoring ASCII case, so "page.HTML" gives 0 and
  // "style.css" gives 1.
  for (std::string_view ext : {".htm", ".html", ".xhtml"}) {
    if (EndsWithIgnoreAsciiCase(aFileName, ext)) {
      return 0;
    }
  }
  return EndsWithIgnoreAsciiCase(aFileName, ".css") ? 1 : -1;
}

}  // namespace tesselo
