#pragma once

#include <QString>
#include <QStringList>

// The program's whole life: registers the URL scheme, creates the application object, the global
// module and the main window in that order, runs the event loop, and takes everything down in the
// reverse order. Returns the exit code.
int RunTesselo(int aArgc, char** aArgv);

// The file to open at start-up: the first argument after the program that is not an option (Qt's
// own options already removed), or empty. Later arguments are ignored; "--" ends the options.
QString CommandLineFileToOpen(const QStringList& aArguments);

// "--help" and "--version" are answered on standard output before any window exists (they work
// without a display). Returns the text to print, or empty when the program is to start.
QString InformationalCommandLineOutput(const QStringList& aArguments);

// Why the file named on the command line cannot be opened, in one plain sentence; empty when it
// can be read. The program prints it on the terminal and shows it in the window.
QString CommandLineFileProblem(const QString& aFileName);

// Application-wide settings that must precede the application object.
void PrepareApplicationScope();
// Frees the process-wide singletons once the windows are gone, in dependency order.
void FinalizeApplicationScope();
