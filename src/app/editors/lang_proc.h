#pragma once

#include <QString>
#include <memory>
#include <vector>

class TnuCodeEditor;

// Sets the code editor up for a language that has no frame of its own (JSON and XML open in the
// text frame and get their lexer and colours from here).
class ILangProc {
 public:
  virtual ~ILangProc() = default;
  virtual void SetEditorSyntaxHighlightColors(TnuCodeEditor& aEditor) = 0;
  virtual void InitEditor(TnuCodeEditor& aEditor) = 0;
  // aFileExt with or without its leading dot, any case.
  virtual bool SupportsFileType(const QString& aFileExt) const = 0;
};

class TBaseLangProc : public ILangProc {
 public:
  void SetEditorSyntaxHighlightColors(TnuCodeEditor&) override {}
  void InitEditor(TnuCodeEditor&) override {}
  bool SupportsFileType(const QString&) const override { return false; }

 protected:
  // ".ext" in lower case, whether or not the caller wrote the dot.
  static QString NormalizedExt(const QString& aFileExt);
};

class TJsonLangProc final : public TBaseLangProc {
 public:
  void SetEditorSyntaxHighlightColors(TnuCodeEditor& aEditor) override;
  void InitEditor(TnuCodeEditor& aEditor) override;
  bool SupportsFileType(const QString& aFileExt) const override;
};

class TXmlLangProc final : public TBaseLangProc {
 public:
  void SetEditorSyntaxHighlightColors(TnuCodeEditor& aEditor) override;
  void InitEditor(TnuCodeEditor& aEditor) override;
  bool SupportsFileType(const QString& aFileExt) const override;
};

// The registered language processors, asked in registration order.
class TLangProcMgr {
 public:
  // Created on first use with the JSON and then the XML processor registered.
  static TLangProcMgr& Inst();

  void Register(std::unique_ptr<ILangProc> aProc);
  // The first processor that supports the extension sets the editor up and colours it; when none
  // does, nothing happens. True when one did.
  bool ProcessEditor(TnuCodeEditor& aEditor, const QString& aFileExt);

 private:
  std::vector<std::unique_ptr<ILangProc>> FProcs;
};
