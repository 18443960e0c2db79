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
  const auto slash = aFileName.find_last_of("/\\");
  const auto dot = aFileName.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return {};
  }
  return aFileName.substr(dot);
}

}  // namespace

std::span<const std::string_view> FrameExtensions(TFileFrameKind aKind) {
  switch (aKind) {
    case TFileFrameKind::Html:
      return kHtmlExts;
    case TFileFrameKind::Css:
      return kCssExts;
    case TFileFrameKind::ImageViewer:
      return kImageExts;
    case TFileFrameKind::JavaScript:
      return kJsExts;
    case TFileFrameKind::PlainText:
      return kTextExts;
    case TFileFrameKind::None:
      break;
  }
  return {};
}

bool FrameAcceptsFile(TFileFrameKind aKind, std::string_view aFileName) {
  const std::string ext = AsciiLower(ExtensionOf(aFileName));
  if (ext.empty()) {
    return false;
  }
  for (std::string_view candidate : FrameExtensions(aKind)) {
    if (candidate == ext) {
      return true;
    }
  }
  return false;
}

std::string FrameSupportedFiles(TFileFrameKind aKind, std::string_view aSeparator) {
  std::string joined;
  for (std::string_view ext : FrameExtensions(aKind)) {
    if (!joined.empty()) {
      joined += aSeparator;
    }
    joined += ext;
  }
  return joined;
}

std::string GetSupportedFiles(std::string_view aSeparator) {
  std::string joined;
  for (TFileFrameKind kind : {TFileFrameKind::Html, TFileFrameKind::Css, TFileFrameKind::JavaScript,
                              TFileFrameKind::PlainText}) {
    if (!joined.empty()) {
      joined += aSeparator;
    }
    joined += FrameSupportedFiles(kind, aSeparator);
  }
  return joined;
}

TFileFrameKind SupportedFrameFor(std::string_view aFileName) {
  for (TFileFrameKind kind :
       {TFileFrameKind::Html, TFileFrameKind::Css, TFileFrameKind::ImageViewer,
        TFileFrameKind::JavaScript, TFileFrameKind::PlainText}) {
    if (FrameAcceptsFile(kind, aFileName)) {
      return kind;
    }
  }
  return TFileFrameKind::None;
}

bool IsFileSupported(std::string_view aFileName) {
  return SupportedFrameFor(aFileName) != TFileFrameKind::None;
}

int GetFileIconIdxByFileExt(std::string_view aFileName) {
  for (std::string_view ext : {".htm", ".html", ".xhtml"}) {
    if (EndsWithIgnoreAsciiCase(aFileName, ext)) {
      return 0;
    }
  }
  return EndsWithIgnoreAsciiCase(aFileName, ".css") ? 1 : -1;
}

}  // namespace tesselo
