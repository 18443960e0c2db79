#pragma once

// Small types shared by the editors, the previews and the main window's pages.

#include "core/common/lang_type.h"

// The language of a document, chosen from its file name; the core's, under the program's name.
using tesselo::TNuLangType;

// How a tab divides its space between editor and preview.
enum class TPageSplitterState { pssNormal, pssEditorMinimized, pssEditorMaximized };

// Where the preview sits in a tab.
enum class TTabContentLayout { tclPreviewTop, tclPreviewRight };
