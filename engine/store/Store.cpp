#include "engine/store/Store.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/store/PageScan.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

constexpr const char* kMemoryPath = ":memory:";
// Small enough to be irrelevant, large enough that a cache of keys the game never stops asking
// for cannot grow without bound.
constexpr size_t kMaxCachedKeys = 4096;

// Resets a statement when the call that used it ends. A SELECT left mid-result would hold its
// read transaction open and keep WAL checkpoints from ever finishing.
class StmtUse {
 public:
  explicit StmtUse(sqlite3_stmt* s) : stmt(s) {}
  ~StmtUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
  StmtUse(const StmtUse&) = delete;
  StmtUse& operator=(const StmtUse&) = delete;

 private:
  sqlite3_stmt* stmt;
};

void BindKey(sqlite3_stmt* stmt, const std::string& key) {
  // SQLITE_STATIC: the key outlives the statement's use, which ends before this call returns.
  sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  int n = sqlite3_column_bytes(stmt, column);
  return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// "store.db.corrupt-YYYYMMDD-HHMMSS", with "-N" added until neither it nor its siblings exist.
std::string AsideName(const std::string& file) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string base = file + ".corrupt-" + stamp;
  std::string name = base;
  for (int n = 1;; ++n) {
    if (!Exists(name) && !Exists(name + "-wal") && !Exists(name + "-shm") &&
        !Exists(name + "-journal"))
      return name;
    name = base + "-" + std::to_string(n);
  }
}

// Renames the damaged file and its journal siblings together; a WAL left beside a fresh file of
// the same name would otherwise be replayed into it. Returns the new name, or "" on failure.
std::string MoveAside(const std::string& file) {
  std::string aside = AsideName(file);
  std::error_code ec;
  fs::rename(file, aside, ec);
  if (ec) {
    Log("Store: could not move " + file + " to " + aside + " (" + ec.message() + ")");
    return "";
  }
  for (const char* suffix : {"-wal", "-shm", "-journal"}) {
    std::string from = file + suffix;
    if (!Exists(from)) continue;
    fs::rename(from, aside + suffix, ec);
    if (ec) Log("Store: could not move " + from + " aside (" + ec.message() + ")");
  }
  return aside;
}

// SQLite's messages (an integrity report above all) may run over several lines; the log takes
// one line per event.
std::string OneLine(std::string s) {
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\n' || s[i] == '\r') {
      size_t j = i;
      while (j < s.size() && (s[j] == '\n' || s[j] == '\r')) ++j;
      s.replace(i, j - i, "; ");
    }
  return s;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

struct SalvagedValue {
  bool isInt = false;
  sqlite3_int64 intValue = 0;
  std::string text;
};

// Reads rows through SQLite from a scratch copy of the damaged file: forwards in key order until
// the first unreadable page, then backwards from the other end, so one bad page in the middle
// costs only the rows on it.
void SqlScan(const std::string& scratch, std::map<std::string, SalvagedValue>& rows) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return;
  }
  for (const char* sql : {"SELECT key, value FROM entries ORDER BY key ASC",
                          "SELECT key, value FROM entries ORDER BY key DESC"}) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
      sqlite3_finalize(stmt);
      break;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) continue;
      SalvagedValue v;
      int type = sqlite3_column_type(stmt, 1);
      if (type == SQLITE_INTEGER) {
        v.isInt = true;
        v.intValue = sqlite3_column_int64(stmt, 1);
      } else if (type == SQLITE_TEXT) {
        v.text = ColumnText(stmt, 1);
      } else {
        continue;
      }
      rows.emplace(ColumnText(stmt, 0), std::move(v));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
}

}  // namespace

size_t Store::Salvage(const std::string& damaged) {
  std::string bytes, wal;
  if (!ReadWholeFile(damaged, bytes) || bytes.empty()) return 0;
  ReadWholeFile(damaged + "-wal", wal);

  // SQLite may write to a file it opens (a WAL replay, a hot journal); the set-aside file must
  // stay exactly as it was found, so SQLite reads a copy that is removed afterwards.
  std::map<std::string, SalvagedValue> rows;
  std::string scratch = path + ".salvage";
  {
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(scratch + suffix, ec);
    fs::copy_file(damaged, scratch, ec);
    if (!ec && !wal.empty()) fs::copy_file(damaged + "-wal", scratch + "-wal", ec);
    if (!ec) SqlScan(scratch, rows);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(scratch + suffix, ec);
  }
  // Whatever intact pages remain fill in the keys SQLite could not reach.
  for (auto& r : ScanStorePages(bytes, wal)) {
    if (rows.count(r.key)) continue;
    SalvagedValue v;
    v.isInt = r.isInt;
    v.intValue = r.intValue;
    v.text = std::move(r.text);
    rows.emplace(std::move(r.key), std::move(v));
  }

  size_t kept = 0;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (const auto& [key, v] : rows) {
    StmtUse use(setStmt);
    BindKey(setStmt, key);
    if (v.isInt) sqlite3_bind_int64(setStmt, 2, v.intValue);
    else sqlite3_bind_text(setStmt, 2, v.text.data(), static_cast<int>(v.text.size()), SQLITE_STATIC);
    // One row that will not go in (it breaks the table's rules) costs only itself.
    if (sqlite3_step(setStmt) == SQLITE_DONE) ++kept;
  }
  if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    Log("Store: could not save the rows kept from " + damaged + " (" + OneLine(sqlite3_errmsg(db)) +
        ")");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    kept = 0;
  }
  cache.clear();
  return kept;
}

