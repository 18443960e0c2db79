#pragma once

// Small types shared by the editors, the previews and the main window's pages.

// The language of a document, chosen from its file name.
enum class TNuLangType { ltUndefined, ltPlainText, ltHtml, ltCss, ltJs };

// How a tab divides its space between editor and preview.
enum class TPageSplitterState { pssNormal, pssEditorMinimized, pssEditorMaximized };

// Where the preview sits in a tab.
enum class TTabContentLayout { tclPreviewTop, tclPreviewRight };
