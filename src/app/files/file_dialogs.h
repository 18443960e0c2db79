#pragma once

#include <QString>

// The program's own open and save windows. Without aNewInstance one window of each kind is
// kept (owned by the application) and reused, so it remembers where the user was.

// Preselects aFile when it exists, else browses to aFolder when that exists (else stays where it
// was left); aFilter is a file mask ("*.css;*.scss"), the files the program edits when empty.
// True with aFile set to the chosen file when the user confirmed.
bool ShowOpenFileDialog(QString& aFile, const QString& aFolder = QString(),
                        const QString& aFilter = QString(), bool aNewInstance = false);
// The name is preset from aFile; true with aFile set to the full path when confirmed.
bool ShowSaveFileDialog(QString& aFile, bool aNewInstance = false);
