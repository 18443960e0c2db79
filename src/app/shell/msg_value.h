#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <variant>

// Base of every interface that travels in a broadcast (ICodeEditor, ICodeEditors, ...), so a
// receiver can ask a payload for the interface it expects.
class IInterface {
 public:
  virtual ~IInterface() = default;
};

// One payload value of a broadcast. It holds exactly one of the kinds below and reports which;
// a receiver asks for the kind the message table promises and gets an empty value otherwise.
// Objects are held through QPointer, so a receiver never sees a dangling QObject.
class TMsgValue {
 public:
  enum class TKind { Empty, String, Int32, Int64, Object, Interface };

  TMsgValue() = default;
  static TMsgValue FromString(const QString& aValue) { return TMsgValue(aValue); }
  static TMsgValue FromInt32(std::int32_t aValue) { return TMsgValue(aValue); }
  static TMsgValue FromInt64(std::int64_t aValue) { return TMsgValue(aValue); }
  static TMsgValue FromObject(QObject* aValue) { return TMsgValue(QPointer<QObject>(aValue)); }
  static TMsgValue FromInterface(IInterface* aValue) { return TMsgValue(aValue); }

  TKind Kind() const { return static_cast<TKind>(FValue.index()); }
  bool IsEmpty() const { return Kind() == TKind::Empty; }

  QString AsString() const { return Get<QString>(); }
  std::int32_t AsInt32() const { return Get<std::int32_t>(); }
  std::int64_t AsInt64() const { return Get<std::int64_t>(); }
  QObject* AsObject() const { return Get<QPointer<QObject>>().data(); }
  IInterface* AsInterface() const { return Get<IInterface*>(); }

  // The object or interface as T, or nullptr when the value holds something else.
  template <typename T>
  T* As() const {
    if (Kind() == TKind::Object) {
      return dynamic_cast<T*>(AsObject());
    }
    if (Kind() == TKind::Interface) {
      return dynamic_cast<T*>(AsInterface());
    }
    return nullptr;
  }

 private:
  using TStorage = std::variant<std::monostate, QString, std::int32_t, std::int64_t,
                                QPointer<QObject>, IInterface*>;

  template <typename V>
  explicit TMsgValue(V aValue) : FValue(std::move(aValue)) {}

  template <typename V>
  V Get() const {
    const V* value = std::get_if<V>(&FValue);
    return value ? *value : V{};
  }

  TStorage FValue;
};
