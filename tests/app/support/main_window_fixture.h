#pragma once

// The real main window as the UI tests drive it: made, registered and shown until its set-up has
// run; and closed again without save prompts for the pages a test left open.

#include <QTest>
#include <memory>

#include "mainform/main_form.h"
#include "shell/ts_app.h"

inline void ShowTestMainWindow(std::unique_ptr<TfrmMainCustom>& aWindow) {
  TsApp().SetIsQuiting(false);
  aWindow = std::make_unique<TfrmMainCustom>();
  TsApp().SetMainForm(aWindow.get());
  aWindow->show();
  QTRY_VERIFY(aWindow->ShowTimeSetupDone());
}

inline void CloseTestMainWindow(std::unique_ptr<TfrmMainCustom>& aWindow) {
  TsApp().SetIsQuiting(true);  // no save prompts for the pages left open
  aWindow.reset();
  TsApp().SetMainForm(nullptr);
}
