#pragma once

#include <QString>

// One CSS rule as the styles pane lists it for an inspected element: where its style sheet is,
// its selector, the property and the media it sits under.
struct TCSSInfoItem {
  QString Link;  // the style sheet's address; a file URL (or path) for a local sheet
  QString Selector;
  QString AttrName;
  QString Media;
  bool IsLocalFile = false;
};
