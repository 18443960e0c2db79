#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

// Reads up to 100 recent folders on a pool thread with its own settings connection (a
// connection is never shared between threads), keeps those that still exist as folders, and
// hands the list to aDone on the main thread, unless aReceiver is gone by then.
void LoadRecentFoldersAsync(const QString& aSettingsFileName, QObject* aReceiver,
                            std::function<void(const QStringList&)> aDone);
