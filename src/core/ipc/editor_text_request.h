#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/ipc/ipc_message.h"

namespace tesselo::ipc {

// Base name of the local server that serves an open editor's live text. Every running instance
// listens under its own name derived from it (see the app's IPC server), so a second window
// never takes over the first one's editors.
inline constexpr std::string_view kIpcServerBaseName = "TesseloIpcSvr";

// The answer when the request names no open editor.
inline constexpr std::string_view kNoCodeEditor = "ipc:no_code_editor";

inline constexpr std::string_view kParamsItem = "params";
inline constexpr std::string_view kStringDataItem = "stringData";

// Milliseconds a client waits for the server to accept its connection.
inline constexpr int kClientConnectTimeoutMs = 5000;

// Which editor a client wants the text of. An id of 0 never names an editor.
struct TEditorTextRequest {
  std::int64_t EditorId = 0;
  std::string EditorFileName;
};

// The "params" JSON for a request.
std::string MakeEditorTextRequestParams(const TEditorTextRequest& aRequest);
TMessageData MakeEditorTextRequestMessage(const TEditorTextRequest& aRequest);

// Reads a request's "params"; nullopt when it is not the one request this server serves
// ("readData" of "editorText" from an "editor", the command compared without case).
std::optional<TEditorTextRequest> ParseEditorTextRequest(std::string_view aParamsJson);

// How the server reaches the editors: each lookup returns the editor's current text, or
// nullopt when no open editor matches.
struct TEditorTextLookup {
  std::function<std::optional<std::string>(std::int64_t aEditorId)> ById;
  std::function<std::optional<std::string>(const std::string& aFileName)> ByFileName;
};

// The server's whole answer to one incoming message: an empty record for anything that is not
// a served request, else "stringData" holding the editor's text or kNoCodeEditor. The editor is
// looked up by id first and by file name when the id matches none.
TMessageData AnswerMessage(const TMessageData& aRequest, const TEditorTextLookup& aLookup);

// What a client learnt from the server. Clients fall back differently when no editor holds the
// file (read it from disk) and when no answer came at all (no data).
enum class TEditorTextStatus { Text, NoCodeEditor, NoAnswer };
struct TEditorTextAnswer {
  TEditorTextStatus Status = TEditorTextStatus::NoAnswer;
  std::string Text;
};

// Reads the server's answer; an answer without "stringData" counts as no answer.
TEditorTextAnswer EditorTextFromAnswer(const TMessageData& aAnswer);

}  // namespace tesselo::ipc
