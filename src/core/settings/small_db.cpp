/*
 * Wraps one SQLite connection to a key/value table of sections, keys and values with a write time.
 * A private TStatement prepares, binds and steps each query, retrying busy answers with a growing
 * pause. Reads, writes and lists all go through it. Sections and keys are lower-cased on every
 * path, and all caller values are bound as parameters. Date helpers write and read the fixed
 * "yyyy-mm-dd hh:nn:ss" form kept in UpdatedTime.
 */
#include "core/settings/small_db.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "core/common/string_utils.h"

namespace tesselo {
namespace {

// The unique index on (Section, Key) makes "replace into" in ForceValue delete the old row and
// insert a new one, so a rewritten value gets a new rowid.
constexpr std::string_view kSchemaScript =
    "CREATE TABLE if not exists [KeyValueTable] ([Section] TEXT NOT NULL,[Key] TEXT NOT "
    "NULL,[Value] TEXT NOT "
    "NULL,[UpdatedTime] TEXT NOT NULL);CREATE UNIQUE INDEX  if not exists [KeyValueTable_uidx] ON "
    "[KeyValueTable] "
    "([Section], [Key]);";

// Several connections share the file (other windows, worker threads): on top of the busy
// timeout a step that still finds the file busy is tried again a few times. SQLite answers "busy"
// at once, without waiting, where waiting could deadlock (a reader that wants to write while
// another connection is committing), so the pause grows and the statement lets go of its locks
// in between; under load a commit with its disk flush can take far longer than a fixed 10 ms.
constexpr auto kStepRetryPause = std::chrono::milliseconds(10);
// The pause doubles on each retry, 10, 20, 40, 80, 160, 320, 640 ms, and then stays at 640.
constexpr auto kStepRetryPauseMax = std::chrono::milliseconds(640);

std::string SectionName(std::string_view aSection) {
  // "Recent" and "RECENT" map to the same stored section "recent".
  return aSection.empty() ? std::string("default") : AsciiLower(aSection);
}

[[noreturn]] void ThrowSqlite(sqlite3* aDb, int aCode) {
  // The connection's message is more specific than the generic text for the code, so it is used
  // whenever there is a connection.
  throw EDatabaseError(aDb != nullptr ? sqlite3_errmsg(aDb) : sqlite3_errstr(aCode), aCode);
}

class TStatement {
 public:
  TStatement(const TSmallDb& aDb, std::string_view aSql)
      : FDb(aDb.Handle()), FAttempts(aDb.BusyAttempts()) {
    // Preparing reads the schema, which another connection's write lock can hold up just like
    // a step: it is retried the same way.
    auto pause = kStepRetryPause;
    // With the default 8 attempts a busy prepare is tried 8 times with 7 sleeps, 1270 ms of pauses
    // in all. With 1 attempt, as the writer sets, the first busy answer throws.
    for (int attempt = 1;; ++attempt) {
      const int rc =
          sqlite3_prepare_v2(FDb, aSql.data(), static_cast<int>(aSql.size()), &FStmt, nullptr);
      if (rc == SQLITE_OK) {
        break;
      }
      // Errors other than busy or locked throw on the first try.
      if (!IsBusyError(rc) || attempt >= FAttempts) {
        ThrowSqlite(FDb, rc);
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, kStepRetryPauseMax);
    }
  }
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;

  void Bind(int aIndex, const TDbValue& aValue) {
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&aValue)) {
      // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string such as SectionName's
      // result may be destroyed right after Bind.
      rc = sqlite3_bind_text(FStmt, aIndex, text->data(), static_cast<int>(text->size()),
                             SQLITE_TRANSIENT);
    } else if (const auto* i32 = std::get_if<std::int32_t>(&aValue)) {
      rc = sqlite3_bind_int(FStmt, aIndex, *i32);
    } else if (const auto* i64 = std::get_if<std::int64_t>(&aValue)) {
      rc = sqlite3_bind_int64(FStmt, aIndex, *i64);
    } else {
      // Double is the only alternative left at this point.
      rc = sqlite3_bind_double(FStmt, aIndex, std::get<double>(aValue));
    }
    if (rc != SQLITE_OK) {
      ThrowSqlite(FDb, rc);
    }
  }

