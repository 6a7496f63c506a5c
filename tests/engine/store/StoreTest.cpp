/*
 * Checks a key-value store both through its own calls and through the files it leaves on disk.
 * Tests that need files work in a fresh temporary directory, and several run the same checks on
 * the store that wrote and on a reopened one. The damage tests put broken bytes where the store
 * expects its database, open it, and compare the rows that came back, the file moved aside and the
 * log. Block ends and reset() calls matter here, since they close one store before the next opens
 * the same file.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream closes when the function returns, so a store opened next sees all the bytes.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Lists the databases set aside, without their -wal and -shm companions, so the size of the result
// is the number of times a file was moved away.
std::vector<fs::path> AsideFiles(const fs::path& dir) {
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (name.rfind("store.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      found.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting makes the indexes repeatable.
  std::sort(found.begin(), found.end());
  return found;
}

// Both texts must be on the same line; two lines holding one each do not count.
bool LogHasLineWith(const std::string& a, const std::string& b) {
  for (const auto& line : LogLines())
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  return false;
}

class StoreDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(::testing::TempDir()) / "lr-store-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer it is given, so the real path is known only after
    // this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    file = dir / "store.db";
    // The log outlives a single test, so lines from an earlier one would otherwise be counted
    // here.
    ClearLog();
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  fs::path file;
};

TEST(Store, AbsentKeysReadAsTheCallersDefault) {
  auto store = Store::OpenInMemory();
  ASSERT_TRUE(store);
  // These reads come before the HasKey and All checks, which thereby also show that asking with a
  // default stores nothing.
  EXPECT_EQ(store->GetInt("Coins"), 0);
  EXPECT_EQ(store->GetInt("Coins", 250), 250);
  EXPECT_EQ(store->GetString("IsFrom"), "");
  EXPECT_EQ(store->GetString("IsFrom", "Menu"), "Menu");
  EXPECT_FALSE(store->HasKey("Coins"));
  EXPECT_TRUE(store->All().empty());
  EXPECT_TRUE(store->InMemory());
}

// Each check runs on the store that did the writes (answered by its read cache) and again on
// a reopened store (answered by SQLite), so the cache cannot hide what the file holds.
template <class Write, class Check>
void WriteThenCheckTwice(const fs::path& dir, Write write, Check check) {
  {
    auto store = Store::Open(dir.string());
    // A store that fell back to memory could pass the first check without writing a file. The
    // assertion leaves only this helper, not the calling test.
    ASSERT_FALSE(store->InMemory());
    write(*store);
    SCOPED_TRACE("same store");
    check(*store);
  }
  auto reopened = Store::Open(dir.string());
  SCOPED_TRACE("reopened");
  check(*reopened);
}

const int kInts[] = {0, 1, -1, 12345, INT_MAX, INT_MIN};
// The explicit length 3 keeps the embedded zero byte; without it the string would end at "a". The
// last text is longer than a 4096-byte page.
const std::string kTexts[] = {"", "On", "12/31/2030 23:59:59", "Grüße, 駅", std::string("a\0b", 3),
                              std::string(10000, 'x')};

TEST_F(StoreDirTest, IntegersAndStringsRoundTrip) {
  WriteThenCheckTwice(
      dir,
      [](Store& s) {
        for (int v : kInts) s.SetInt("int" + std::to_string(v), v);
        for (size_t i = 0; i < std::size(kTexts); ++i) s.SetString("text" + std::to_string(i), kTexts[i]);
      },
      [](Store& s) {
        // The defaults 99 and "default" are not among the stored values, so a lost row cannot pass
        // for a stored 0 or empty string.
        for (int v : kInts) EXPECT_EQ(s.GetInt("int" + std::to_string(v), 99), v);
        for (size_t i = 0; i < std::size(kTexts); ++i)
          EXPECT_EQ(s.GetString("text" + std::to_string(i), "default"), kTexts[i]);
        EXPECT_EQ(s.All().size(), std::size(kInts) + std::size(kTexts));
      });
}

TEST_F(StoreDirTest, ReadingTheOtherKindGivesTheDefault) {
  WriteThenCheckTwice(
      dir,
      [](Store& s) {
        s.SetString("Music", "12");
        s.SetInt("Level", 4);
      },
      [](Store& s) {
        // The text "12" must not be parsed into the number 12: a key of the other kind counts as
        // present, yet reads as the default.
        EXPECT_EQ(s.GetInt("Music", -5), -5);
        EXPECT_EQ(s.GetString("Level", "none"), "none");
        EXPECT_TRUE(s.HasKey("Music"));
        EXPECT_TRUE(s.HasKey("Level"));
      });
}

TEST_F(StoreDirTest, OverwriteKeepsOneRowPerKeyAndMayChangeKind) {
  WriteThenCheckTwice(
      dir,
      [](Store& s) {
        s.SetInt("k", 1);
        s.SetInt("k", 2);
        // Reading between the writes checks that the cache follows each overwrite, including the
        // change from number to text and back.
        EXPECT_EQ(s.GetInt("k"), 2);
        s.SetString("k", "two");
        EXPECT_EQ(s.GetString("k"), "two");
        EXPECT_EQ(s.GetInt("k", -1), -1);
        s.SetInt("k", 3);
        s.SetString("t", "first");
        s.SetString("t", "second");
      },
      [](Store& s) {
        EXPECT_EQ(s.GetInt("k"), 3);
        EXPECT_EQ(s.GetString("k", "gone"), "gone");
        EXPECT_EQ(s.GetString("t"), "second");
        auto all = s.All();
        // All() lists entries in key order, so "k" comes before "t". The size is asserted first
        // because the lines below index into the list.
        ASSERT_EQ(all.size(), 2u);
        EXPECT_EQ(all[0].key, "k");
        EXPECT_TRUE(all[0].isInt);
        EXPECT_EQ(all[0].intValue, 3);
        EXPECT_FALSE(all[1].isInt);
        EXPECT_EQ(all[1].text, "second");
      });
}

TEST_F(StoreDirTest, DeleteKeyMakesItAbsent) {
  WriteThenCheckTwice(
      dir,
      [](Store& s) {
        s.SetInt("a", 5);
        s.SetString("b", "x");
        EXPECT_TRUE(s.HasKey("a"));
        s.DeleteKey("a");
        s.DeleteKey("never-there");
      },
      [](Store& s) {
        EXPECT_FALSE(s.HasKey("a"));
        EXPECT_EQ(s.GetInt("a", 7), 7);
        EXPECT_EQ(s.GetString("b"), "x");
        EXPECT_EQ(s.All().size(), 1u);
      });
}

TEST_F(StoreDirTest, KeysWithSqlMetacharactersAreStoredLiterally) {
  const std::vector<std::string> keys = {
      "plain",       "it's",       "'; DROP TABLE entries; --", "\"quoted\"", "%",
      "_",           "a%",         "key with spaces",           "x' OR '1'='1",
      "back\\slash", "semi;colon", "",
  };
  WriteThenCheckTwice(
      dir,
      [&](Store& s) {
        // Each key gets its own number, 100 for "plain", 101 for "it's" and so on, so a query that
        // reaches the wrong row shows up as a wrong value.
        for (size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i], static_cast<int>(i) + 100);
      },
      [&](Store& s) {
        // A LIKE or string-built query would let "%", "_" or the quote tricks reach other rows.
        for (size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(s.GetInt(keys[i]), int(i) + 100) << keys[i];
        // As a LIKE pattern "plai_" would match "plain"; "x" would be found if the key starting
        // with x' had been cut at its quote.
        EXPECT_FALSE(s.HasKey("plai_"));
        EXPECT_FALSE(s.HasKey("x"));
        std::vector<std::string> listed;
        for (const auto& e : s.All()) listed.push_back(e.key);
        std::vector<std::string> expected = keys;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(listed, expected);
      });
}

TEST_F(StoreDirTest, ValuesPersistAcrossReopenInWalMode) {
  {
    auto store = Store::Open(dir.string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Path(), file.string());
    EXPECT_FALSE(store->InMemory());
    store->SetInt("Coins", 1500);
    store->SetString("Sound", "Off");
    store->SetInt("Temp", 1);
    store->DeleteKey("Temp");
  }
  auto store = Store::Open(dir.string());
  EXPECT_EQ(store->GetInt("Coins"), 1500);
  EXPECT_EQ(store->GetString("Sound", "On"), "Off");
  EXPECT_FALSE(store->HasKey("Temp"));
  ASSERT_EQ(store->All().size(), 2u);
  EXPECT_TRUE(AsideFiles(dir).empty());

  // The journal mode is a property of the file, so a plain connection sees it.
  sqlite3* db = nullptr;
  // This second connection is opened while the store is still open, and only reads.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  // The text belongs to the statement, so it is compared before the statement is finalized; the
  // statement in turn has to go before the connection can close.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(StoreDirTest, CreatesMissingDirectories) {
  // Neither "a" nor "b" exists yet, so creating just the last level would not be enough.
  fs::path nested = dir / "a" / "b";
  auto store = Store::Open(nested.string());
  store->SetInt("x", 1);
  EXPECT_TRUE(fs::exists(nested / "store.db"));
}

// Builds a real store file with enough rows to span several pages, then damages one page.
std::string DamagedDatabaseBytes(const fs::path& scratch) {
  {
    // The block closes the store before its file is read, so the rows are in the main file rather
    // than in the WAL.
    auto store = Store::Open(scratch.string());
    for (int i = 0; i < 300; ++i) store->SetString("key" + std::to_string(i), std::string(120, 'v'));
  }
  std::string bytes = ReadFile(scratch / "store.db");
  // Overwrites bytes 4104 to 6095, inside the second 4096-byte page, and leaves that page's first
  // 8 bytes alone. Only the copy in memory is damaged; the file in scratch stays whole.
  for (size_t i = 4096 + 8; i < 4096 + 2000 && i < bytes.size(); ++i) bytes[i] = char(0xA5);
  return bytes;
}

TEST_F(StoreDirTest, UnusableFilesAreMovedAsideUnchangedAndAFreshStoreStarts) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"garbage", "this is not a database at all, just some text \x01\x02\x03"},
      {"zero page header", std::string(8192, '\0') + "junk"},
      {"damaged page", DamagedDatabaseBytes(dir / "scratch")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path caseDir = dir / "case";
    fs::remove_all(caseDir);
    fs::create_directories(caseDir);
    fs::path caseFile = caseDir / "store.db";
    WriteFile(caseFile, c.bytes);
    // A WAL left beside the fresh database would belong to the wrong file, so it has to move aside
    // together with the database it was found with.
    WriteFile(caseDir / "store.db-wal", "stale wal bytes");
    ClearLog();

    auto store = Store::Open(caseDir.string());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Path(), caseFile.string());
    EXPECT_FALSE(store->InMemory());
    // Only rows rescued from the damaged file may be there, each with the value it was given.
    for (const auto& e : store->All()) EXPECT_EQ(e.text, std::string(120, 'v')) << e.key;
    store->SetInt("Coins", 42);
    EXPECT_EQ(store->GetInt("Coins"), 42);

    auto aside = AsideFiles(caseDir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), c.bytes);
    EXPECT_EQ(ReadFile(aside[0].string() + "-wal"), "stale wal bytes");
    EXPECT_TRUE(LogHasLineWith(caseFile.string(), aside[0].string()));
    // Closes the store so that the 42 read below must come from the file.
    store.reset();

    auto reopened = Store::Open(caseDir.string());
    EXPECT_EQ(reopened->GetInt("Coins"), 42);
    EXPECT_EQ(AsideFiles(caseDir).size(), 1u);
  }
}

TEST_F(StoreDirTest, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
  WriteFile(file, "first garbage file, long enough to be read as a header by sqlite....");
  // The temporary store is closed at once. The two openings follow each other closely, so an aside
  // name taken from a coarse clock alone would collide.
  Store::Open(dir.string()).reset();
  WriteFile(file, "second garbage file, also long enough to be read as a header.........");
  Store::Open(dir.string()).reset();
  auto aside = AsideFiles(dir);
  ASSERT_EQ(aside.size(), 2u);
  std::vector<std::string> contents = {ReadFile(aside[0]), ReadFile(aside[1])};
  // The order of the aside names need not be the order in which the files were damaged, so the
  // contents are compared sorted.
  std::sort(contents.begin(), contents.end());
  EXPECT_EQ(contents[0], "first garbage file, long enough to be read as a header by sqlite....");
  EXPECT_EQ(contents[1], "second garbage file, also long enough to be read as a header.........");
}

// A store of `rows` keys spread over many pages, with everything checkpointed into the main file.
std::map<std::string, Store::Entry> FillStore(const fs::path& dir, int rows) {
  std::map<std::string, Store::Entry> written;
  auto store = Store::Open(dir.string());
  for (int i = 0; i < rows; ++i) {
    std::string key = "Key" + std::to_string(i);
    // Every third row is a number, such as -7 for row 0 and 2993 for row 3; the others are texts
    // of varying length, row 1 having 61 x's. A value restored under the wrong key would therefore
    // differ. The field a row does not use stays 0 or empty, so callers can compare both.
    if (i % 3 == 0) {
      store->SetInt(key, i * 1000 - 7);
      written[key] = {key, true, i * 1000 - 7, ""};
    } else {
      std::string text = "value " + std::to_string(i) + std::string(60 + i % 50, 'x');
      store->SetString(key, text);
      written[key] = {key, false, 0, text};
    }
  }
  return written;
}

size_t KeptCountLogged() {
  size_t lines = 0, kept = 0;
  for (const auto& line : LogLines()) {
    size_t at = line.find("started a fresh store with the ");
    if (at == std::string::npos) continue;
    ++lines;
    // 31 is the length of the phrase searched for, so the number starts right there; stoul stops
    // at the first character that is not a digit.
    kept = std::stoul(line.substr(at + 31));
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  }
  // One opening must log exactly one salvage; with no such line the result is 0 and this check
  // fails.
  EXPECT_EQ(lines, 1u);
  return kept;
}

TEST_F(StoreDirTest, DamagedFilesGiveBackEveryRowThatCanStillBeRead) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    size_t atLeast;  // of 400 rows, about 50 per page
  };
  // The first cut never falls on a page boundary: half of a whole number of pages plus 1234 always
  // leaves a partial page. The minimums leave room for rows lost beside the damaged bytes.
  const Case cases[] = {
      {"truncated in the middle", [](std::string& b) { b.resize(b.size() / 2 + 1234); }, 100},
      {"one page overwritten",
       [](std::string& b) {
         // Spoils bytes 20483 to 24566, nearly all of the sixth page. About 50 rows may go with
         // it, which leaves some 350 against the 300 required.
         for (size_t i = 4096 * 5 + 3; i < 4096 * 6 - 9; ++i) b[i] = char(0x5A ^ (i * 7));
       },
       300},
      {"header wiped", [](std::string& b) { std::fill(b.begin(), b.begin() + 100, '\0'); }, 390},
      {"bytes flipped here and there",
       [](std::string& b) {
         // Flips one bit in the second byte of every fourth page, starting with the fourth.
         for (size_t i = 4096 * 3; i < b.size(); i += 4096 * 4) b[i + 1] ^= 0x40;
       },
       200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path caseDir = dir / "salvage";
    fs::remove_all(caseDir);
    fs::create_directories(caseDir);
    auto written = FillStore(caseDir, 400);
    std::string bytes = ReadFile(caseDir / "store.db");
    // More than eight pages guarantees that the sixth and eighth, which the cases above damage,
    // really exist.
    ASSERT_GT(bytes.size(), 4096u * 8);
    c.damage(bytes);
    WriteFile(caseDir / "store.db", bytes);
    // A leftover WAL could supply good copies of damaged pages and hide the damage. Removing a
    // file that is not there is no error.
    fs::remove(caseDir / "store.db-wal");
    fs::remove(caseDir / "store.db-shm");
    ClearLog();

    auto store = Store::Open(caseDir.string());
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->InMemory());
    auto aside = AsideFiles(caseDir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFile(aside[0]), bytes);  // the damaged file itself is left as it was found
    auto kept = store->All();
    EXPECT_EQ(KeptCountLogged(), kept.size());
    EXPECT_GE(kept.size(), c.atLeast);
    for (const auto& e : kept) {
      // Rows may be missing, down to the case's minimum, but a kept row must be one that was
      // written, with its kind and value unchanged.
      auto it = written.find(e.key);
      ASSERT_NE(it, written.end()) << e.key;
      EXPECT_EQ(e.isInt, it->second.isInt) << e.key;
      EXPECT_EQ(e.intValue, it->second.intValue) << e.key;
      EXPECT_EQ(e.text, it->second.text) << e.key;
    }
    // What was kept is saved: it is there on the next start, with no second salvage.
    store.reset();
    ClearLog();
    auto again = Store::Open(caseDir.string());
    EXPECT_EQ(again->All().size(), kept.size());
    EXPECT_EQ(AsideFiles(caseDir).size(), 1u);
  }
}

TEST_F(StoreDirTest, RowsOnlyInTheWalOfADamagedFileAreKept) {
  // A store whose last writes are still in its WAL when its main file is cut short.
  fs::path src = dir / "src";
  fs::create_directories(src);
  std::string mainBytes, walBytes;
  {
    auto written = FillStore(src, 200);
    auto store = Store::Open(src.string());
    // A second connection holds a read open, so these commits stay in the WAL.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open((src / "store.db").c_str(), &reader), SQLITE_OK);
    // BEGIN alone takes no snapshot; the SELECT is what starts the read that holds the WAL in
    // place.
    sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM entries;", nullptr, nullptr, nullptr);
    store->SetInt("Coins", 123456);
    store->SetString("IsFrom", "Com");
    // Both files are copied while the store and the reader are open, because closing the last
    // connection would fold the WAL into the main file and delete it.
    mainBytes = ReadFile(src / "store.db");
    walBytes = ReadFile(src / "store.db-wal");
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
  }
  ASSERT_FALSE(walBytes.empty());
  // Keeps two whole pages and 100 bytes of the third, so the two late rows can be had only from
  // the WAL.
  mainBytes.resize(4096 * 2 + 100);
  WriteFile(file, mainBytes);
  WriteFile(file.string() + "-wal", walBytes);

  auto store = Store::Open(dir.string());
  EXPECT_EQ(store->GetInt("Coins"), 123456);
  EXPECT_EQ(store->GetString("IsFrom"), "Com");
  EXPECT_EQ(KeptCountLogged(), store->All().size());
}

TEST_F(StoreDirTest, MultiLineIntegrityReportsBecomeOneLogLine) {
  (void)DamagedDatabaseBytes(dir / "scratch");
  // The helper was called for the store it leaves behind: its returned bytes are damaged, but this
  // file is whole, so the damage below is the only damage.
  std::string bytes = ReadFile(dir / "scratch" / "store.db");
  // Damage several pages' cell pointers so the integrity check reports more than one problem.
  for (size_t page = 2; page * 4096 + 4096 <= bytes.size(); page += 2)
    for (size_t i = 8; i < 40; ++i) bytes[page * 4096 + i] = char(0xEE);
  WriteFile(file, bytes);
  auto store = Store::Open(dir.string());
  ASSERT_TRUE(store);
  for (const auto& line : LogLines()) EXPECT_EQ(line.find('\n'), std::string::npos) << line;
  // Called for its own checks, that one salvage line was logged; the count itself is not needed.
  KeptCountLogged();
}

TEST_F(StoreDirTest, UnusableDirectoryFallsBackToMemory) {
  fs::path blocker = dir / "not-a-dir";
  WriteFile(blocker, "a regular file where the data directory should be");
  // A path below a regular file cannot be created by any user, root included, which removing
  // permissions would not ensure.
  fs::path wanted = blocker / "lanternrail";

  auto store = Store::Open(wanted.string());
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->InMemory());
  store->SetInt("Coins", 7);
  EXPECT_EQ(store->GetInt("Coins"), 7);
  EXPECT_TRUE(LogHasLineWith(wanted.string(), "memory"));
  EXPECT_EQ(ReadFile(blocker), "a regular file where the data directory should be");
}

}  // namespace
}  // namespace engine