std::unique_ptr<Store> Store::Open(const std::string& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec || !fs::is_directory(directory, ec)) {
    Log("Store: cannot use the data directory " + directory + " (" +
        (ec ? ec.message() : std::string("not a directory")) +
        "); the save lives in memory for this session");
    return OpenInMemory();
  }
  std::string file = (fs::path(directory) / "store.db").string();
  Failure failure = Failure::None;
  std::string reason;
  if (auto store = TryOpen(file, failure, reason)) return store;

  if (failure == Failure::Damaged && Exists(file)) {
    std::string aside = MoveAside(file);
    if (!aside.empty()) {
      if (auto store = TryOpen(file, failure, reason)) {
        size_t kept = store->Salvage(aside);
        Log("Store: " + file + " is unusable (" + OneLine(reason) + "); moved it to " + aside +
            " and started a fresh store with the " + std::to_string(kept) +
            (kept == 1 ? " row" : " rows") + " that could still be read from it");
        return store;
      }
      Log("Store: " + file + " is unusable; moved it to " + aside);
    }
  }
  Log("Store: cannot open a store file at " + file + " (" + OneLine(reason) +
      "); the save lives in memory for this session");
  return OpenInMemory();
}

std::unique_ptr<Store> Store::OpenInMemory() {
  Failure failure = Failure::None;
  std::string reason;
  auto store = TryOpen(kMemoryPath, failure, reason);
  // An in-memory database fails only when memory is exhausted; nothing sensible is left to do.
  if (!store) Log("Store: cannot create an in-memory store (" + reason + ")");
  return store;
}

std::unique_ptr<Store> Store::TryOpen(const std::string& file, Failure& failure,
                                      std::string& reason) {
  std::unique_ptr<Store> store(new Store());
  store->path = file;
  int rc = sqlite3_open_v2(file.c_str(), &store->db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                           nullptr);
  if (rc != SQLITE_OK) {
    reason = store->db ? sqlite3_errmsg(store->db) : sqlite3_errstr(rc);
    failure = rc == SQLITE_NOMEM ? Failure::Unavailable : Failure::Damaged;
    return nullptr;  // the destructor closes the half-open handle
  }
  if (!store->Prepare(failure, reason)) return nullptr;
  failure = Failure::None;
  return store;
}

