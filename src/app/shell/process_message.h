#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

// A message a page process sent to the program (a click in the preview, a request to show an
// element's source), relayed as a broadcast payload (TMsgValue::FromObject). Args keeps the
// message's argument list in order; each broadcast that carries one documents its arguments.
//
// "WebPreview_LocateHtmlSourceCode": Args = { editor id (qint64, ICodeEditor::GetEditorId of the
// editor that feeds the preview), node UID (qint64), index of the element's text piece (int),
// character index inside that text piece (int, negative for none) }.
class TProcessMessage final : public QObject {
  Q_OBJECT
 public:
  TProcessMessage(QString aName, QVariantList aArgs, QObject* aParent = nullptr)
      : QObject(aParent), Name(std::move(aName)), Args(std::move(aArgs)) {}

  const QString Name;
  const QVariantList Args;
};
