#pragma once

// A copy of the program, as a user runs it, that types into a new document until it is killed:
// the other side of the crash-recovery test and of the crash trials. It prints "typed <n>" after
// each keystroke, so the one who kills it knows what was typed.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "editors/code_editor.h"
#include "editors/editor_frame.h"
#include "shell/dm_global.h"
#include "mainform/main_form.h"
#include "mainform/startup.h"
#include "shell/ts_app.h"

inline constexpr const char* kTypingChildArg = "--typing-child";

// The n-th character typed, and the first n together.
inline char TypedChar(int aIndex) {
  static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
  return kChars[aIndex % (sizeof(kChars) - 1)];
}
inline QString TypedText(int aCount) {
  QString text;
  for (int i = 0; i < aCount; ++i) {
    text += QLatin1Char(TypedChar(i));
  }
  return text;
}

inline int RunTypingChild(int argc, char** argv, int aIntervalMs) {
  PrepareApplicationScope();
  QApplication app(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Tesselo"));
  int rc = 0;
  {
    TdmGlobal dmGlobal;
    TfrmMainCustom window;
    TsApp().SetMainForm(&window);
    window.show();
    while (!window.ShowTimeSetupDone()) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    auto* editor = dynamic_cast<TfraBaseEditor*>(
        window.CreateNewFile(TNuLangType::ltPlainText, {}, {}, {}, {}, false, false));
    int typed = 0;
    QTimer keys;
    keys.setInterval(aIntervalMs);
    QObject::connect(&keys, &QTimer::timeout, [&] {
      QTest::keyClick(editor->Editor(), TypedChar(typed));
      std::printf("typed %d\n", ++typed);
      std::fflush(stdout);
    });
    std::printf("typing\n");
    std::fflush(stdout);
    keys.start();
    rc = QApplication::exec();
    TsApp().SetIsQuiting(true);
    TsApp().SetMainForm(nullptr);
  }
  FinalizeApplicationScope();
  return rc;
}