bool Store::Prepare(Failure& failure, std::string& reason) {
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 250);
  // Until the file has passed its check, closing must not fold a WAL into it: a damaged file is
  // moved aside exactly as it was found.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  auto fail = [&](int rc) {
    reason = sqlite3_errmsg(db);
    int primary = rc & 0xff;
    failure = (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM)
                  ? Failure::Unavailable
                  : Failure::Damaged;
    return false;
  };

  // Any statement that reads the file is what first notices garbage bytes ("file is not a
  // database"), so the check doubles as the open test.
  sqlite3_stmt* check = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  if (rc != SQLITE_OK) return fail(rc);
  std::string verdict;
  while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
    if (!verdict.empty()) verdict += "; ";
    verdict += ColumnText(check, 0);
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_DONE) return fail(rc);
  if (verdict != "ok") {
    reason = "integrity check: " + OneLine(verdict).substr(0, 200);
    failure = Failure::Damaged;
    return false;
  }

  if (path != kMemoryPath) {
    sqlite3_stmt* mode = nullptr;
    std::string journal;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &mode, nullptr) == SQLITE_OK &&
        sqlite3_step(mode) == SQLITE_ROW)
      journal = ColumnText(mode, 0);
    sqlite3_finalize(mode);
    // A file system without shared memory keeps the rollback journal; slower, equally safe.
    if (journal != "wal")
      Log("Store: " + path + " stays in journal mode '" + journal + "' (WAL not available)");
    // In WAL mode NORMAL is still crash-safe for the database; a power cut may only lose the
    // last commits, which is the right trade for a save written on every coin.
    sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Deleted and replaced rows are zeroed, so a page scan of a damaged file can only ever find
    // current values, never a key the game removed or an old balance.
    sqlite3_exec(db, "PRAGMA secure_delete=ON", nullptr, nullptr, nullptr);
  }

  rc = sqlite3_exec(db,
                    "CREATE TABLE IF NOT EXISTS entries ("
                    " key TEXT PRIMARY KEY NOT NULL,"
                    " value NOT NULL CHECK (typeof(value) IN ('integer', 'text'))"
                    ") WITHOUT ROWID",
                    nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return fail(rc);

  struct {
    sqlite3_stmt** stmt;
    const char* sql;
  } statements[] = {
      {&getStmt, "SELECT value FROM entries WHERE key = ?1"},
      {&setStmt,
       "INSERT INTO entries(key, value) VALUES(?1, ?2) "
       "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
      {&deleteStmt, "DELETE FROM entries WHERE key = ?1"},
      {&allStmt, "SELECT key, value FROM entries ORDER BY key"},
  };
  for (auto& s : statements) {
    rc = sqlite3_prepare_v3(db, s.sql, -1, SQLITE_PREPARE_PERSISTENT, s.stmt, nullptr);
    if (rc != SQLITE_OK) return fail(rc);  // e.g. a table of that name with other columns
  }
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

Store::~Store() {
  for (sqlite3_stmt* s : {getStmt, setStmt, deleteStmt, allStmt}) sqlite3_finalize(s);
  if (db) sqlite3_close(db);
}

const Store::Cached& Store::Lookup(const std::string& key) {
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;

  Cached value;
  {
    StmtUse use(getStmt);
    BindKey(getStmt, key);
    int rc = sqlite3_step(getStmt);
    if (rc == SQLITE_ROW) {
      int type = sqlite3_column_type(getStmt, 0);
      if (type == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(getStmt, 0);
        if (v >= INT_MIN && v <= INT_MAX) {
          value.kind = Kind::Int;
          value.intValue = static_cast<int>(v);
        } else {
          value.kind = Kind::Other;
        }
      } else if (type == SQLITE_TEXT) {
        value.kind = Kind::Text;
        value.text = ColumnText(getStmt, 0);
      } else {
        value.kind = Kind::Other;
      }
    } else if (rc != SQLITE_DONE) {
      // Not cached: the next read tries the file again.
      Log("Store: could not read key '" + key + "' (" + sqlite3_errmsg(db) + ")");
      static const Cached kAbsent;
      return kAbsent;
    }
  }
  if (cache.size() >= kMaxCachedKeys) cache.clear();
  return cache.emplace(key, std::move(value)).first->second;
}

bool Store::Write(sqlite3_stmt* stmt, const std::string& key, const char* what) {
  // A single statement in autocommit mode is its own transaction.
  int rc = sqlite3_step(stmt);
  if (rc == SQLITE_DONE) return true;
  Log(std::string("Store: could not ") + what + " key '" + key + "' (" + sqlite3_errmsg(db) + ")");
  // What the file now holds for this key is unknown; the next read asks it.
  cache.erase(key);
  return false;
}

int Store::GetInt(const std::string& key, int def) {
  const Cached& c = Lookup(key);
  return c.kind == Kind::Int ? c.intValue : def;
}

std::string Store::GetString(const std::string& key, const std::string& def) {
  const Cached& c = Lookup(key);
  return c.kind == Kind::Text ? c.text : def;
}

bool Store::HasKey(const std::string& key) { return Lookup(key).kind != Kind::Absent; }

void Store::SetInt(const std::string& key, int value) {
  bool ok;
  {
    StmtUse use(setStmt);
    BindKey(setStmt, key);
    sqlite3_bind_int(setStmt, 2, value);
    ok = Write(setStmt, key, "save");
  }
  if (!ok) return;
  if (cache.size() >= kMaxCachedKeys) cache.clear();
  Cached& c = cache[key];
  c.kind = Kind::Int;
  c.intValue = value;
  c.text.clear();
}

void Store::SetString(const std::string& key, const std::string& value) {
  bool ok;
  {
    StmtUse use(setStmt);
    BindKey(setStmt, key);
    sqlite3_bind_text(setStmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
    ok = Write(setStmt, key, "save");
  }
  if (!ok) return;
  if (cache.size() >= kMaxCachedKeys) cache.clear();
  Cached& c = cache[key];
  c.kind = Kind::Text;
  c.intValue = 0;
  c.text = value;
}

void Store::DeleteKey(const std::string& key) {
  bool ok;
  {
    StmtUse use(deleteStmt);
    BindKey(deleteStmt, key);
    ok = Write(deleteStmt, key, "delete");
  }
  if (!ok) return;
  if (cache.size() >= kMaxCachedKeys) cache.clear();
  cache[key] = Cached{};
}

std::vector<Store::Entry> Store::All() {
  std::vector<Entry> entries;
  StmtUse use(allStmt);
  int rc;
  while ((rc = sqlite3_step(allStmt)) == SQLITE_ROW) {
    Entry e;
    e.key = ColumnText(allStmt, 0);
    if (sqlite3_column_type(allStmt, 1) == SQLITE_INTEGER) {
      sqlite3_int64 v = sqlite3_column_int64(allStmt, 1);
      e.isInt = v >= INT_MIN && v <= INT_MAX;
      e.intValue = e.isInt ? static_cast<int>(v) : 0;
      if (!e.isInt) e.text = ColumnText(allStmt, 1);
    } else {
      e.text = ColumnText(allStmt, 1);
    }
    entries.push_back(std::move(e));
  }
  if (rc != SQLITE_DONE) Log(std::string("Store: could not list entries (") + sqlite3_errmsg(db) + ")");
  return entries;
}

}  // namespace engine
