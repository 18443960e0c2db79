#pragma once

#include <QString>

#include "shell/message_boxes.h"

// The questions a document asks the user while it saves or closes. The document decides when to
// ask; the answers come from message boxes in the program (TDocumentPromptBoxes) and from a
// script in tests.
class IDocumentPrompts {
 public:
  enum class TOverwriteAnswer { Cancel, Overwrite, Reload, SaveElsewhere };
  enum class TEncodingLossAnswer { Cancel, SaveAsUtf8, SaveAsUtf8AndDeclareIt };

  virtual ~IDocumentPrompts() = default;
  // Bytes the file's charset could not read would be written as what it makes of U+FFFD.
  virtual bool ConfirmLosingUndecodableBytes(const QString& aFileNameOnly,
                                             const QString& aEncoding) = 0;
  // The file's charset cannot hold some characters; aDeclared is the charset the page names
  // (empty when it names none or already says UTF-8).
  virtual TEncodingLossAnswer AskAboutEncodingLoss(const QString& aFileNameOnly,
                                                   const QString& aEncoding,
                                                   const QString& aDeclared) = 0;
  // Another program changed the file (or put a link in its place) since it was read or saved.
  virtual TOverwriteAnswer AskOverwriteChangedFile(const QString& aFile, bool aLinkSwapped) = 0;
  virtual bool ConfirmSavingReadOnlyFile(const QString& aFile) = 0;
  // The name to save under; false when the user cancelled.
  virtual bool AskFileNameToSave(QString& aFileName) = 0;
  // The save prompt of a modified document being closed.
  virtual TYesNoCancel AskToSaveChanges(const QString& aText) = 0;
  virtual void ShowError(const QString& aText) = 0;
};

// The prompts as the program's message boxes.
class TDocumentPromptBoxes final : public IDocumentPrompts {
 public:
  bool ConfirmLosingUndecodableBytes(const QString& aFileNameOnly,
                                     const QString& aEncoding) override;
  TEncodingLossAnswer AskAboutEncodingLoss(const QString& aFileNameOnly, const QString& aEncoding,
                                           const QString& aDeclared) override;
  TOverwriteAnswer AskOverwriteChangedFile(const QString& aFile, bool aLinkSwapped) override;
  bool ConfirmSavingReadOnlyFile(const QString& aFile) override;
  bool AskFileNameToSave(QString& aFileName) override;
  TYesNoCancel AskToSaveChanges(const QString& aText) override;
  void ShowError(const QString& aText) override;
};
