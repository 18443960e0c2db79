#pragma once

class QDialog;
class QKeyEvent;
class QWidget;

// What "Open A File" and "Save A File" share: an OK/Cancel row under the frame, centring on the
// main window, and Escape (without modifiers) as Cancel.
void BuildFileWindow(QDialog* aWindow, QWidget* aFrame);
void CentreOnMainWindow(QDialog* aWindow);
// True when the key was taken.
bool HandleFileWindowKey(QDialog* aWindow, QKeyEvent* aEvent);