  // True while a row is ready.
  bool Step() {
    auto pause = kStepRetryPause;
    for (int attempt = 1;; ++attempt) {
      const int rc = sqlite3_step(FStmt);
      if (rc == SQLITE_ROW) {
        FReturnedRow = true;
        return true;
      }
      if (rc == SQLITE_DONE) {
        return false;
      }
      // When the attempts are used up, the busy error is thrown to the caller.
      if (!IsBusyError(rc) || attempt >= FAttempts) {
        ThrowSqlite(FDb, rc);
      }
      // Before its first row a statement can start over; resetting releases the locks it holds,
      // so the connection that is committing can finish.
      if (!FReturnedRow) {
        // After a row has been returned, a reset would restart the query and deliver rows again,
        // so the statement is only retried in place.
        sqlite3_reset(FStmt);
      }
      std::this_thread::sleep_for(pause);
      pause = std::min(pause * 2, kStepRetryPauseMax);
    }
  }

  std::string Text(int aColumn) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(FStmt, aColumn));
    // A NULL column yields a null pointer and becomes an empty string; the byte count keeps
    // embedded zero bytes.
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(FStmt, aColumn)));
  }
  TDbValue Value(int aColumn) const {
    switch (sqlite3_column_type(FStmt, aColumn)) {
      case SQLITE_INTEGER:
        // Integers are read with sqlite3_column_int into the int32 alternative, so reading never
        // yields int64.
        return static_cast<std::int32_t>(sqlite3_column_int(FStmt, aColumn));
      case SQLITE_FLOAT:
        return sqlite3_column_double(FStmt, aColumn);
      default:
        // NULL, text and blob columns all come back as the string alternative.
        return Text(aColumn);
    }
  }

 private:
  sqlite3* FDb;
  int FAttempts;
  sqlite3_stmt* FStmt = nullptr;
  bool FReturnedRow = false;
};

// Parses the digits at 1-based character positions [aFrom, aFrom + aLen) of aStr.
int PartOf(std::string_view aStr, std::size_t aFrom, std::size_t aLen, int aDefault) {
  // A part starting past the end takes the default. substr cuts a part short at the end: for
  // "2024-05-0" the day reads "0" and is then clamped up to 1.
  if (aStr.size() < aFrom) {
    return aDefault;
  }
  const std::string_view part = aStr.substr(aFrom - 1, aLen);
  int value = 0;
  const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
  // The whole part must parse, so "5a" or an empty part gives aDefault.
  return ec == std::errc() && end == part.data() + part.size() && !part.empty() ? value : aDefault;
}

int DaysInMonth(int aYear, int aMonth) {
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian rule: 2000 is a leap year, 1900 is not.
  const bool leap = (aYear % 4 == 0 && aYear % 100 != 0) || aYear % 400 == 0;
  return aMonth == 2 && leap ? 29 : kDays[aMonth - 1];
}

// Column names come only from these literals; None returns null so QueryList adds no order clause.
const char* OrderColumn(TOrderBy aOrderBy) {
  switch (aOrderBy) {
    case TOrderBy::Section:
      return "Section";
    case TOrderBy::Key:
      return "Key";
    case TOrderBy::Value:
      return "Value";
    case TOrderBy::UpdatedTime:
      return "UpdatedTime";
    case TOrderBy::None:
      break;
  }
  return nullptr;
}

}  // namespace

bool IsBusyError(int aCode) {
  // Extended result codes keep the primary code in their low 8 bits, so their busy and locked
  // variants count too.
  return (aCode & 0xFF) == SQLITE_BUSY || (aCode & 0xFF) == SQLITE_LOCKED;
}

TSmallDb::~TSmallDb() {
  Close();
}

void TSmallDb::Open(const std::string& aFileName) {
  // Open closes any earlier connection first, so the same object can be reopened on another file.
  Close();
  sqlite3* db = nullptr;
  const int rc =
      sqlite3_open_v2(aFileName.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // sqlite3_open_v2 may hand back a handle even on failure. Its message is read before the
    // handle is closed.
    const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    throw EDatabaseError(message, rc);
  }
  FDb = db;
}

void TSmallDb::Close() {
  if (FDb != nullptr) {
    // sqlite3_close_v2 defers the close while statements are unfinalized; the handle is cleared
    // either way.
    sqlite3_close_v2(FDb);
    FDb = nullptr;
  }
}

