#pragma once

#include <QString>

#include "shell/page_types.h"

class QWidget;
class TFilePageInfo;
class TfraBaseEditor;

// The editor frame for a language: HTML, CSS and JavaScript get their own frames, everything
// else (plain text, JSON, XML, unknown) the text frame. The frame is a child of aParent.
TfraBaseEditor* CreateEditorFrame(TNuLangType aLangType, const QString& aFileName,
                                  TFilePageInfo* aPageId, QWidget* aParent);

// The language of a file by its extension, in the order the main window tests them.
TNuLangType LangTypeOfFile(const QString& aFileName);
