#pragma once

#include <string>
#include <string_view>

#include "core/common/lang_type.h"

namespace tesselo {

// Every language but ltUndefined has a template folder; the functions below take only those.
bool HasTemplates(TNuLangType aLang);

// "text", "html", "css", "js" and ".txt", ".html", ".css", ".js". These names are on the user's
// disk: they stay as they are.
std::string_view TemplateFolderName(TNuLangType aLang);
std::string_view TemplateExtension(TNuLangType aLang);

// aAppDataFolder + "Templates/" + the language's folder name (no trailing separator), and that
// folder + "/Default" + the language's extension. aAppDataFolder may end with a separator.
std::string GetTemplateRootFolder(std::string_view aAppDataFolder, TNuLangType aLang);
std::string GetDefaultTemplateFile(std::string_view aAppDataFolder, TNuLangType aLang);

// The text a new file of the language starts with when the user has not changed its template.
std::string_view DefaultTemplateText(TNuLangType aLang);

// Creates the language's template folder and its default template when they are missing. A
// template the user has edited is never overwritten. False (and nothing thrown) when the file
// cannot be created; the caller then starts new files empty.
bool EnsureDefaultTemplate(std::string_view aAppDataFolder, TNuLangType aLang);

}  // namespace tesselo
