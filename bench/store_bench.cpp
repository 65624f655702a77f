// The ten-year ledger of 48 rows a week through the store: start-up's load, a save (every change
// writes the whole file) beside the bare cost of putting the same bytes on disk safely, a week's
// save beside that cost in turns, and the week reads and writes behind the hours grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string_view>
#include <vector>

#include "ledger_fixture.h"
#include "retainer/ledger/data_store.h"
#include "retainer/ledger/weeks.h"
#include "support/file_stamp.h"
#include "support/files.h"

namespace {

using tv::bench::bench_path;

tv::DataStore store_at(const std::string& name) {
  tv::DataStore store;
  store.path = bench_path(name);
  store.data = tv::bench::large_ten_year_ledger();
  return store;
}

// The week of the reference day, where the grid opens.
std::string busy_week() { return tv::bench::bench_week_key(); }

// Page faults of this process so far: memory the system had to hand over, whatever the machine
// is doing besides.
long page_faults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The load as the start-up makes it, and the ledger dropped again; "faults" counts the pages of
// new memory one load took.
void BM_LoadDataFile(benchmark::State& state) {
  tv::DataStore written = store_at("load.json");
  if (!written.save()) return state.SkipWithError("could not write the ledger");
  const tv::FixedClock clock = tv::bench::bench_clock();
  long faults = 0;
  for (auto _ : state) {
    const long before = page_faults();
    tv::DataStore store = tv::DataStore::load_file(written.path, clock);
    faults += page_faults() - before;
    if (store.load_problem) return state.SkipWithError(store.load_problem->c_str());
    benchmark::DoNotOptimize(store);
  }
  state.counters["faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The second name of the file a save replaced goes after the save's answer (remove_beside): it
// is waited for outside the time, so that no save is timed while the last one's removal runs.
void wait_for_removals_untimed(benchmark::State& state) {
  state.PauseTiming();
  tv::wait_for_removals();
  state.ResumeTiming();
}

void BM_SaveDataFile(benchmark::State& state) {
  tv::DataStore store = store_at("save.json");
  for (auto _ : state) {
    if (!store.save()) return state.SkipWithError("save failed");
    wait_for_removals_untimed(state);
  }
}
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a save's check of the file costs when it compares the bytes as well (the file's times
// cannot tell a change within their resolution): the digest of the whole file read back. A save
// checks twice, before it writes and before its rename; BM_SaveDataFile is the scale.
void BM_DigestOfDataFile(benchmark::State& state) {
  tv::DataStore store = store_at("digest.json");
  if (!store.save()) return state.SkipWithError("could not write the ledger");
  for (auto _ : state) {
    auto digest = tv::digest_of_file(store.path);
    if (!digest) return state.SkipWithError(digest.error().c_str());
    benchmark::DoNotOptimize(*digest);
  }
}
BENCHMARK(BM_DigestOfDataFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The text part of a save alone, made piece by piece as a save makes it.
void BM_DataFileText(benchmark::State& state) {
  const tv::StoreData& data = tv::bench::large_ten_year_ledger();
  std::size_t bytes = 0;
  const tv::ByteSink count = [&](std::string_view piece) {
    bytes += piece.size();
    return tv::Status{};
  };
  for (auto _ : state) {
    if (!tv::json::write_pretty(data, count)) return state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_DataFileText)->Unit(benchmark::kMillisecond);

// What any safe save of these bytes costs at least: a temporary file written and flushed to
// disk, then renamed over the old one. The store's save is measured against this. With
// folder_synced:1 the folder is synced after the rename as well, as the store's save does so
// that an acknowledged save survives a power cut: the share of the save that is that sync.
void BM_WriteBytesSafely(benchmark::State& state) {
  const bool sync_folder = state.range(0) != 0;
  const auto bytes = tv::data_file_text(tv::bench::large_ten_year_ledger());
  if (!bytes) return state.SkipWithError(bytes.error().c_str());
  const std::string path = bench_path("reference.json");
  const std::string temp = path + ".tmp";
  for (auto _ : state) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return state.SkipWithError("open failed");
    std::size_t done = 0;
    while (done < bytes->size()) {
      const ssize_t n = ::write(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        return state.SkipWithError("write failed");
      }
      done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) return state.SkipWithError("fsync failed");
    if (std::rename(temp.c_str(), path.c_str()) != 0) return state.SkipWithError("rename failed");
    if (sync_folder) {
      const int dir = ::open(tv::bench::bench_home().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      if (dir < 0 || ::fsync(dir) != 0) return state.SkipWithError("folder sync failed");
      ::close(dir);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes->size()));
}
BENCHMARK(BM_WriteBytesSafely)->ArgName("folder_synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of one save of `bytes` at `path`: a temporary file written in one call and flushed
// to disk, renamed over the old one, and the folder synced. False when a step failed.
bool write_bytes_safely(const std::string& path, std::string_view bytes) {
  const std::string temp = path + ".tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) return false;
  if (std::rename(temp.c_str(), path.c_str()) != 0) return false;
  const int dir = ::open(tv::bench::bench_home().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) return false;
  ::close(dir);
  return true;
}

double median_of(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A week saved on the ten-year ledger (the grid's autosave) beside the floor of the same bytes,
// in turns within one loop, so that both see the same machine however busy it is: the time is
// the save's to its answer, and the counters give the floor's median, the median of the pairs'
// ratios and the median time of the removal of the replaced file's second name after the answer,
// which is waited for before the next pair.
void BM_WeekSaveBesideFloor(benchmark::State& state) {
  tv::DataStore store = store_at("week-save.json");
  const std::string week = busy_week();
  tv::WeekRows rows = get_week(store, week);
  if (rows.empty()) return state.SkipWithError("the week has no rows");
  const auto bytes = tv::data_file_text(store.data);
  if (!bytes) return state.SkipWithError(bytes.error().c_str());
  const std::string floor_path = bench_path("week-save-floor.json");
  std::vector<double> saves, floors, ratios, removals;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    rows.front().days[2] = rows.front().days[2] == "2h" ? "1h 30m" : "2h";
    const auto start = Clock::now();
    if (!write_bytes_safely(floor_path, *bytes)) return state.SkipWithError("the floor's write failed");
    const auto between = Clock::now();
    if (!set_week(store, week, rows)) return state.SkipWithError("save failed");
    const auto end = Clock::now();
    tv::wait_for_removals();
    const auto removed = Clock::now();
    const double floor = std::chrono::duration<double>(between - start).count();
    const double save = std::chrono::duration<double>(end - between).count();
    state.SetIterationTime(save);
    saves.push_back(save);
    floors.push_back(floor);
    ratios.push_back(save / floor);
    removals.push_back(std::chrono::duration<double>(removed - end).count());
  }
  state.counters["floor_ms"] = median_of(floors) * 1e3;
  state.counters["ratio"] = median_of(ratios);
  state.counters["removal_ms"] = median_of(removals) * 1e3;
}
BENCHMARK(BM_WeekSaveBesideFloor)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_GetWeekRows(benchmark::State& state) {
  const tv::DataStore store = store_at("weeks.json");
  const std::string week = busy_week();
  if (get_week(store, week).empty()) return state.SkipWithError("the week has no rows");
  for (auto _ : state) benchmark::DoNotOptimize(get_week(store, week));
}
BENCHMARK(BM_GetWeekRows)->Unit(benchmark::kMicrosecond);

void BM_SaveWeekRows(benchmark::State& state) {
  tv::DataStore store = store_at("weeks.json");
  const std::string week = busy_week();
  tv::WeekRows rows = get_week(store, week);
  if (rows.empty()) return state.SkipWithError("the week has no rows");
  for (auto _ : state) {
    rows.front().days[2] = rows.front().days[2] == "2h" ? "1h 30m" : "2h";
    if (!set_week(store, week, rows)) return state.SkipWithError("save failed");
    wait_for_removals_untimed(state);
  }
}
BENCHMARK(BM_SaveWeekRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
