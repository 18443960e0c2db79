// The application object's way to the find and replace window. It lives beside the window, on
// the floor above the ground services, so that the application object includes none of it.

#include "find/find_replace_form.h"
#include "shell/ts_app.h"

void TTsApp::ShowFindReplaceForm() {
  TfrmFindReplace::Inst().Show();
}

void TTsApp::ShowFindReplaceForm(const QPoint& aPt) {
  TfrmFindReplace& form = TfrmFindReplace::Inst();
  form.move(aPt);
  form.Show();
}
