// Whole-file reads, folder creation, path pieces and the atomic write under injected faults:
// a folder the user cannot write, a full disk, a failing rename and a process killed mid-save.
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tv {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tallyvane-files-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    path_ = pattern;
    ::chmod(path_.c_str(), 0755);  // lets a child running as another user look inside
  }
  ~TempFolder() {
    std::error_code ec;
    for (auto& entry : fs::recursive_directory_iterator(path_, ec)) {
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path_, ec);
  }
  std::string operator/(std::string_view name) const { return join_path(path_, name); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void put(const std::string& path, std::string_view contents) {
  ASSERT_TRUE(write_file(path, contents).ok()) << path;
}

std::string contents_of(const std::string& path) {
  auto got = read_file(path);
  return got ? *got : "<" + got.error() + ">";
}

// Runs `body` in a child process and hands back what it answered, so that a test can change
// the user, the resource limits or the signals of a process, or survive a call that hangs.
struct ChildOutcome {
  bool timed_out = false;
  int signal = 0;  // the signal that ended the child, 0 when it exited
  std::string answer;
};

ChildOutcome run_in_child(const std::function<std::string()>& body,
                          std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  int fds[2];
  if (::pipe(fds) != 0) std::abort();
  pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    ::close(fds[0]);
    std::string answer = body();
    ssize_t ignored = ::write(fds[1], answer.data(), answer.size());
    (void)ignored;
    ::_exit(0);
  }
  ::close(fds[1]);
  ChildOutcome outcome;
  auto deadline = std::chrono::steady_clock::now() + timeout;
  char buffer[4096];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fds[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
      outcome.timed_out = true;
      ::kill(pid, SIGKILL);
      break;
    }
    ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    outcome.answer.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
  return outcome;
}

std::string answer_of(const Status& s) { return s ? "ok" : s.error(); }

TEST(OsErrorText, WordsTheErrorAsTheSystemDoes) {
  struct Case {
    int err;
    const char* want;
  };
  const Case cases[] = {
      {ENOENT, "No such file or directory (os error 2)"},
      {EACCES, "Permission denied (os error 13)"},
      {EISDIR, "Is a directory (os error 21)"},
      {ENOSPC, "No space left on device (os error 28)"},
      {9999, "Unknown error 9999 (os error 9999)"},
  };
  for (const auto& c : cases) EXPECT_EQ(os_error_text(c.err), c.want);
}

