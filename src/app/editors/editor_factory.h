#pragma once

#include <QString>

#include "shell/file_page_info.h"

class QWidget;
class TfraBaseEditor;

// The editor frame for a language: HTML, CSS and JavaScript get their own frames, everything
// else (plain text, JSON, XML, unknown) the text frame. The frame is a child of aParent.
TfraBaseEditor* CreateEditorFrame(TNuLangType aLangType, const QString& aFileName,
                                  TFilePageInfo* aPageId, QWidget* aParent);

// The language of a file by its extension, in the order the main window tests them.
TNuLangType LangTypeOfFile(const QString& aFileName);
