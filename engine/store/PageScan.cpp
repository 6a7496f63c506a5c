#include "engine/store/PageScan.h"

#include <map>
#include <set>

namespace engine {
namespace {

uint32_t Be32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// SQLite's variable-length integer; false when it runs past `end`.
bool Varint(const uint8_t*& p, const uint8_t* end, uint64_t& out) {
  out = 0;
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    uint8_t b = *p++;
    if (i == 8) {
      out = (out << 8) | b;
      return true;
    }
    out = (out << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return true;
}

bool IsPowerOfTwoPageSize(uint32_t n) { return n >= 512 && n <= 65536 && (n & (n - 1)) == 0; }

// The page size the header names, or the common one when the header itself is gone.
uint32_t PageSizeOf(const std::string& file) {
  if (file.size() >= 100 && file.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0) {
    uint32_t n = Be16(reinterpret_cast<const uint8_t*>(file.data()) + 16);
    if (n == 1) n = 65536;
    if (IsPowerOfTwoPageSize(n)) return n;
  }
  return 4096;
}

// One cell of an index leaf page: payload size, then a record of exactly (text key, integer or
// text value) held wholly on the page. Anything else is skipped.
bool ReadCell(const uint8_t* cell, const uint8_t* pageEnd, uint32_t usable, ScannedRow& row) {
  const uint8_t* p = cell;
  uint64_t payload = 0;
  if (!Varint(p, pageEnd, payload)) return false;
  // Larger payloads spill onto overflow pages, which a scan cannot trust to belong here.
  uint64_t maxLocal = (uint64_t(usable) - 12) * 64 / 255 - 23;
  if (payload > maxLocal || payload > uint64_t(pageEnd - p)) return false;
  const uint8_t* rec = p;
  const uint8_t* recEnd = p + payload;
  uint64_t headerSize = 0, keyType = 0, valueType = 0;
  const uint8_t* h = rec;
  if (!Varint(h, recEnd, headerSize) || headerSize > payload) return false;
  const uint8_t* headerEnd = rec + headerSize;
  if (!Varint(h, headerEnd, keyType) || !Varint(h, headerEnd, valueType) || h != headerEnd)
    return false;
  if (keyType < 13 || keyType % 2 == 0) return false;
  uint64_t keyLen = (keyType - 13) / 2;
  const uint8_t* body = headerEnd;
  if (keyLen > uint64_t(recEnd - body)) return false;
  row.key.assign(reinterpret_cast<const char*>(body), keyLen);
  body += keyLen;
  uint64_t left = uint64_t(recEnd - body);
  static const int kIntBytes[] = {0, 1, 2, 3, 4, 6, 8};
  if (valueType >= 1 && valueType <= 6) {
    int n = kIntBytes[valueType];
    if (left != uint64_t(n)) return false;
    int64_t v = static_cast<int8_t>(body[0]);  // sign from the first byte
    for (int i = 1; i < n; ++i) v = static_cast<int64_t>(static_cast<uint64_t>(v) << 8 | body[i]);
    row.isInt = true;
    row.intValue = v;
  } else if (valueType == 8 || valueType == 9) {
    if (left != 0) return false;
    row.isInt = true;
    row.intValue = valueType == 9 ? 1 : 0;
  } else if (valueType >= 13 && valueType % 2 == 1) {
    if (left != (valueType - 13) / 2) return false;
    row.isInt = false;
    row.text.assign(reinterpret_cast<const char*>(body), left);
  } else {
    return false;
  }
  return true;
}

void ScanPage(const uint8_t* page, uint32_t pageSize, uint32_t usable, bool first,
              std::vector<ScannedRow>& out, std::set<std::string>& seen) {
  const uint8_t* hdr = page + (first ? 100 : 0);
  if (hdr[0] != 0x0a) return;  // index leaf: the only kind that holds this table's rows
  uint16_t cells = Be16(hdr + 3);
  const uint8_t* pointers = hdr + 8;
  const uint8_t* pageEnd = page + usable;
  if (pointers + 2u * cells > pageEnd) return;
  for (uint16_t i = 0; i < cells; ++i) {
    uint16_t offset = Be16(pointers + 2 * i);
    if (offset < (pointers - page) + 2u * cells || offset >= usable) continue;
    ScannedRow row;
    if (!ReadCell(page + offset, pageEnd, usable, row)) continue;
    if (seen.insert(row.key).second) out.push_back(std::move(row));
  }
  (void)pageSize;
}

}  // namespace

std::vector<ScannedRow> ScanStorePages(const std::string& file, const std::string& wal) {
  uint32_t pageSize = PageSizeOf(file);
  uint32_t reserved = 0;
  if (file.size() >= 100 && file.compare(0, 16, std::string("SQLite format 3\0", 16)) == 0)
    reserved = static_cast<uint8_t>(file[20]);
  // Page number -> its newest bytes; the WAL's committed frames win over the main file.
  struct Page {
    const uint8_t* bytes;
    bool fromWal;
  };
  std::map<uint32_t, Page> pages;
  const auto* f = reinterpret_cast<const uint8_t*>(file.data());
  for (size_t off = 0; off + pageSize <= file.size(); off += pageSize)
    pages[static_cast<uint32_t>(off / pageSize) + 1] = {f + off, false};

  const auto* w = reinterpret_cast<const uint8_t*>(wal.data());
  if (wal.size() >= 32) {
    uint32_t magic = Be32(w);
    uint32_t walPage = Be32(w + 8);
    if ((magic == 0x377f0682 || magic == 0x377f0683) && walPage == pageSize) {
      uint32_t salt1 = Be32(w + 16), salt2 = Be32(w + 20);
      std::map<uint32_t, const uint8_t*> pending, committed;
      for (size_t off = 32; off + 24 + pageSize <= wal.size(); off += 24 + pageSize) {
        const uint8_t* frame = w + off;
        if (Be32(frame + 8) != salt1 || Be32(frame + 12) != salt2) break;  // an older session
        uint32_t number = Be32(frame);
        if (number == 0) break;
        pending[number] = frame + 24;
        if (Be32(frame + 4) != 0) {  // commit frame: everything up to here is a transaction
          for (auto& [n, p] : pending) committed[n] = p;
          pending.clear();
        }
      }
      for (auto& [n, p] : committed) pages[n] = {p, true};
    }
  }

  if (reserved >= pageSize - 480) reserved = 0;
  uint32_t usable = pageSize - reserved;
  std::vector<ScannedRow> rows;
  std::set<std::string> seen;
  // WAL pages first: they are the newer copies of the rows that also sit on stale pages.
  for (bool wantWal : {true, false})
    for (auto& [n, page] : pages)
      if (page.fromWal == wantWal) ScanPage(page.bytes, pageSize, usable, n == 1, rows, seen);
  return rows;
}

}  // namespace engine
