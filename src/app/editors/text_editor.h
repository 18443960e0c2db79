#pragma once

#include "editors/editor_frame.h"

// Plain text, and the languages without a frame of their own (JSON and XML get their lexer and
// colours from the language processors): no navigation pane, no preview.
class TfraTextEditor : public TfraBaseEditor {
  Q_OBJECT
 public:
  TfraTextEditor(const QString& aFileName, TFilePageInfo* aPageId, QWidget* aParent = nullptr);

  static bool IsFileSupported(const QString& aFileName);
  static QString GetSupportedFiles(const QString& aSeparator);

  bool SupportsWebPreview() const override { return false; }
};

// Images open in a viewer; the editors only need to know which files those are.
class TfraImgViewer {
 public:
  static bool IsFileSupported(const QString& aFileName);
  static QString GetSupportedFiles(const QString& aSeparator);
};
