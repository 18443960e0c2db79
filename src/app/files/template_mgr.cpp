/*
 * Maps a language to its template folder and default template file under the application data
 * folder. Languages without templates get empty strings, and so does a default template that
 * cannot be ensured.
 */
#include "files/template_mgr.h"

#include "core/startpage/templates.h"
#include "shell/ts_app.h"

QString TTemplateMgr::GetRootFolderForLang(TNuLangType aLangType) {
  if (!tesselo::HasTemplates(aLangType)) {
    return {};
  }
  return QString::fromStdString(
      tesselo::GetTemplateRootFolder(TsApp().GetAppDataFolder().toStdString(), aLangType));
}

QString TTemplateMgr::GetDefaultTemplateFile(TNuLangType aLangType) {
  if (!tesselo::HasTemplates(aLangType)) {
    return {};
  }
  const std::string appData = TsApp().GetAppDataFolder().toStdString();
  if (!tesselo::EnsureDefaultTemplate(appData, aLangType)) {
    return {};
  }
  return QString::fromStdString(tesselo::GetDefaultTemplateFile(appData, aLangType));
}
