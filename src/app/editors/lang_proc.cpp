/*
 * Implements the JSON and XML language processors and the registry that applies them.
 * ProcessEditor asks each registered processor in turn whether it takes the extension, which
 * NormalizedExt first turns into a lower-case dotted form. The first processor that accepts sets
 * the lexer, folding and plain style, then the colours. Inst builds the registry once, so JSON is
 * always asked before XML.
 */
#include "editors/lang_proc.h"

#include "editors/code_editor.h"

namespace {

// Style 0 of the processors' languages: size 9 in the default font.
void SetPlainStyle(TnuCodeEditor& aEditor) {
  // The font name is held in a local QByteArray so the pointer passed to the component stays valid
  // for the whole call.
  const QByteArray font = TnuCodeEditor::DefaultFontName().toUtf8();
  aEditor.Send(TnuCodeEditor::SCI_STYLESETSIZE, 0, 9);
  aEditor.Send(TnuCodeEditor::SCI_STYLESETFONT, 0,
               reinterpret_cast<TnuCodeEditor::sptr_t>(font.constData()));
}

}  // namespace

QString TBaseLangProc::NormalizedExt(const QString& aFileExt) {
  const QString lower = aFileExt.toLower();
  // For example, "JSON" becomes ".json" and ".Xml" becomes ".xml". An empty extension becomes ".",
  // which no processor here accepts.
  return lower.startsWith(QLatin1Char('.')) ? lower : QLatin1Char('.') + lower;
}

void TJsonLangProc::InitEditor(TnuCodeEditor& aEditor) {
  // JSON uses the C-style lexer with its fold property on, the same setup the JavaScript editor
  // uses.
  aEditor.SetLexer(TnuCodeEditor::SCLEX_CPP);
  aEditor.SetProperty("fold.cpp", "1");
  SetPlainStyle(aEditor);
}

void TJsonLangProc::SetEditorSyntaxHighlightColors(TnuCodeEditor& aEditor) {
  aEditor.SetJsSyntaxColors();
}

bool TJsonLangProc::SupportsFileType(const QString& aFileExt) const {
  return NormalizedExt(aFileExt) == QLatin1String(".json");
}

void TXmlLangProc::InitEditor(TnuCodeEditor& aEditor) {
  aEditor.SetLexer(TnuCodeEditor::SCLEX_XML);
  aEditor.SetProperty("fold.html", "1");
  SetPlainStyle(aEditor);
}

void TXmlLangProc::SetEditorSyntaxHighlightColors(TnuCodeEditor& aEditor) {
  aEditor.SetHtmlSyntaxColors();
}

bool TXmlLangProc::SupportsFileType(const QString& aFileExt) const {
  // The list is built on the first call; after normalization an extension must match an entry
  // exactly.
  static const QStringList kExts = {
      QStringLiteral(".xml"),  QStringLiteral(".xsd"),  QStringLiteral(".dtd"),
      QStringLiteral(".dsd"),  QStringLiteral(".opml"), QStringLiteral(".xslt"),
      QStringLiteral(".xaml"), QStringLiteral(".xcal"), QStringLiteral(".xmi"),
      QStringLiteral(".xul"),  QStringLiteral(".epub"), QStringLiteral(".mathml"),
      QStringLiteral(".sgml"), QStringLiteral(".oml"),  QStringLiteral(".dbk")};
  return kExts.contains(NormalizedExt(aFileExt));
}

TLangProcMgr& TLangProcMgr::Inst() {
  // The lambda runs only once, on first use, and registers the processors in the order they will
  // be asked.
  static TLangProcMgr instance = [] {
    TLangProcMgr mgr;
    mgr.Register(std::make_unique<TJsonLangProc>());
    mgr.Register(std::make_unique<TXmlLangProc>());
    return mgr;
  }();
  return instance;
}

void TLangProcMgr::Register(std::unique_ptr<ILangProc> aProc) {
  FProcs.push_back(std::move(aProc));
}

bool TLangProcMgr::ProcessEditor(TnuCodeEditor& aEditor, const QString& aFileExt) {
  // Order decides only when two processors take the same extension; the two registered here share
  // none.
  for (const auto& proc : FProcs) {
    if (proc->SupportsFileType(aFileExt)) {
      proc->InitEditor(aEditor);
      proc->SetEditorSyntaxHighlightColors(aEditor);
      return true;
    }
  }
  return false;
}
