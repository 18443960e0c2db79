#pragma once

#include <QString>

#include "shell/file_page_info.h"

class QWidget;
class TfraBaseEditor;

// The editor frame for a language, created on aParent for aPage; null for a language without one.
TfraBaseEditor* CreateEditorFrame(TNuLangType aLangType, const QString& aFileName, TFilePageInfo* aPage,
                                  QWidget* aParent);
