#pragma once

#include <QString>
#include <cstdint>

#include "core/ipc/editor_text_request.h"

// Asks an instance's editor text server for an editor's live text. Blocks for up to the
// connection time-out plus the answer, so it must run on a worker thread (on the main thread it
// would wait for itself, and answers NoAnswer at once instead).
//
// aServerName defaults to this process's own server.
tesselo::ipc::TEditorTextAnswer ReadEditorTextOverIpc(
    const tesselo::ipc::TEditorTextRequest& aRequest, const QString& aServerName = QString());

// Milliseconds a client waits for the answer once connected; an editor's text is a local copy,
// so only a hung server takes this long.
inline constexpr int kIpcAnswerTimeoutMs = 30000;
