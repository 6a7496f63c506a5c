// Save store speed: single-key writes (each its own transaction, WAL, synchronous=NORMAL) and
// reads, on disk and in memory. Goals: >= 10,000 writes/s on disk, >= 500,000 reads/s.
// The files go to $LR_BENCH_DIR when set (point it at the disk you care about), else the
// system temporary directory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/store/Store.h"

namespace fs = std::filesystem;

namespace {

class ScratchDir {
 public:
  ScratchDir() {
    const char* base = std::getenv("LR_BENCH_DIR");
    std::string pattern =
        (fs::path(base && *base ? base : fs::temp_directory_path().string()) / "lr-bench-XXXXXX")
            .string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
  std::string path;
};

std::unique_ptr<engine::Store> OpenFor(benchmark::State& state, ScratchDir& dir, bool onDisk) {
  if (!onDisk) return engine::Store::OpenInMemory();
  if (dir.path.empty()) {
    state.SkipWithError("cannot create a scratch directory");
    return nullptr;
  }
  auto store = engine::Store::Open(dir.path);
  if (store->InMemory()) state.SkipWithError("store fell back to memory");
  return store;
}

// A handful of keys, as the game writes: the same few counters over and over.
const std::string kKeys[] = {"Coins", "Gems", "Level", "Music", "Sound", "DailyReward", "Mode",
                             "IsFrom"};
constexpr int kKeyCount = sizeof(kKeys) / sizeof(kKeys[0]);

void BM_SetInt(benchmark::State& state) {
  ScratchDir dir;
  auto store = OpenFor(state, dir, state.range(0) != 0);
  if (!store) return;
  int i = 0;
  for (auto _ : state) {
    store->SetInt(kKeys[i % kKeyCount], i);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) ? "disk" : "memory");
}
BENCHMARK(BM_SetInt)->Arg(1)->Arg(0)->UseRealTime();

void BM_SetString(benchmark::State& state) {
  ScratchDir dir;
  auto store = OpenFor(state, dir, state.range(0) != 0);
  if (!store) return;
  // Each write changes the value: SQLite skips rewriting a row whose bytes are unchanged, which
  // would measure nothing.
  std::string stamp = "12/30/2030 23:59:58 #";
  const size_t prefix = stamp.size();
  int i = 0;
  for (auto _ : state) {
    stamp.resize(prefix);
    stamp += std::to_string(i);
    store->SetString(kKeys[i % kKeyCount], stamp);
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(state.range(0) ? "disk" : "memory");
}
BENCHMARK(BM_SetString)->Arg(1)->Arg(0)->UseRealTime();

void BM_GetInt(benchmark::State& state) {
  ScratchDir dir;
  auto store = OpenFor(state, dir, true);
  if (!store) return;
  for (int k = 0; k < kKeyCount; ++k) store->SetInt(kKeys[k], k);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->GetInt(kKeys[i % kKeyCount]));
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetInt);

void BM_GetStringAbsentKey(benchmark::State& state) {
  ScratchDir dir;
  auto store = OpenFor(state, dir, true);
  if (!store) return;
  for (auto _ : state) benchmark::DoNotOptimize(store->GetString("NeverWritten", "On"));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetStringAbsentKey);

// Interleaved write then read of the same key: the read cache must not slow the write path
// down, and every read sees the write before it.
void BM_SetThenGet(benchmark::State& state) {
  ScratchDir dir;
  auto store = OpenFor(state, dir, true);
  if (!store) return;
  int i = 0;
  for (auto _ : state) {
    store->SetInt("Coins", i);
    if (store->GetInt("Coins") != i) {
      state.SkipWithError("read did not see the write");
      break;
    }
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetThenGet)->UseRealTime();

// The same point read as a reused prepared statement, without the store's cache: the reason the
// cache exists.
void BM_RawPreparedRead(benchmark::State& state) {
  ScratchDir dir;
  {
    auto store = OpenFor(state, dir, true);
    if (!store) return;
    for (int k = 0; k < kKeyCount; ++k) store->SetInt(kKeys[k], k);
  }
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir.path + "/store.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                  nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &stmt, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string& key = kKeys[i % kKeyCount];
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(stmt) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(stmt, 0));
    sqlite3_reset(stmt);
    ++i;
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawPreparedRead);

}  // namespace

BENCHMARK_MAIN();
