#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;

namespace tesselo {

// An error reported by SQLite (the message is SQLite's own) or a misuse of the settings
// database ("Open database first!", "Database is already in transaction!", ...).
class EDatabaseError : public std::runtime_error {
 public:
  explicit EDatabaseError(const std::string& aMessage, int aCode = 0)
      : std::runtime_error(aMessage), FCode(aCode) {}
  // The SQLite result code, or 0 for a misuse.
  int Code() const { return FCode; }

 private:
  int FCode;
};

// SQLite's "busy" and "locked": another connection has the file for the moment.
bool IsBusyError(int aCode);

// How often a statement is tried while the file is busy (each try waits the busy timeout).
inline constexpr int kStepAttempts = 8;

// A value as stored or read: SQLite's storage class decides the alternative on reading.
using TDbValue = std::variant<std::string, std::int32_t, std::int64_t, double>;

// A local date and time to the second.
struct TDateTime {
  int Year = 1;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;

  bool operator==(const TDateTime&) const = default;
};

// Columns a list may be ordered by. A closed set, so no caller text ever reaches the SQL.
enum class TOrderBy { None, Section, Key, Value, UpdatedTime };

// One SQLite connection over the key/value table of the settings file. Sections and keys are
// stored lower-case ("default" for an empty section), so lookups ignore case while values keep it.
class TSmallDb {
 public:
  TSmallDb() = default;
  ~TSmallDb();
  TSmallDb(const TSmallDb&) = delete;
  TSmallDb& operator=(const TSmallDb&) = delete;

  // Opens the file, creating it when missing. Throws EDatabaseError.
  void Open(const std::string& aFileName);
  void Close();
  bool Connected() const { return FDb != nullptr; }
  void SetBusyTimeout(int aMilliseconds);
  // Tries per statement while the file is busy (preparing and stepping); kStepAttempts unless set.
  void SetBusyAttempts(int aAttempts) { FBusyAttempts = aAttempts; }
  int BusyAttempts() const { return FBusyAttempts; }
  // The file could be opened for reading only.
  bool IsReadOnly() const;
  // A database in memory rather than in a file.
  bool IsInMemory() const;

  void CreateBuiltInTables();

  static std::string FmtDateTime(const TDateTime& aDateTime);
  // Reads "yyyy-mm-dd hh:nn:ss" by character positions; each part that cannot be read takes its
  // default, and each is clamped to its range (the day to the length of its month).
  static TDateTime StrToDateTime(std::string_view aStr);
  static TDateTime Now();

  // Runs a statement with its arguments bound as parameters (never formatted into the text).
  void Exec(std::string_view aSql, std::span<const TDbValue> aArgs = {});

  TDbValue ReadValue(std::string_view aKey, std::string_view aSection = "");
  bool ForceValue(std::string_view aKey, const TDbValue& aValue, std::string_view aSection = "");
  bool DeleteValue(std::string_view aKey, std::string_view aSection = "");

  // Values (or key/value pairs) of the ";"-separated sections whose value is LIKE
  // "%<aValueFilter>%" (ASCII letters without regard to case; "%" and "_" in the filter are
  // wildcards; quotes are plain characters). Ties in the order are broken by the order of
  // writing. aRowLimit <= 0 means no limit. Empty when aSections names none or not connected.
  std::vector<std::string> ReadValueList(std::string_view aSections, std::string_view aValueFilter,
                                         TOrderBy aOrderBy, bool aOrderDesc, int aRowLimit);
  std::map<std::string, std::string> ReadKeyValueList(std::string_view aSections,
                                                      std::string_view aValueFilter,
                                                      TOrderBy aOrderBy, bool aOrderDesc,
                                                      int aRowLimit);

  bool InTransaction() const;
  // Takes the write lock at once, so a writer never deadlocks upgrading a read lock.
  void BeginImmediate();
  void Commit();
  void Rollback();

  sqlite3* Handle() const { return FDb; }

 private:
  template <typename RowFn>
  void QueryList(std::string_view aSections, std::string_view aValueFilter, TOrderBy aOrderBy,
                 bool aOrderDesc, int aRowLimit, RowFn aOnRow);

  sqlite3* FDb = nullptr;
  int FBusyAttempts = kStepAttempts;
};

}  // namespace tesselo
