// The persistent key/value save store: one SQLite file in WAL mode holding one row per key, each
// value either a 32-bit signed integer or a string. Every write commits on its own, so a crash
// loses at most the write in flight. A file that cannot be opened or fails its integrity check is
// renamed aside (never deleted) and a fresh store starts. Main thread only.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Store {
 public:
  struct Entry {
    std::string key;
    bool isInt = false;
    int intValue = 0;
    std::string text;
  };

  // Opens (creating if needed) `directory`/store.db. A damaged file is moved aside and replaced;
  // every row that can still be read from it is copied into the fresh store first (one log line
  // says how many). When no file can be created at all the store lives in memory (both logged).
  // Either returns null only when SQLite cannot get memory at all.
  static std::unique_ptr<Store> Open(const std::string& directory);
  static std::unique_ptr<Store> OpenInMemory();

  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // A key holds one kind at a time. Reading it as the other kind gives the caller's default
  // (GetInt of a string key returns `def`, GetString of an integer key returns `def`), exactly as
  // for an absent key; HasKey is true for either kind.
  int GetInt(const std::string& key, int def = 0);
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& def = "");
  void SetString(const std::string& key, const std::string& value);
  bool HasKey(const std::string& key);
  void DeleteKey(const std::string& key);

  // Every entry, sorted by key (for dumps and debugging).
  std::vector<Entry> All();

  // The database file, or ":memory:" for an in-memory store.
  const std::string& Path() const { return path; }
  bool InMemory() const { return path == ":memory:"; }

 private:
  // What the read cache knows about a key; absent keys are cached too. `Other` is a row this
  // code did not write (an integer beyond 32 bits, a real, a blob): present, but neither kind.
  enum class Kind { Absent, Int, Text, Other };
  struct Cached {
    Kind kind = Kind::Absent;
    int intValue = 0;
    std::string text;
  };
  // Why a file could not be used: a damaged file is moved aside, a busy or out-of-memory one is
  // left alone because nothing is wrong with its contents.
  enum class Failure { None, Damaged, Unavailable };

  Store() = default;
  // Opens the file at `file` and prepares it; returns an empty pointer and the reason on failure.
  static std::unique_ptr<Store> TryOpen(const std::string& file, Failure& failure,
                                        std::string& reason);
  bool Prepare(Failure& failure, std::string& reason);
  const Cached& Lookup(const std::string& key);
  bool Write(sqlite3_stmt* stmt, const std::string& key, const char* what);
  // Copies what can be read from the set-aside file `damaged` into this (fresh) store; returns
  // the number of rows kept.
  size_t Salvage(const std::string& damaged);

  std::string path;
  sqlite3* db = nullptr;
  sqlite3_stmt* getStmt = nullptr;
  sqlite3_stmt* setStmt = nullptr;
  sqlite3_stmt* deleteStmt = nullptr;
  sqlite3_stmt* allStmt = nullptr;
  // Reads dominate (the game reads flags every frame in places); this process is the only writer,
  // so the cache stays coherent by being updated after each successful write.
  std::unordered_map<std::string, Cached> cache;
};

}  // namespace engine
