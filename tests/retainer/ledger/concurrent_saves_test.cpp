// Saves of one data file by several processes at once, as two login sessions (or a session and a
// sync tool) make them: a save that answers ok never drops what another one saved, and a refused
// save says why.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "retainer/ledger/clients.h"
#include "retainer/ledger/data_store.h"
#include "support/clock.h"
#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

const FixedClock& session_clock() {
  static const FixedClock clock(std::chrono::sys_days{std::chrono::year{2024} / 3 / 11});
  return clock;
}

// What a session is told to do, and what it answers.
struct Order {
  char what;  // 'l' load the file, 's' save a new client, 'q' end
  std::uint32_t round;
};
struct Answer {
  char what;  // 'l' loaded, 'o' saved, 'r' refused (text in `refusal`), 'x' could not load
  char refusal[512];
};

// A session of the program in a process of its own: it loads the data file when told, and saves
// one new client "s<n>-<round>" when told.
class Session {
 public:
  Session(const std::string& path, int n) {
    int to[2], from[2];
    if (::pipe(to) != 0 || ::pipe(from) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to[1]);
      ::close(from[0]);
      run(path, n, to[0], from[1]);
    }
    ::close(to[0]);
    ::close(from[1]);
    orders_ = to[1];
    answers_ = from[0];
  }
  ~Session() {
    tell({'q', 0});
    ::close(orders_);
    ::close(answers_);
    ::waitpid(pid_, nullptr, 0);
  }

  void tell(Order order) { (void)::write(orders_, &order, sizeof order); }
  Answer answer() {
    Answer a{'?', {}};
    if (::read(answers_, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) a.what = '?';
    return a;
  }

 private:
  [[noreturn]] static void run(const std::string& path, int n, int orders, int answers) {
    DataStore store;
    for (Order order{}; ::read(orders, &order, sizeof order) == static_cast<ssize_t>(sizeof order);) {
      Answer a{'l', {}};
      if (order.what == 'q') break;
      if (order.what == 'l') {
        store = DataStore::load_file(path, session_clock());
        if (store.load_problem) a.what = 'x';
      } else {
        const std::string id = fmt::format("s{}-{}", n, order.round);
        auto saved = save_client(store, Client{.id = id, .name = id, .billingModel = "hourly"}, session_clock());
        a.what = saved ? 'o' : 'r';
        if (!saved) fmt::format_to_n(a.refusal, sizeof a.refusal - 1, "{}", saved.error());
      }
      if (::write(answers, &a, sizeof a) != static_cast<ssize_t>(sizeof a)) break;
    }
    ::_exit(0);
  }

  pid_t pid_ = -1;
  int orders_ = -1;
  int answers_ = -1;
};

// The temporary files in the data file's folder, whatever their naming.
std::vector<std::string> temp_entries(const std::string& path) {
  std::vector<std::string> found;
  const std::string name = fs::path(path).filename().string();
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    const std::string other = entry.path().filename().string();
    if (other.starts_with(name) && other.ends_with(".tmp")) found.push_back(other);
  }
  return found;
}

std::set<std::string> client_ids(const DataStore& store) {
  std::set<std::string> ids;
  for (const Client& c : store.data.clients) ids.insert(c.id);
  return ids;
}

// Four sessions on one file each save a new client at the same moment, round after round, on a
// ledger that grows from nothing to 4 MB: every save that answered ok is in the file.
TEST(ConcurrentSaves, FourSessionsSavingAtOnceLoseNoSaveThatAnsweredOk) {
  constexpr int kSessions = 4;
  constexpr int kRounds = 12;
  constexpr std::size_t kLargest = 4u << 20;
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  std::vector<std::unique_ptr<Session>> sessions;
  for (int n = 0; n < kSessions; ++n) sessions.push_back(std::make_unique<Session>(path, n));

  std::set<std::string> saved;
  const std::string refusal = fmt::format(kDataFileChangedElsewhere, path);
  DataStore padded = DataStore::load_file(path, session_clock());
  for (std::uint32_t round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The ledger grows by notes in a week no session touches.
    padded.data.weeks["1999-01-04"] = {
        RowData{"", "Padding", "", std::string(kLargest * round / (kRounds - 1), 'n'), {}}};
    ASSERT_TRUE(padded.save().ok());

    for (auto& s : sessions) s->tell({'l', round});
    for (auto& s : sessions) ASSERT_EQ(s->answer().what, 'l');
    for (auto& s : sessions) s->tell({'s', round});
    int ok = 0;
    for (int n = 0; n < kSessions; ++n) {
      const Answer a = sessions[n]->answer();
      if (a.what == 'o') {
        ++ok;
        saved.insert(fmt::format("s{}-{}", n, round));
      } else {
        ASSERT_EQ(a.what, 'r');
        EXPECT_EQ(std::string(a.refusal), refusal);
      }
    }
    EXPECT_GE(ok, 1);
    padded = DataStore::load_file(path, session_clock());
    ASSERT_FALSE(padded.load_problem) << *padded.load_problem;
    const std::set<std::string> held = client_ids(padded);
    for (const std::string& id : saved) EXPECT_TRUE(held.count(id)) << id << " answered ok and is gone";
    EXPECT_TRUE(temp_entries(path).empty());
  }
}

// A sync tool (no copy of the program, so it takes no turn) replaces the data file while a save
// writes its long ledger: the save that answers ok has not put its ledger over the other file.
TEST(ConcurrentSaves, AFileReplacedWhileALongLedgerIsWrittenIsNeverDropped) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  DataStore first = DataStore::load_file(path, session_clock());
  first.data.weeks["1999-01-04"] = {RowData{"", "Padding", "", std::string(8u << 20, 'n'), {}}};
  ASSERT_TRUE(first.save().ok());
  const std::string theirs = R"({"clients":[{"id":"theirs","name":"Theirs"}],"weeks":{},"invoices":[]})";
  testing::write_bytes(dir / "synced.json", theirs);

  DataStore store = DataStore::load_file(path, session_clock());
  const pid_t tool = ::fork();
  ASSERT_GE(tool, 0);
  if (tool == 0) {
    // Waits for the save's temporary file, then puts its own file in place.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (temp_entries(path).empty()) {
      if (std::chrono::steady_clock::now() > deadline) ::_exit(2);
    }
    ::_exit(std::rename((dir / "synced.json").c_str(), path.c_str()) == 0 ? 0 : 3);
  }
  auto saved = save_client(store, Client{.id = "mine", .name = "Mine", .billingModel = "hourly"}, session_clock());
  int status = 0;
  ::waitpid(tool, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the sync tool never saw the save under way";
  // Refused when the tool's file came before the rename; saved when it came after, and then the
  // tool's file replaced the save (the tool's doing). Either way the tool's file is there.
  if (!saved) {
    EXPECT_EQ(saved.error(), fmt::format(kDataFileChangedElsewhere, path));
  }
  EXPECT_EQ(testing::read_bytes(path), theirs);
}

}  // namespace
}  // namespace tv
