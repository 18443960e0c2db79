#pragma once

#include <QString>

#include "shell/page_types.h"

// Where each language's templates live: the program's data folder (TTsApp::GetAppDataFolder:
// beside a portable copy, else the user's data folder), "Templates/<lang>". The
// default template of a language is created with sensible content when it is missing, so that
// a user may edit it and new files start from their own text.
class TTemplateMgr {
 public:
  // Empty for languages without templates.
  static QString GetRootFolderForLang(TNuLangType aLangType);
  // The default template's file name; created first when missing. Empty for languages without
  // templates, or when the file cannot be created (new files then start empty).
  static QString GetDefaultTemplateFile(TNuLangType aLangType);
};
