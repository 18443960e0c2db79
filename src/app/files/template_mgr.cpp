#include "files/template_mgr.h"

#include <optional>

#include "core/startpage/templates.h"
#include "shell/page_types.h"
#include "shell/ts_app.h"

namespace {

std::optional<tesselo::TTemplateLang> TemplateLang(TNuLangType aLangType) {
  switch (aLangType) {
    case TNuLangType::ltPlainText:
      return tesselo::TTemplateLang::PlainText;
    case TNuLangType::ltHtml:
      return tesselo::TTemplateLang::Html;
    case TNuLangType::ltCss:
      return tesselo::TTemplateLang::Css;
    case TNuLangType::ltJs:
      return tesselo::TTemplateLang::Js;
    case TNuLangType::ltUndefined:
      break;
  }
  return std::nullopt;
}

}  // namespace

QString TTemplateMgr::GetRootFolderForLang(TNuLangType aLangType) {
  const auto lang = TemplateLang(aLangType);
  if (!lang) {
    return {};
  }
  return QString::fromStdString(
      tesselo::GetTemplateRootFolder(TsApp().GetAppDataFolder().toStdString(), *lang));
}

QString TTemplateMgr::GetDefaultTemplateFile(TNuLangType aLangType) {
  const auto lang = TemplateLang(aLangType);
  if (!lang) {
    return {};
  }
  const std::string appData = TsApp().GetAppDataFolder().toStdString();
  if (!tesselo::EnsureDefaultTemplate(appData, *lang)) {
    return {};
  }
  return QString::fromStdString(tesselo::GetDefaultTemplateFile(appData, *lang));
}
