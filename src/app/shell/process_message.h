/*
 * Holds a message name and a list of arguments read and written by index; reading an index that is
 * out of range gives 0 or an empty string.
 */
#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

// A named message from the page's scripts, with its arguments by index (integers and strings).
class TProcessMessage final {
 public:
  TProcessMessage(QString aName, QVariantList aArgs)
      : FName(std::move(aName)), FArgs(std::move(aArgs)) {}

  const QString& GetName() const { return FName; }
  int ArgCount() const { return static_cast<int>(FArgs.size()); }
  qint64 GetInt(int aIdx) const { return FArgs.value(aIdx).toLongLong(); }
  QString GetString(int aIdx) const { return FArgs.value(aIdx).toString(); }
  // Writing past the end pads the list with empty values up to aIdx, so arguments can be set in
  // any order.
  void SetInt(int aIdx, qint64 aValue) {
    while (FArgs.size() <= aIdx) {
      FArgs.append(QVariant());
    }
    FArgs[aIdx] = aValue;
  }
  void SetString(int aIdx, const QString& aValue) {
    while (FArgs.size() <= aIdx) {
      FArgs.append(QString());
    }
    FArgs[aIdx] = aValue;
  }

 private:
  QString FName;
  QVariantList FArgs;
};
