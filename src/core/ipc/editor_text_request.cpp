/*
 * Builds and reads the one request the local editor-text server answers, and turns a request
 * message into its answer. A client sends the record from MakeEditorTextRequestMessage, whose
 * "params" item holds the JSON from MakeEditorTextRequestParams. The server hands that record to
 * AnswerMessage, which parses it with ParseEditorTextRequest and asks the caller's lookups for the
 * text. The client reads the reply with EditorTextFromAnswer. Both sides must use the same three
 * fixed members, and only the command is compared without case.
 */
#include "core/ipc/editor_text_request.h"

#include <nlohmann/json.hpp>

#include "core/common/string_utils.h"

namespace tesselo::ipc {

std::string MakeEditorTextRequestParams(const TEditorTextRequest& aRequest) {
  nlohmann::json params = {{"cmd", "readData"}, {"dataSrc", "editor"}, {"dataType", "editorText"}};
  // An id of 0 and an empty file name are left out of the JSON, and the parser reads their absence
  // back as 0 and empty.
  if (aRequest.EditorId != 0) {
    params["editorId"] = aRequest.EditorId;
  }
  if (!aRequest.EditorFileName.empty()) {
    params["editorFileName"] = aRequest.EditorFileName;
  }
  return params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TMessageData MakeEditorTextRequestMessage(const TEditorTextRequest& aRequest) {
  return TMessageData{{std::string(kParamsItem), MakeEditorTextRequestParams(aRequest)}};
}

std::optional<TEditorTextRequest> ParseEditorTextRequest(std::string_view aParamsJson) {
  // Parsing without exceptions turns malformed JSON into a discarded value, which is not an object
  // and so is rejected here.
  const nlohmann::json params = nlohmann::json::parse(aParamsJson, nullptr, false);
  if (!params.is_object()) {
    return std::nullopt;
  }
  const auto stringMember = [&params](const char* name) -> std::optional<std::string> {
    const auto it = params.find(name);
    if (it == params.end() || !it->is_string()) {
      return std::nullopt;
    }
    return it->get<std::string>();
  };
  const auto cmd = stringMember("cmd");
  // Only the command ignores case, so "READDATA" passes while "Editor" as dataSrc fails; a missing
  // or non-string member is nullopt and never equals the expected text.
  if (!cmd || !EqualsIgnoreAsciiCase(*cmd, "readData") || stringMember("dataSrc") != "editor" ||
      stringMember("dataType") != "editorText") {
    return std::nullopt;
  }
  TEditorTextRequest request;
  // An editorId that is missing, a string or a floating-point number leaves the id at 0, which
  // names no editor.
  if (const auto id = params.find("editorId"); id != params.end() && id->is_number_integer()) {
    request.EditorId = id->get<std::int64_t>();
  }
  request.EditorFileName = stringMember("editorFileName").value_or(std::string());
  return request;
}

TMessageData AnswerMessage(const TMessageData& aRequest, const TEditorTextLookup& aLookup) {
  const auto params = aRequest.find(kParamsItem);
  if (params == aRequest.end()) {
    return {};
  }
  const auto request = ParseEditorTextRequest(params->second);
  if (!request) {
    return {};
  }
  std::optional<std::string> text;
  // The id is tried first; an id of 0 or an empty ById skips straight to the file-name lookup.
  if (request->EditorId != 0 && aLookup.ById) {
    text = aLookup.ById(request->EditorId);
  }
  if (!text && !request->EditorFileName.empty() && aLookup.ByFileName) {
    text = aLookup.ByFileName(request->EditorFileName);
  }
  // Every served request gets a stringData item, the text or kNoCodeEditor, so a client can tell
  // "no editor" from the empty record a non-request gets.
  return TMessageData{
      {std::string(kStringDataItem), text ? std::move(*text) : std::string(kNoCodeEditor)}};
}

TEditorTextAnswer EditorTextFromAnswer(const TMessageData& aAnswer) {
  const auto data = aAnswer.find(kStringDataItem);
  if (data == aAnswer.end()) {
    return {};
  }
  // The marker is compared whole; any other text, empty included, comes back as Text.
  if (data->second == kNoCodeEditor) {
    return {TEditorTextStatus::NoCodeEditor, {}};
  }
  return {TEditorTextStatus::Text, data->second};
}

}  // namespace tesselo::ipc
