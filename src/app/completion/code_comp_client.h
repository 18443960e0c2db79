#pragma once

class QWidget;
namespace tesselo {
class TCodeCompContext;
class TCodeCompItem;
}  // namespace tesselo

// The editor that opened the completion list: it receives the accepted item and tells the list
// where its caret line is. The editor frames implement it.
class ICodeCompClient {
 public:
  virtual ~ICodeCompClient() = default;
  // Replaces the context's token with the item's content (the item's CaretPos, when above 0, is
  // where the caret goes, 1-based within the content).
  virtual void AcceptCodeCompleteItem(tesselo::TCodeCompItem& aCCItem,
                                      const tesselo::TCodeCompContext& aCCContext) = 0;
  virtual int GetCurrentLinePixelHeight() const = 0;
  // The widget that holds the keyboard focus while the list is up (the editor control); the
  // list closes when the focus goes anywhere else, and forgets a client whose widget is gone.
  virtual QWidget* CodeCompClientWidget() const = 0;
};
