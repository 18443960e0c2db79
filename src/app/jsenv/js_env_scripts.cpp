/*
 * Builds the script text the script environment runs to beautify or outline source. The source and
 * the value id go into the script as JavaScript string literals made by JsStringLiteral. Each
 * script is a function called at once that ends by sending its result back under the value id.
 */
#include "jsenv/js_env_scripts.h"

#include <stdexcept>

#include "preview/page_scripts.h"

// aFunctionName goes into the script as written, not as a literal, so it must name a function the
// page already defines.
QString BeautifyScript(const QString& aFunctionName, const QString& aSource,
                       const QString& aValueId, const TBeautifyLayout& aLayout) {
  if (aFunctionName.isEmpty()) {
    throw std::invalid_argument("The JavaScript function name must be provided!");
  }
  // With tabs, indent_size is 1 and indent_char is a tab, so one level is one tab. Without tabs,
  // IndentSize spaces make a level; for example, 2 gives two spaces.
  const QString options =
      QStringLiteral(
          "{\"indent_size\": %1, \"indent_char\": %2, \"indent_with_tabs\": %3, \"eol\": %4, "
          "\"wrap_attributes\": \"preserve\"}")
          .arg(aLayout.UseTabs ? 1 : aLayout.IndentSize)
          .arg(JsStringLiteral(aLayout.UseTabs ? QStringLiteral("\t") : QStringLiteral(" ")),
               aLayout.UseTabs ? QStringLiteral("true") : QStringLiteral("false"),
               JsStringLiteral(aLayout.Eol));
  // All four placeholders are filled in one multi-argument arg call, so text in the source that
  // looks like %2 is not replaced a second time.
  return QStringLiteral(
             "(function(){  var options = %4;  var srcCode = %1;  srcCode = %2(srcCode, options);  "
             "lumeApp.SendStringValueToHostApp(%3, srcCode);})();")
      .arg(JsStringLiteral(aSource), aFunctionName, JsStringLiteral(aValueId), options);
}

QString JsOutlineScript(const QString& aSource, const QString& aValueId) {
  return QStringLiteral(
             "(function(){  var srcCode = %1;  var ast = myJsParser.parseObjectsAndFuncs(srcCode);"
             "  var jsn = JSON.stringify(ast);  lumeApp.SendStringValueToHostApp(%2, jsn);})();")
      .arg(JsStringLiteral(aSource), JsStringLiteral(aValueId));
}
