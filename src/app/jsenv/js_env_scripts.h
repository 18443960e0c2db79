#pragma once

#include <QString>

// The scripts editors send to the script environment. The text travels inside the script as a
// string literal: the answer then always describes exactly the text that was asked about.

// Beautifies aSource with aFunctionName ("html_beautify", "css_beautify", "js_beautify"), one
// tab per indentation level, and sends the result under aValueId. Throws std::invalid_argument
// "The JavaScript function name must be provided!" for an empty name.
QString BeautifyScript(const QString& aFunctionName, const QString& aSource,
                       const QString& aValueId);

// Sends the outline of aSource (myJsParser.parseObjectsAndFuncs) as JSON under aValueId.
QString JsOutlineScript(const QString& aSource, const QString& aValueId);