bool TSmallDb::IsReadOnly() const {
  // sqlite3_db_readonly returns 1 for read-only, 0 for read-write and -1 when there is no such
  // database, so only 1 counts.
  return FDb != nullptr && sqlite3_db_readonly(FDb, "main") == 1;
}

bool TSmallDb::IsInMemory() const {
  const char* file = FDb != nullptr ? sqlite3_db_filename(FDb, "main") : nullptr;
  // SQLite reports an empty or null file name for an in-memory or temporary database.
  return FDb != nullptr && (file == nullptr || *file == '\0');
}

void TSmallDb::SetBusyTimeout(int aMilliseconds) {
  if (FDb != nullptr) {
    sqlite3_busy_timeout(FDb, aMilliseconds);
  }
}

void TSmallDb::CreateBuiltInTables() {
  // The script holds two statements; run them one after the other with the same retry as any step.
  std::string_view rest = kSchemaScript;
  while (!rest.empty()) {
    // Each piece runs through its own ';', so the script splits into the CREATE TABLE and then the
    // CREATE INDEX. A trailing piece with no ';' is taken whole.
    const std::size_t end = rest.find(';');
    const std::string_view sql =
        rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    Exec(sql);
    rest.remove_prefix(sql.size());
  }
}

std::string TSmallDb::FmtDateTime(const TDateTime& aDateTime) {
  char buffer[32];
  // Fixed-width, zero-padded fields put each part at the positions StrToDateTime reads, and they
  // make text order match time order.
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", aDateTime.Year,
                aDateTime.Month, aDateTime.Day, aDateTime.Hour, aDateTime.Minute, aDateTime.Second);
  return buffer;
}

TDateTime TSmallDb::StrToDateTime(std::string_view aStr) {
  TDateTime result;
  // A missing year becomes 9999; month and day default to 1, time parts to 0.
  result.Year = std::clamp(PartOf(aStr, 1, 4, 9999), 1, 9999);
  result.Month = std::clamp(PartOf(aStr, 6, 2, 1), 1, 12);
  result.Day = std::clamp(PartOf(aStr, 9, 2, 1), 1, DaysInMonth(result.Year, result.Month));
  result.Hour = std::clamp(PartOf(aStr, 12, 2, 0), 0, 23);
  result.Minute = std::clamp(PartOf(aStr, 15, 2, 0), 0, 59);
  result.Second = std::clamp(PartOf(aStr, 18, 2, 0), 0, 59);
  return result;
}

TDateTime TSmallDb::Now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_sec can be 60 at a leap second, so it is capped to stay within StrToDateTime's 0 to 59.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
}

void TSmallDb::Exec(std::string_view aSql, std::span<const TDbValue> aArgs) {
  if (FDb == nullptr) {
    // A misuse error like this one carries code 0.
    throw EDatabaseError("Open database first!");
  }
  TStatement stmt(*this, aSql);
  for (std::size_t i = 0; i < aArgs.size(); ++i) {
    stmt.Bind(static_cast<int>(i + 1), aArgs[i]);
  }
  // Rows are stepped through and discarded until the statement is done.
  while (stmt.Step()) {
  }
}

TDbValue TSmallDb::ReadValue(std::string_view aKey, std::string_view aSection) {
  if (aKey.empty() || FDb == nullptr) {
    // An empty key or no connection returns an empty string, the same as a missing row.
    return std::string();
  }
  TStatement stmt(*this, "select Value from KeyValueTable where Section=? and Key=?");
  stmt.Bind(1, SectionName(aSection));
  stmt.Bind(2, AsciiLower(aKey));
  return stmt.Step() ? stmt.Value(0) : TDbValue(std::string());
}

bool TSmallDb::ForceValue(std::string_view aKey, const TDbValue& aValue,
                          std::string_view aSection) {
  if (aKey.empty() || FDb == nullptr) {
    return false;
  }
  TStatement stmt(
      *this, "replace into KeyValueTable (Section, Key, Value, UpdatedTime) values (?, ?, ?, ?)");
  stmt.Bind(1, SectionName(aSection));
  stmt.Bind(2, AsciiLower(aKey));
  stmt.Bind(3, aValue);
  // UpdatedTime is local time to the whole second, so several writes in one second share a stamp.
  stmt.Bind(4, FmtDateTime(Now()));
  stmt.Step();
  // sqlite3_changes counts the rows changed by this statement, 1 for a successful replace.
  return sqlite3_changes(FDb) > 0;
}

