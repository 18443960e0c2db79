#include "shell/app_file_mgr.h"

#include <QCoreApplication>
#include <QThread>
#include <stdexcept>

#include "core/files/charset.h"
#include "shell/editor_interfaces.h"
#include "shell/ipc_client.h"

TAppFileMgr::TAppFileMgr(ICodeEditors* aEditorMgr, QString aIpcServerName)
    : FEditorMgr(aEditorMgr), FIpcServerName(std::move(aIpcServerName)) {
  if (!aEditorMgr) {
    throw std::invalid_argument("@aEditorMgr must be provided for TAppFileMgr.Create()");
  }
}

std::string TAppFileMgr::ReadFromDisk(const std::string& aFileName) {
  try {
    return tesselo::LoadTextFileAutoDetect(aFileName);
  } catch (const std::exception&) {
    return {};  // an include that cannot be read is simply left out of the page
  }
}

std::string TAppFileMgr::GetFileTextContent(const std::string& aFileName, bool aThreadSafe) {
  // A caller on the main thread that asks for the thread-safe route would wait for its own
  // server; the editors are right here, so read them directly.
  const bool onMainThread = QCoreApplication::instance() &&
                            QThread::currentThread() == QCoreApplication::instance()->thread();
  if (!aThreadSafe || onMainThread) {
    if (ICodeEditor* editor =
            FEditorMgr->GetCodeEditorByFileName(QString::fromStdString(aFileName), false)) {
      return editor->GetEditorText().toStdString();
    }
    return ReadFromDisk(aFileName);
  }
  tesselo::ipc::TEditorTextRequest request;
  request.EditorFileName = aFileName;
  const tesselo::ipc::TEditorTextAnswer answer = ReadEditorTextOverIpc(request, FIpcServerName);
  switch (answer.Status) {
    case tesselo::ipc::TEditorTextStatus::Text:
      return answer.Text;
    case tesselo::ipc::TEditorTextStatus::NoCodeEditor:
      return ReadFromDisk(aFileName);
    case tesselo::ipc::TEditorTextStatus::NoAnswer:
      break;
  }
  return {};
}
