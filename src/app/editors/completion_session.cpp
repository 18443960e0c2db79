#include "editors/completion_session.h"

#include <QStringView>
#include <algorithm>
#include <string>
#include <string_view>

#include "completion/code_comp_client.h"
#include "completion/code_comp_list.h"
#include "core/completion/code_comp_context.h"
#include "editors/code_editor.h"

namespace {

// Characters that continue a tag, attribute, property or value name.
bool IsNameByte(char aByte) {
  const auto c = static_cast<unsigned char>(aByte);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c >= 0x80;
}

std::int32_t CharLength(std::string_view aUtf8) {
  std::int32_t count = 0;
  for (const char c : aUtf8) {
    count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  }
  return count;
}

// The token with aMatch typed before the caret and the untouched rest of the old token after it.
void SetMatch(tesselo::TCodeCompContext& aToken, const std::string& aMatch,
              const std::string& aRest) {
  aToken.MatchStr = aMatch;
  aToken.TargetToken = aMatch + aRest;
  aToken.TargetEnd = aToken.TargetToken.empty()
                         ? aToken.TargetStart
                         : aToken.TargetStart + CharLength(aToken.TargetToken) - 1;
}

}  // namespace

TCompletionSession::TCompletionSession(TnuCodeEditor& aEditor, ICodeCompClient& aClient,
                                       QObject* aParent)
    : QObject(aParent), FEditor(aEditor), FClient(aClient) {
  connect(&FEditor, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int aPosition, int aModificationType, const char* aText, int aLength, int, int,
                 int, int, int, int) { TrackEdit(aPosition, aModificationType, aText, aLength); });
}

bool TCompletionSession::IsListMine() const {
  const TfrmCodeCompList* list = TfrmCodeCompList::Existing();
  return list && list->IsDisplaying() && list->Client() == &FClient;
}

void TCompletionSession::TrackEdit(int aPosition, int aModificationType, const char* aText,
                                   int aLength) {
  const bool insert = aModificationType & TnuCodeEditor::SC_MOD_INSERTTEXT;
  const bool remove = aModificationType & TnuCodeEditor::SC_MOD_DELETETEXT;
  if ((!insert && !remove) || !IsListMine()) {
    return;
  }
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  const tesselo::TCodeCompContext& token = list.Token();
  const std::string rest =
      token.TargetToken.substr(std::min(token.MatchStr.size(), token.TargetToken.size()));
  // Where the caret stood in the list's token, counted from the token's start: the text before
  // the token is unchanged, while after a deletion the old caret may lie beyond the text's end.
  const long caret =
      FEditor.CharPosToBytePos(token.TargetStart - 1) + static_cast<long>(token.MatchStr.size());
  const std::string_view changed(aText ? aText : "", aText ? static_cast<std::size_t>(aLength) : 0);
  tesselo::TCodeCompContext next;
  next.CopyFrom(token);
  if (insert && aPosition == caret && !changed.empty() &&
      std::all_of(changed.begin(), changed.end(), IsNameByte)) {
    SetMatch(next, token.MatchStr + std::string(changed), rest);
  } else if (remove && aPosition + aLength == caret && !changed.empty() &&
             changed.size() <= token.MatchStr.size() && token.MatchStr.ends_with(changed)) {
    SetMatch(next, token.MatchStr.substr(0, token.MatchStr.size() - changed.size()), rest);
  } else {
    list.HideListWindow();  // any other edit: the token is not the one the list was made for
    return;
  }
  list.HandleNewCodeCompleteContext(next);
}

void TCompletionSession::FollowCaret() {
  TfrmCodeCompList& list = *TfrmCodeCompList::Existing();
  const tesselo::TCodeCompContext& token = list.Token();
  const auto caret = static_cast<int>(FEditor.GetCurrentPos_Char());
  const int start = token.TargetStart - 1;
  const QString text = QString::fromStdString(token.TargetToken);
  const int length = static_cast<int>(QStringView(text).toUcs4().size());
  if (FEditor.Send(TnuCodeEditor::SCI_GETSELECTIONEMPTY) == 0 || caret < start ||
      caret > start + length) {
    list.HideListWindow();
    return;
  }
  if (caret == start + CharLength(token.MatchStr)) {
    return;  // the caret stayed where the typing left it
  }
  // Left and Right within the token: the part before the caret is what is matched.
  tesselo::TCodeCompContext next;
  next.CopyFrom(token);
  const QList<uint> codePoints = QStringView(text).toUcs4();
  next.MatchStr =
      QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()), caret - start)
          .toStdString();
  list.HandleNewCodeCompleteContext(next);
}
