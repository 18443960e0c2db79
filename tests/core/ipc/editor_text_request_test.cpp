/*
 * Checks the IPC answer to a request for an open editor's text, along with the client helpers that
 * build that request and read its answer. TwoEditors supplies the two lookups, by id and by file
 * name, that AnswerMessage consults. Answer wraps a params string into a message and returns its
 * stringData field, or a marker when the answer has no such field.
 */
#include "core/ipc/editor_text_request.h"

#include <gtest/gtest.h>

namespace tesselo::ipc {
namespace {

// Two open editors: id 7 holds "/site/a.html".
TEditorTextLookup TwoEditors() {
  // The id lookup knows 7 and 8. The name lookup knows only "/site/a.html", which gives the same
  // text as id 7.
  return {[](std::int64_t id) -> std::optional<std::string> {
            if (id == 7) return "<p>seven</p>";
            if (id == 8) return "body{}";
            return std::nullopt;
          },
          [](const std::string& name) -> std::optional<std::string> {
            if (name == "/site/a.html") return "<p>seven</p>";
            return std::nullopt;
          }};
}

std::string Answer(const std::string& params) {
  const TMessageData answer = AnswerMessage({{"params", params}}, TwoEditors());
  const auto it = answer.find("stringData");
  // The marker tells a missing stringData field apart from an empty text.
  return it == answer.end() ? std::string("<empty answer>") : it->second;
}

// Per the table, cmd is compared without regard to case but dataSrc is compared exactly. An id
// written as a JSON string is not used, which gives ipc:no_code_editor. Malformed or non-object
// params give no stringData at all.
TEST(EditorTextRequest, ServerAnswers) {
  struct Case {
    const char* params;
    const char* answer;
  };
  const Case cases[] = {
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText","editorId":8})", "body{}"},
      {R"({"cmd":"READDATA","dataSrc":"editor","dataType":"editorText","editorId":8})", "body{}"},
      // The id wins; the file name is the fallback.
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText","editorId":8,"editorFileName":"/site/a.html"})",
       "body{}"},
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText","editorId":99,"editorFileName":"/site/a.html"})",
       "<p>seven</p>"},
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText","editorId":99,"editorFileName":"/x.html"})",
       "ipc:no_code_editor"},
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText"})", "ipc:no_code_editor"},
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"editorText","editorId":"7"})",
       "ipc:no_code_editor"},
      // Anything but the one served request answers empty.
      {R"({"cmd":"writeData","dataSrc":"editor","dataType":"editorText","editorId":7})", "<empty answer>"},
      {R"({"cmd":"readData","dataSrc":"Editor","dataType":"editorText","editorId":7})", "<empty answer>"},
      {R"({"cmd":"readData","dataSrc":"editor","dataType":"fileText","editorId":7})", "<empty answer>"},
      {R"({"cmd":7})", "<empty answer>"},
      {R"(["readData"])", "<empty answer>"},
      {"garbage{", "<empty answer>"},
      {"", "<empty answer>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Answer(c.params), c.answer) << c.params;
  }
  // A message without a params field yields an empty answer map.
  EXPECT_TRUE(AnswerMessage({{"other", "x"}}, TwoEditors()).empty());
}

TEST(EditorTextRequest, ClientRequestRoundTripsThroughServer) {
  const TMessageData byId = MakeEditorTextRequestMessage({7, ""});
  EXPECT_EQ(EditorTextFromAnswer(AnswerMessage(byId, TwoEditors())).Text, "<p>seven</p>");

  // With id 0, the text is found through the file name.
  const TMessageData byName = MakeEditorTextRequestMessage({0, "/site/a.html"});
  const TEditorTextAnswer found = EditorTextFromAnswer(AnswerMessage(byName, TwoEditors()));
  EXPECT_EQ(found.Status, TEditorTextStatus::Text);
  EXPECT_EQ(found.Text, "<p>seven</p>");

  const TMessageData missing = MakeEditorTextRequestMessage({0, "/other.css"});
  EXPECT_EQ(EditorTextFromAnswer(AnswerMessage(missing, TwoEditors())).Status,
            TEditorTextStatus::NoCodeEditor);
  // An empty answer map reads as NoAnswer.
  EXPECT_EQ(EditorTextFromAnswer({}).Status, TEditorTextStatus::NoAnswer);
}

}  // namespace
}  // namespace tesselo::ipc
