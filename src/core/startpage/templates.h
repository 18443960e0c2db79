#pragma once

#include <string>
#include <string_view>

namespace tesselo {

// The languages that have a template folder.
enum class TTemplateLang { PlainText, Html, Css, Js };

// "text", "html", "css", "js" and ".txt", ".html", ".css", ".js".
std::string_view TemplateFolderName(TTemplateLang aLang);
std::string_view TemplateExtension(TTemplateLang aLang);

// aAppDataFolder + "Templates/" + the language's folder name (no trailing separator), and that
// folder + "/Default" + the language's extension. aAppDataFolder may end with a separator.
std::string GetTemplateRootFolder(std::string_view aAppDataFolder, TTemplateLang aLang);
std::string GetDefaultTemplateFile(std::string_view aAppDataFolder, TTemplateLang aLang);

// The text a new file of the language starts with when the user has not changed its template.
std::string_view DefaultTemplateText(TTemplateLang aLang);

// Creates the language's template folder and its default template when they are missing. A
// template the user has edited is never overwritten. False (and nothing thrown) when the file
// cannot be created; the caller then starts new files empty.
bool EnsureDefaultTemplate(std::string_view aAppDataFolder, TTemplateLang aLang);

}  // namespace tesselo
