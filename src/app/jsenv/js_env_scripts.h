#pragma once

#include <QString>

// The scripts editors send to the script environment. The text travels inside the script as a
// string literal: the answer then always describes exactly the text that was asked about.

// How beautified text is laid out: the indentation and line breaks of the file it goes into.
struct TBeautifyLayout {
  bool UseTabs = true;
  int IndentSize = 4;  // spaces a level, without tabs
  QString Eol = QStringLiteral("\n");
};

// Beautifies aSource with aFunctionName ("html_beautify", "css_beautify", "js_beautify") laid
// out as aLayout says, keeping tags whose attributes stand on lines of their own so, and sends
// the result under aValueId. Throws std::invalid_argument "The JavaScript function name must be
// provided!" for an empty name.
QString BeautifyScript(const QString& aFunctionName, const QString& aSource,
                       const QString& aValueId, const TBeautifyLayout& aLayout = {});

// Sends the outline of aSource (myJsParser.parseObjectsAndFuncs) as JSON under aValueId.
QString JsOutlineScript(const QString& aSource, const QString& aValueId);