bool TSmallDb::DeleteValue(std::string_view aKey, std::string_view aSection) {
  if (aKey.empty() || FDb == nullptr) {
    return false;
  }
  TStatement stmt(*this, "delete from KeyValueTable where Section=? and Key=?");
  stmt.Bind(1, SectionName(aSection));
  stmt.Bind(2, AsciiLower(aKey));
  stmt.Step();
  // True even when no row matched.
  return true;
}

template <typename RowFn>
void TSmallDb::QueryList(std::string_view aSections, std::string_view aValueFilter,
                         TOrderBy aOrderBy, bool aOrderDesc, int aRowLimit, RowFn aOnRow) {
  std::vector<TDbValue> args;
  const std::string sections = AsciiLower(aSections);
  // "a;;b;" yields "a" and "b", with empty pieces skipped. For "a;b" the second pass finds no ';',
  // and min caps end at the length, so "b" is still taken.
  for (std::size_t start = 0; start <= sections.size();) {
    const std::size_t end = std::min(sections.find(';', start), sections.size());
    if (end > start) {
      args.emplace_back(sections.substr(start, end - start));
    }
    start = end + 1;
  }
  if (args.empty() || FDb == nullptr) {
    return;
  }
  std::string sql = "select Key, Value from KeyValueTable where  (Section in (";
  for (std::size_t i = 0; i < args.size(); ++i) {
    // One placeholder per section, each bound later in the same order as args.
    sql += i == 0 ? "?" : ",?";
  }
  sql += ")) ";
  if (!aValueFilter.empty()) {
    sql += " and (Value like ?)";
    // The pattern becomes "%filter%"; SQLite's LIKE ignores ASCII case by default.
    std::string pattern(1, '%');
    pattern.append(aValueFilter);
    pattern.push_back('%');
    args.emplace_back(std::move(pattern));
  }
  if (const char* column = OrderColumn(aOrderBy)) {
    // Time stamps have whole seconds; the row id keeps writes of the same second in order.
    const char* direction = aOrderDesc ? " desc" : "";
    // For UpdatedTime descending this reads "order by UpdatedTime desc, rowid desc", so the latest
    // write in a second comes first.
    sql.append(" order by ").append(column).append(direction).append(", rowid").append(direction);
  }
  if (aRowLimit > 0) {
    sql += " limit ?";
    // The limit is bound as the last argument, after the sections and any pattern, matching the
    // placeholder order.
    args.emplace_back(static_cast<std::int32_t>(aRowLimit));
  }
  TStatement stmt(*this, sql);
  for (std::size_t i = 0; i < args.size(); ++i) {
    stmt.Bind(static_cast<int>(i + 1), args[i]);
  }
  while (stmt.Step()) {
    // Both columns are read as text whatever their storage class.
    aOnRow(stmt.Text(0), stmt.Text(1));
  }
}

std::vector<std::string> TSmallDb::ReadValueList(std::string_view aSections,
                                                 std::string_view aValueFilter, TOrderBy aOrderBy,
                                                 bool aOrderDesc, int aRowLimit) {
  std::vector<std::string> values;
  QueryList(aSections, aValueFilter, aOrderBy, aOrderDesc, aRowLimit,
            [&values](std::string, std::string aValue) { values.push_back(std::move(aValue)); });
  return values;
}

std::map<std::string, std::string> TSmallDb::ReadKeyValueList(std::string_view aSections,
                                                              std::string_view aValueFilter,
                                                              TOrderBy aOrderBy, bool aOrderDesc,
                                                              int aRowLimit) {
  std::map<std::string, std::string> pairs;
  QueryList(aSections, aValueFilter, aOrderBy, aOrderDesc, aRowLimit,
            [&pairs](std::string aKey, std::string aValue) {
              // The map is sorted by key, so the SQL order is lost. The same key in two sections
              // keeps the row that came later.
              pairs[std::move(aKey)] = std::move(aValue);
            });
  return pairs;
}

bool TSmallDb::InTransaction() const {
  // Autocommit is off only while an explicit transaction is open.
  return FDb != nullptr && sqlite3_get_autocommit(FDb) == 0;
}

void TSmallDb::BeginImmediate() {
  Exec("begin immediate transaction");
}

void TSmallDb::Commit() {
  Exec("commit transaction");
}

void TSmallDb::Rollback() {
  Exec("rollback transaction");
}

}  // namespace tesselo
