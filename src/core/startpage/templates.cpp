#include "core/startpage/templates.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tesselo {

std::string_view TemplateFolderName(TTemplateLang aLang) {
  switch (aLang) {
    case TTemplateLang::Html:
      return "html";
    case TTemplateLang::Css:
      return "css";
    case TTemplateLang::Js:
      return "js";
    case TTemplateLang::PlainText:
      break;
  }
  return "text";
}

std::string_view TemplateExtension(TTemplateLang aLang) {
  switch (aLang) {
    case TTemplateLang::Html:
      return ".html";
    case TTemplateLang::Css:
      return ".css";
    case TTemplateLang::Js:
      return ".js";
    case TTemplateLang::PlainText:
      break;
  }
  return ".txt";
}

std::string GetTemplateRootFolder(std::string_view aAppDataFolder, TTemplateLang aLang) {
  std::string folder(aAppDataFolder);
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
    folder.push_back('/');
  }
  folder += "Templates/";
  folder += TemplateFolderName(aLang);
  return folder;
}

std::string GetDefaultTemplateFile(std::string_view aAppDataFolder, TTemplateLang aLang) {
  return GetTemplateRootFolder(aAppDataFolder, aLang) + "/Default" +
         std::string(TemplateExtension(aLang));
}

std::string_view DefaultTemplateText(TTemplateLang aLang) {
  switch (aLang) {
    case TTemplateLang::Html:
      return "<!DOCTYPE html>\n"
             "<html lang=\"en\">\n"
             "<head>\n"
             "  <meta charset=\"utf-8\">\n"
             "  <meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "  <title>Untitled</title>\n"
             "</head>\n"
             "<body>\n"
             "\n"
             "</body>\n"
             "</html>\n";
    case TTemplateLang::Css:
      return "@charset \"utf-8\";\n"
             "\n"
             "body {\n"
             "  margin: 0;\n"
             "}\n";
    case TTemplateLang::Js:
      return "\"use strict\";\n\n";
    case TTemplateLang::PlainText:
      break;
  }
  return "";
}

bool EnsureDefaultTemplate(std::string_view aAppDataFolder, TTemplateLang aLang) {
  const std::filesystem::path file(GetDefaultTemplateFile(aAppDataFolder, aLang));
  std::error_code error;
  if (std::filesystem::is_regular_file(file, error)) {
    return true;
  }
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    return false;
  }
  // Written under a temporary name and renamed, so that a crash never leaves half a template.
  std::filesystem::path temporary = file;
  temporary += ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    const std::string_view text = DefaultTemplateText(aLang);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  std::filesystem::rename(temporary, file, error);
  return !error;
}

}  // namespace tesselo
