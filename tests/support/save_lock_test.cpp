// The turns of saves of one file between processes: a second process waits for the first (doing
// its own work between tries), a thread that holds the turn has it again at once, a dead process
// holds nothing, a turn clears what crashed saves left, and a lock file that is not a file is
// named.
#include "support/save_lock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/files.h"
#include "test_support/file_bytes.h"
#include "test_support/temp_folder.h"
#include "test_support/turn_holder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using Holder = testing::TurnHolder;

std::string answer_of(const Result<SaveLock>& turn) { return turn ? "ok" : turn.error(); }

TEST(SaveLock, AnotherProcessWaitsForTheTurnUntilItIsLetGo) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  Holder holder(path);
  ASSERT_TRUE(holder.holds());
  EXPECT_EQ(answer_of(SaveLock::take(path, 200ms)),
            "Cannot save " + path + ": another program has been saving it for more than 0.2 seconds (it holds " +
                path + ".lock); try again");
  holder.release();
  {
    auto turn = SaveLock::take(path, 200ms);
    ASSERT_EQ(answer_of(turn), "ok");
    // Held here, it keeps the other process out in turn.
    Holder other(path, 200ms);
    EXPECT_FALSE(other.holds());
  }
  EXPECT_TRUE(fs::is_regular_file(path + ".lock"));
}

// A change takes its turn before it changes anything and saves under it: the save's own take of
// the turn in the same thread must not wait for the change, which waits for the save.
TEST(SaveLock, TheThreadThatHoldsTheTurnHasItAgainAtOnce) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  {
    auto turn = SaveLock::take(path, 200ms);
    ASSERT_EQ(answer_of(turn), "ok");
    { EXPECT_EQ(answer_of(SaveLock::take(path, 200ms)), "ok"); }
    // Letting go of the second lets go of nothing: the first still keeps other processes out.
    Holder other(path, 200ms);
    EXPECT_FALSE(other.holds());
  }
  Holder later(path, 200ms);
  EXPECT_TRUE(later.holds());
}

// While another process saves, the waiting thread does its own work between tries; the turn is
// taken as soon as the other lets go.
TEST(SaveLock, TheWaitDoesTheWaitersWorkBetweenTries) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  Holder holder(path);
  ASSERT_TRUE(holder.holds());
  int runs = 0;
  auto turn = SaveLock::take(path, kSaveLockWait, [&] {
    if (++runs == 3) holder.release();
  });
  EXPECT_EQ(answer_of(turn), "ok");
  EXPECT_GE(runs, 3);
}

TEST(SaveLock, ALockLeftByADeadProcessIsNoLock) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  Holder holder(path);
  ASSERT_TRUE(holder.holds());
  holder.kill();
  EXPECT_EQ(answer_of(SaveLock::take(path, 200ms)), "ok");
}

TEST(SaveLock, TheTurnClearsWhatCrashedSavesLeftAndNothingElse) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  testing::write_bytes(dir / "victim", "someone else's file");
  for (const char* left : {"tallyvane_data.json.tmp", "tallyvane_data.json.0badf00d.tmp"}) {
    testing::write_bytes(dir / left, "half a ledger");
  }
  fs::create_symlink(dir / "victim", dir / "tallyvane_data.json.deadbeef.tmp");
  const char* kept[] = {"tallyvane_data.json.unreadable-20240311-101500", "tallyvane_config.json.0badf00d.tmp",
                        "tallyvane_data.json.before-restore-20240311-101500"};
  for (const char* name : kept) testing::write_bytes(dir / name, "kept");

  ASSERT_EQ(answer_of(SaveLock::take(path)), "ok");
  EXPECT_TRUE(temp_files_of(path).empty());
  EXPECT_EQ(testing::read_bytes(dir / "victim"), "someone else's file");
  for (const char* name : kept) EXPECT_EQ(testing::read_bytes(dir / name), "kept") << name;
}

TEST(SaveLock, ALockFileThatIsNoFileIsNamed) {
  const testing::TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  fs::create_directories(dir / "tallyvane_data.json.lock");
  EXPECT_EQ(answer_of(SaveLock::take(path)),
            "Cannot save " + path + ": " + path + ".lock: Is a directory (os error 21)");
  fs::remove(dir / "tallyvane_data.json.lock");
  // A link planted at its name makes no file where it leads.
  fs::create_symlink(dir / "elsewhere", dir / "tallyvane_data.json.lock");
  EXPECT_EQ(answer_of(SaveLock::take(path)),
            "Cannot save " + path + ": " + path + ".lock: Too many levels of symbolic links (os error 40)");
  EXPECT_FALSE(fs::exists(dir / "elsewhere"));
}

}  // namespace
}  // namespace tv
