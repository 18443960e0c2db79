#include "jsenv/js_env_scripts.h"

#include <stdexcept>

#include "preview/page_scripts.h"

QString BeautifyScript(const QString& aFunctionName, const QString& aSource,
                       const QString& aValueId) {
  if (aFunctionName.isEmpty()) {
    throw std::invalid_argument("The JavaScript function name must be provided!");
  }
  return QStringLiteral(
             "(function(){  var options = {    \"indent_size\": 1,     \"indent_char\": \"\\t\""
             "  };  var srcCode = %1;  srcCode = %2(srcCode, options);  "
             "lumeApp.SendStringValueToHostApp(%3, srcCode);})();")
      .arg(JsStringLiteral(aSource), aFunctionName, JsStringLiteral(aValueId));
}

QString JsOutlineScript(const QString& aSource, const QString& aValueId) {
  return QStringLiteral(
             "(function(){  var srcCode = %1;  var ast = myJsParser.parseObjectsAndFuncs(srcCode);"
             "  var jsn = JSON.stringify(ast);  lumeApp.SendStringValueToHostApp(%2, jsn);})();")
      .arg(JsStringLiteral(aSource), JsStringLiteral(aValueId));
}
