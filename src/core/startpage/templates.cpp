/*
 * Maps each editor language to its template folder, file extension and built-in starting text, and
 * builds the template paths under the application data folder. EnsureDefaultTemplate ties these
 * together: it derives the Default file's path, leaves any file already there alone, and otherwise
 * writes the built-in text through a temporary file that is then renamed into place.
 */
#include "core/startpage/templates.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tesselo {

bool HasTemplates(TNuLangType aLang) {
  return aLang != TNuLangType::ltUndefined;
}

std::string_view TemplateFolderName(TNuLangType aLang) {
  switch (aLang) {
    case TNuLangType::ltHtml:
      return "html";
    case TNuLangType::ltCss:
      return "css";
    case TNuLangType::ltJs:
      return "js";
    // Plain text and the undefined language both fall through to "text" after the switch, as does
    // any value the switch does not list.
    case TNuLangType::ltPlainText:
    case TNuLangType::ltUndefined:
      break;
  }
  return "text";
}

std::string_view TemplateExtension(TNuLangType aLang) {
  switch (aLang) {
    case TNuLangType::ltHtml:
      return ".html";
    case TNuLangType::ltCss:
      return ".css";
    case TNuLangType::ltJs:
      return ".js";
    case TNuLangType::ltPlainText:
    case TNuLangType::ltUndefined:
      break;
  }
  return ".txt";
}

std::string GetTemplateRootFolder(std::string_view aAppDataFolder, TNuLangType aLang) {
  std::string folder(aAppDataFolder);
  // A separator is added only when the folder does not already end with one, and an empty folder
  // gets none, which yields a relative "Templates/…" path. For example "C:\Data" gives
  // "C:\Data/Templates/css".
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') {
    folder.push_back('/');
  }
  folder += "Templates/";
  folder += TemplateFolderName(aLang);
  return folder;
}

// For ltJs under "/app" this gives "/app/Templates/js/Default.js".
std::string GetDefaultTemplateFile(std::string_view aAppDataFolder, TNuLangType aLang) {
  return GetTemplateRootFolder(aAppDataFolder, aLang) + "/Default" +
         std::string(TemplateExtension(aLang));
}

std::string_view DefaultTemplateText(TNuLangType aLang) {
  switch (aLang) {
    case TNuLangType::ltHtml:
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
    case TNuLangType::ltCss:
      return "@charset \"utf-8\";\n"
             "\n"
             "body {\n"
             "  margin: 0;\n"
             "}\n";
    case TNuLangType::ltJs:
      return "\"use strict\";\n\n";
    case TNuLangType::ltPlainText:
    case TNuLangType::ltUndefined:
      break;
  }
  return "";
}

bool EnsureDefaultTemplate(std::string_view aAppDataFolder, TNuLangType aLang) {
  const std::filesystem::path file(GetDefaultTemplateFile(aAppDataFolder, aLang));
  std::error_code error;
  // Any existing regular file counts as success and is not rewritten. The same error_code is
  // passed to create_directories, which clears it on success, so only that call's failure is
  // tested below.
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
    // A stream that failed to open or to write is already in a failed state, so this single check
    // covers both; the temporary file is then removed.
    if (!out.flush()) {
      std::filesystem::remove(temporary, error);
      return false;
    }
  }
  // Only the rename's outcome decides the result.
  std::filesystem::rename(temporary, file, error);
  return !error;
}

}  // namespace tesselo
