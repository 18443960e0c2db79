#pragma once

#include <QString>

class QWidget;

enum class TYesNoCancel { Yes, No, Cancel };

// The program's message boxes: captioned with the application's name and owned by the active
// window (else the main window), so they stay above the window they concern. While one is up the
// other windows are dimmed (see TModalDimmer).
void ShowInfoBox(const QString& aText);
void ShowErrorBox(const QString& aText);
bool AskYesNo(const QString& aText);
// Closing the box counts as Cancel.
TYesNoCancel AskYesNoCancel(const QString& aText);

// The window that owns a box shown now.
QWidget* MessageBoxOwner();
