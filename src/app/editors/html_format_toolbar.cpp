/*
 * Builds the HTML editor's floating toolbar from four tool buttons. Each button is driven by a
 * QAction that the constructor wires to the HTML formatting commands for the toolbar's editor.
 * Bold, italic and underline are checkable. After any of them toggles its tag pair, UpdateActions
 * asks the editor again whether the selection sits inside <b>, <i> or <u>, so the pressed states
 * follow the text. The link button hides the toolbar before the link dialog opens.
 */
#include "editors/html_format_toolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QToolButton>

#include "editors/html_format_commands.h"
#include "shell/editor_interfaces.h"

TfrmHtmlFloatingToolbar::TfrmHtmlFloatingToolbar(QWidget* aOwner, ICodeEditor* aEdtr)
    : TfrmBaseFloatingToolbar(aOwner, aEdtr) {
  setObjectName(QStringLiteral("frmHtmlFloatingToolbar"));
  setFixedWidth(kWidth);
  QFont bold = font();
  bold.setBold(true);
  QFont italic = font();
  italic.setItalic(true);
  QFont underline = font();
  underline.setUnderline(true);
  // The hints are the commands' shortcuts.
  FActHtmlBold = AddButton(QStringLiteral("btnBold"), QStringLiteral("actHtmlBold"),
                           QStringLiteral("B"), bold, QStringLiteral("Ctrl+B"));
  FActHtmlItalic = AddButton(QStringLiteral("btnItalic"), QStringLiteral("actHtmlItalic"),
                             QStringLiteral("I"), italic, QStringLiteral("Ctrl+I"));
  FActHtmlUnderline = AddButton(QStringLiteral("btnUnderline"), QStringLiteral("actHtmlUnderline"),
                                QStringLiteral("U"), underline, QStringLiteral("Ctrl+U"));
  FActHtmlInsLink = AddButton(QStringLiteral("btnLink"), QStringLiteral("actHtmlInsLink"),
                              QStringLiteral("\u2197"), font(), QStringLiteral("Shift+Alt+A"));
  FActHtmlBold->setCheckable(true);
  FActHtmlItalic->setCheckable(true);
  FActHtmlUnderline->setCheckable(true);
  // The stretch after the last button keeps the four fixed-size buttons packed to the left within
  // the fixed kWidth.
  ToolbarLayout()->addStretch(1);

  // Each toggle refreshes the checked states at once because toggling changes whether the
  // selection is still wrapped. For example, Bold on a plain selection wraps it in <b></b>, so
  // UpdateActions then shows Bold pressed.
  connect(FActHtmlBold, &QAction::triggered, this, [this] {
    HtmlToggleBold(Editor());
    UpdateActions();
  });
  connect(FActHtmlItalic, &QAction::triggered, this, [this] {
    HtmlToggleItalic(Editor());
    UpdateActions();
  });
  connect(FActHtmlUnderline, &QAction::triggered, this, [this] {
    HtmlToggleUnderline(Editor());
    UpdateActions();
  });
  connect(FActHtmlInsLink, &QAction::triggered, this, [this] {
    // The toolbar hides first so it is out of the way of the modal dialog that HtmlInsertLink
    // opens. No UpdateActions follows, as the link action has no checked state.
    hide();
    HtmlInsertLink(Editor());
  });
}

QAction* TfrmHtmlFloatingToolbar::AddButton(const QString& aName, const QString& aActionName,
                                            const QString& aText, const QFont& aFont,
                                            const QString& aHint) {
  // The action is the button's default action, so the button takes its text and tooltip from it.
  // The caller keeps the returned action to connect and check it.
  auto* action = new QAction(aText, this);
  action->setObjectName(aActionName);
  action->setToolTip(aHint);
  auto* button = new QToolButton(this);
  button->setObjectName(aName);
  button->setDefaultAction(action);
  button->setFont(aFont);
  button->setFixedSize(26, 22);
  button->setAutoRaise(true);
  // Clicking a button leaves the focus in the editor.
  button->setFocusPolicy(Qt::NoFocus);
  ToolbarLayout()->addWidget(button);
  return action;
}

void TfrmHtmlFloatingToolbar::UpdateActions() {
  // pressed builds both tags from the bare name and asks the editor whether the selection sits
  // between them; for example, "b" gives "<b>" and "</b>".
  const auto pressed = [this](const char* aTag) {
    const QString tag = QString::fromLatin1(aTag);
    return Editor()->IsSelectionSurroundedBy(QLatin1Char('<') + tag + QLatin1Char('>'),
                                             QStringLiteral("</") + tag + QLatin1Char('>'), false);
  };
  FActHtmlBold->setChecked(pressed("b"));
  FActHtmlItalic->setChecked(pressed("i"));
  FActHtmlUnderline->setChecked(pressed("u"));
}
