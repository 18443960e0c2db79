#pragma once

// The main() of the program's Qt tests: the application scope is prepared exactly as the program
// prepares it (URL scheme registered before the application object, shared GL contexts), so the
// browser engine works in any test that opens a page.
#include <QApplication>
#include <QTest>

#include "mainform/startup.h"
#include "support/journal_cleanup.h"

#define TESSELO_TEST_MAIN(TestClass)                                    \
  int main(int argc, char** argv) {                                     \
    PrepareApplicationScope();                                          \
    QApplication app(argc, argv);                                       \
    QApplication::setApplicationDisplayName(QStringLiteral("Tesselo")); \
    DiscardJournalsOfEarlierRuns();                                     \
    TestClass test;                                                     \
    const int rc = QTest::qExec(&test, argc, argv);                     \
    FinalizeApplicationScope();                                         \
    return rc;                                                          \
  }
