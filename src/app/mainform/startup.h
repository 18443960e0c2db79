#pragma once

#include <QString>
#include <QStringList>

// The program's whole life: registers the URL scheme, creates the application object, the global
// module and the main window in that order, runs the event loop, and takes everything down in the
// reverse order. Returns the exit code.
int RunTesselo(int aArgc, char** aArgv);

// The file to open at start-up: the first argument after the program (Qt's own options already
// removed), or empty. Later arguments are ignored.
QString CommandLineFileToOpen(const QStringList& aArguments);

// Application-wide settings that must precede the application object.
void PrepareApplicationScope();
// Frees the process-wide singletons once the windows are gone, in dependency order.
void FinalizeApplicationScope();