TEST(ReadFile, ReadsEveryByte) {
  TempFolder dir;
  std::string bytes("a\0b\r\n\xff", 6);
  bytes += std::string(200'000, 'x');  // more than one read
  put(dir / "data.bin", bytes);
  EXPECT_EQ(contents_of(dir / "data.bin"), bytes);
  put(dir / "empty", "");
  EXPECT_EQ(contents_of(dir / "empty"), "");
}

TEST(ReadFile, FailsOnWhatIsNotARegularFile) {
  TempFolder dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  struct Case {
    std::string path;
    const char* want;
  };
  const Case cases[] = {
      {dir / "missing.json", "No such file or directory (os error 2)"},
      {dir / "folder", "Is a directory (os error 21)"},
      {dir / "pipe", "Not a regular file"},
      {dir / "missing/x.json", "No such file or directory (os error 2)"},
  };
  for (const auto& c : cases) {
    // In a child, so that a read that blocks (a FIFO without writer) fails the test instead of
    // hanging it.
    auto outcome = run_in_child([&] {
      auto got = read_file(c.path);
      return got ? "read \"" + *got + "\"" : got.error();
    }, std::chrono::seconds(5));
    EXPECT_FALSE(outcome.timed_out) << c.path;
    EXPECT_EQ(outcome.answer, c.want) << c.path;
  }
}

TEST(ReadTextFile, RefusesBytesThatAreNotUtf8) {
  TempFolder dir;
  put(dir / "good.json", "{\"name\":\"Caf\u00e9\"}");
  put(dir / "bad.json", "{\"name\":\"Caf\xe9\"}");
  EXPECT_EQ(contents_of(dir / "good.json"), "{\"name\":\"Caf\u00e9\"}");
  auto good = read_text_file(dir / "good.json");
  ASSERT_TRUE(good.ok());
  EXPECT_EQ(*good, "{\"name\":\"Caf\u00e9\"}");
  auto bad = read_text_file(dir / "bad.json");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "stream did not contain valid UTF-8");
  auto missing = read_text_file(dir / "none.json");
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(CreateFolders, MakesEveryMissingParent) {
  TempFolder dir;
  put(dir / "file", "x");
  struct Case {
    std::string path;
    const char* want;
  };
  const Case cases[] = {
      {dir / "a/b/c", "ok"},
      {dir / "a/b/c", "ok"},  // already there
      {dir / "a/b/", "ok"},
      {dir / "x//y", "ok"},
      {dir.path(), "ok"},
      {dir / "file", "File exists (os error 17)"},
      {dir / "file/sub", "Not a directory (os error 20)"},
      {dir / "file/sub/deeper", "Not a directory (os error 20)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(answer_of(create_folders(c.path)), c.want) << c.path;
    if (std::string(c.want) == "ok") {
      EXPECT_TRUE(is_directory(c.path)) << c.path;
    }
  }
  EXPECT_TRUE(is_regular_file(dir / "file"));
}

TEST(Paths, ExtensionJoinParentAndName) {
  struct ExtensionCase {
    const char* path;
    const char* extension;
    const char* want;
  };
  const ExtensionCase extension_cases[] = {
      {"/d/tallyvane_data.json", "json.tmp", "/d/tallyvane_data.json.tmp"},
      {"tallyvane_config.json", "json.tmp", "tallyvane_config.json.tmp"},
      {"/d/data", "json.tmp", "/d/data.json.tmp"},
      {"/d/archive.tar.gz", "json.tmp", "/d/archive.tar.json.tmp"},
      {"/d.v2/data", "json.tmp", "/d.v2/data.json.tmp"},
      {"/d/.hidden", "json.tmp", "/d/.hidden.json.tmp"},
      {"/d/.hidden.json", "json.tmp", "/d/.hidden.json.tmp"},
      {"/d/data.json", "", "/d/data"},
      {"/d/data.", "csv", "/d/data.csv"},
  };
  for (const auto& c : extension_cases) {
    EXPECT_EQ(with_extension(c.path, c.extension), c.want) << c.path;
  }
  EXPECT_EQ(temp_path_for("/d/tallyvane_data.json"), "/d/tallyvane_data.json.tmp");
  EXPECT_EQ(temp_path_for("/d/tallyvane-2026-03-01-2026-03-31.csv"), "/d/tallyvane-2026-03-01-2026-03-31.csv.tmp");
  EXPECT_EQ(temp_path_for("/d/notes"), "/d/notes.tmp");

  struct JoinCase {
    const char* a;
    const char* b;
    const char* want;
  };
  const JoinCase join_cases[] = {
      {"/home/u/.local/share", "tallyvane", "/home/u/.local/share/tallyvane"},
      {"/d/", "x.json", "/d/x.json"},
      {"/d", "/x.json", "/d/x.json"},
      {"/", "x", "/x"},
      {"", "x.json", "x.json"},
      {".", "x.json", "./x.json"},
  };
  for (const auto& c : join_cases) EXPECT_EQ(join_path(c.a, c.b), c.want) << c.a << " + " << c.b;

  struct PieceCase {
    const char* path;
    const char* parent;
    const char* name;
  };
  const PieceCase piece_cases[] = {
      {"/d/e/x.json", "/d/e", "x.json"}, {"/x.json", "/", "x.json"}, {"x.json", "", "x.json"},
      {"d/e/", "d", "e"},                {"d//e", "d", "e"},         {"/", "", ""},
      {"", "", ""},                      {"../x", "..", "x"},
  };
  for (const auto& c : piece_cases) {
    EXPECT_EQ(parent_path(c.path), c.parent) << c.path;
    EXPECT_EQ(file_name(c.path), c.name) << c.path;
  }
}

TEST(WriteFileAtomic, ReplacesTheWholeFileAndLeavesNoTemporary) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  EXPECT_TRUE(write_file_atomic(target, "{\n  \"clients\": []\n}").ok());
  EXPECT_EQ(contents_of(target), "{\n  \"clients\": []\n}");
  EXPECT_TRUE(write_file_atomic(target, "{}").ok());
  EXPECT_EQ(contents_of(target), "{}");
  EXPECT_FALSE(path_exists(dir / "tallyvane_data.json.tmp"));
  EXPECT_TRUE(write_file_atomic(target, "").ok());
  EXPECT_EQ(contents_of(target), "");
}

TEST(WriteFileAtomic, WritesOverAStaleTemporaryFile) {
  // What a crash between writing and renaming leaves: a longer temporary file beside the old
  // target. The next save must neither keep its tail nor disturb the target before the rename.
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  put(dir / "tallyvane_data.json.tmp", std::string(10'000, 'z'));
  EXPECT_EQ(contents_of(target), "old ledger");
  ASSERT_TRUE(write_file_atomic(target, "new").ok());
  EXPECT_EQ(contents_of(target), "new");
  EXPECT_FALSE(path_exists(dir / "tallyvane_data.json.tmp"));
}

TEST(WriteFileAtomic, AFailureAnswersTheSystemTextAndKeepsTheOldFile) {
  const std::string old_bytes = std::string("{\"clients\":[1,2,3]}\n\0tail", 25);
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> arrange;
    std::string target;  // relative to the folder
    const char* want;
    const char* kept;    // the file that must stay byte for byte as it was, if any
  };
  const Case cases[] = {
      {"temporary name taken by a folder",
       [&](const TempFolder& d) {
         put(d / "data.json", old_bytes);
         ::mkdir((d / "data.json.tmp").c_str(), 0755);
       },
       "data.json", "Is a directory (os error 21)", "data.json"},
      {"target is a folder that the rename cannot replace",
       [&](const TempFolder& d) {
         ::mkdir((d / "data.json").c_str(), 0755);
         put(d / "data.json/inside", old_bytes);
       },
       "data.json", "Is a directory (os error 21)", "data.json/inside"},
      {"missing folder", [](const TempFolder&) {}, "nowhere/data.json",
       "No such file or directory (os error 2)", nullptr},
      {"temporary name is a FIFO without reader",
       [&](const TempFolder& d) {
         put(d / "data.json", old_bytes);
         ::mkfifo((d / "data.json.tmp").c_str(), 0600);
       },
       "data.json", "No such device or address (os error 6)", "data.json"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    c.arrange(dir);
    const std::string target = dir / c.target;
    // In a child, so that a write that blocks fails the test instead of hanging it.
    auto outcome = run_in_child([&] { return answer_of(write_file_atomic(target, "new")); },
                                std::chrono::seconds(5));
    EXPECT_FALSE(outcome.timed_out) << c.name;
    EXPECT_EQ(outcome.answer, c.want) << c.name;
    if (c.kept) {
      EXPECT_EQ(contents_of(dir / c.kept), old_bytes) << c.name;
    }
  }
}

TEST(WriteFileAtomic, AFolderTheUserCannotWriteFailsWithPermissionDenied) {
  TempFolder dir;
  const std::string folder = dir / "locked";
  ASSERT_TRUE(create_folders(folder).ok());
  const std::string target = join_path(folder, "tallyvane_config.json");
  put(target, "{\"business_name\":\"Old\"}");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The super-user writes anywhere, so the save runs as "nobody" when the tests run as root.
  auto outcome = run_in_child([&]() -> std::string {
    if (::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        return "cannot drop privileges";
      }
    }
    return answer_of(write_file_atomic(target, "{}"));
  });
  if (outcome.answer == "cannot drop privileges") GTEST_SKIP() << outcome.answer;
  EXPECT_EQ(outcome.answer, "Permission denied (os error 13)");
  EXPECT_EQ(contents_of(target), "{\"business_name\":\"Old\"}");
}

TEST(WriteFileAtomic, AFullDiskFailsWithTheSystemTextAndKeepsTheOldFile) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  // A file size limit stands in for a full disk: writes past it fail with EFBIG.
  auto outcome = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return answer_of(write_file_atomic(target, std::string(100'000, 'n')));
  });
  EXPECT_EQ(outcome.answer, "File too large (os error 27)");
  EXPECT_EQ(contents_of(target), "old ledger");
}

TEST(WriteFileAtomic, AProcessKilledMidSaveNeverLeavesAPartialTarget) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  // Passing the file size limit with SIGXFSZ at its default kills the process in the middle of
  // writing the temporary file.
  auto outcome = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    return answer_of(write_file_atomic(target, std::string(100'000, 'n')));
  });
  EXPECT_EQ(outcome.signal, SIGXFSZ);
  EXPECT_EQ(outcome.answer, "");
  EXPECT_EQ(contents_of(target), "old ledger");
  EXPECT_EQ(contents_of(dir / "tallyvane_data.json.tmp"), std::string(4096, 'n'));
  // The next save starts afresh.
  ASSERT_TRUE(write_file_atomic(target, "new ledger").ok());
  EXPECT_EQ(contents_of(target), "new ledger");
}

TEST(WriteFileAtomic, AFileMadeInPiecesIsTheirSumAndAFailedPieceKeepsTheOldFile) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  ASSERT_TRUE(write_file_atomic_streamed(target, [](const ByteSink& sink) -> Status {
                for (std::string_view piece : {"{", "\n  \"clients\": []", "", "\n}"}) {
                  if (auto st = sink(piece); !st) return st;
                }
                return {};
              }).ok());
  EXPECT_EQ(contents_of(target), "{\n  \"clients\": []\n}");

  // A producer that fails half-way: the error comes back and the target keeps its bytes.
  const Status failed = write_file_atomic_streamed(target, [](const ByteSink& sink) -> Status {
    if (auto st = sink("{\"half\""); !st) return st;
    return fail("Cannot write the ledger: invoice c1 2024-03-01 amountDue is not a finite number");
  });
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "Cannot write the ledger: invoice c1 2024-03-01 amountDue is not a finite number");
  EXPECT_EQ(contents_of(target), "{\n  \"clients\": []\n}");
}

TEST(WriteFile, TruncatesALongerFile) {
  TempFolder dir;
  put(dir / "export.csv", std::string(5000, 'x'));
  ASSERT_TRUE(write_file(dir / "export.csv", "Date\n").ok());
  EXPECT_EQ(contents_of(dir / "export.csv"), "Date\n");
  EXPECT_EQ(answer_of(write_file(dir / "no/export.csv", "x")),
            "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace tv
