#pragma once

#include <QString>
#include <string>

#include "core/parsers/html_parser.h"

class ICodeEditors;

// Reads the files an HTML page includes for the parser: from an open editor first, so the
// preview shows unsaved work, else from disk.
//
// On the main thread the editors are asked directly. Worker threads may not touch them, so a
// thread-safe read goes through this instance's editor-text server, which answers on the main
// thread: "no editor has it" sends us to the disk, no answer at all gives empty text.
class TAppFileMgr final : public tesselo::IAppFileMgr {
 public:
  // Throws std::invalid_argument "@aEditorMgr must be provided for TAppFileMgr.Create()" without
  // editors. aIpcServerName defaults to this process's own server.
  explicit TAppFileMgr(ICodeEditors* aEditorMgr, QString aIpcServerName = QString());

  std::string GetFileTextContent(const std::string& aFileName, bool aThreadSafe) override;

 private:
  static std::string ReadFromDisk(const std::string& aFileName);

  ICodeEditors* FEditorMgr;
  QString FIpcServerName;
};
