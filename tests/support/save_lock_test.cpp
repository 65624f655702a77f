// The turns of saves of one file between processes: a second process waits for the first, a
// dead process holds nothing, a turn clears what crashed saves left, and a lock file that is not
// a file is named.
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

namespace tv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A process that holds the turn at `path` from when it says so until it is told to let go (or
// is killed).
class Holder {
 public:
  explicit Holder(const std::string& path, std::chrono::milliseconds wait = kSaveLockWait) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(to_child[1]);
      ::close(from_child[0]);
      auto turn = SaveLock::take(path, wait);
      const char said = turn ? 'y' : 'n';
      if (::write(from_child[1], &said, 1) != 1) ::_exit(3);
      char go = 0;
      (void)::read(to_child[0], &go, 1);
      ::_exit(turn ? 0 : 2);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    release_ = to_child[1];
    said_ = from_child[0];
  }
  ~Holder() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(release_);
    ::close(said_);
  }

  // Whether it took the turn.
  bool holds() {
    char said = 0;
    return ::read(said_, &said, 1) == 1 && said == 'y';
  }
  // Lets go and ends.
  void release() {
    const char go = 'g';
    (void)::write(release_, &go, 1);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  int said_ = -1;
};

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
