#pragma once

#include <QString>
#include <exception>

// The program's last line of defence: an exception that escapes a deferred procedure, a timer
// procedure or a worker is reported here and the program carries on. The report goes to the
// log (stderr), naming where it was caught; tests may watch the count.
void ReportUnhandledException(const QString& aWhere, const std::exception_ptr& aError);
int UnhandledExceptionCount();
