// Reads key/value rows straight from the pages of a damaged store file (and its WAL), without
// SQLite: whatever leaf pages are still whole give their rows, however broken the rest of the
// file is. Used only to rescue a save that SQLite itself can no longer read through; the bytes
// are untrusted, so every length and offset is checked against the page it claims to be in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct ScannedRow {
  std::string key;
  bool isInt = false;
  int64_t intValue = 0;
  std::string text;
};

// Rows of every intact index leaf page (the table keeps one row per key in such pages). Pages
// of committed WAL frames replace the main file's page of the same number, as a checkpoint
// would. A key found on more than one page keeps its first (newest) reading.
std::vector<ScannedRow> ScanStorePages(const std::string& file, const std::string& wal);

}  // namespace engine
