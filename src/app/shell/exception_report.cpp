/*
 * Counts every report and logs, at critical level, where the exception was caught and its message.
 * A null pointer, or an exception not derived from std::exception, is logged as "an unknown
 * exception".
 */
#include "shell/exception_report.h"

#include <QDebug>
#include <atomic>
#include <stdexcept>

namespace {
std::atomic<int> gReported{0};
}

void ReportUnhandledException(const QString& aWhere, const std::exception_ptr& aError) {
  ++gReported;
  QString what = QStringLiteral("an unknown exception");
  try {
    if (aError) {
      std::rethrow_exception(aError);
    }
  } catch (const std::exception& e) {
    what = QString::fromUtf8(e.what());
  } catch (...) {
  }
  qCritical().noquote() << QStringLiteral("Unhandled exception in %1: %2").arg(aWhere, what);
}

int UnhandledExceptionCount() {
  return gReported.load();
}
