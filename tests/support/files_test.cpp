// Whole-file reads, folder creation, path pieces and the atomic write under injected faults:
// a folder the user cannot write, a full disk, a failing rename and a process killed mid-save.
#include "support/files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <thread>
#include <vector>
#include <grp.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/save_lock.h"
#include "test_support/failing_calls.h"
#include "test_support/run_in_child.h"
#include "test_support/sparse_file.h"
#include "test_support/temp_folder.h"

namespace tv {
namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, open to others: a child running as another user looks inside.
struct TempFolder : testing::TempFolder {
  TempFolder() : testing::TempFolder(fs::perms(0755)) {}
  // Paths as the texts the functions under test take and answer.
  std::string operator/(std::string_view name) const { return (path() / name).string(); }
};

void put(const std::string& path, std::string_view contents) {
  ASSERT_TRUE(write_file(path, contents).ok()) << path;
}

std::string contents_of(const std::string& path) {
  auto got = read_file(path);
  return got ? *got : "<" + got.error() + ">";
}

using testing::ChildOutcome;
using testing::run_as_ordinary_user;
using testing::run_in_child;

std::string answer_of(const Status& s) { return s ? "ok" : s.error(); }

// Whether anything is at the path, a link to nothing included.
bool exists_unfollowed(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// The second names of replaced files of `path` in its folder, as paths.
std::vector<std::string> replaced_files_of(const std::string& path) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
    if (is_replaced_file_of(path, entry.path().filename().string())) found.push_back(entry.path().string());
  }
  return found;
}

// Sparse files here must claim more than the 1 GiB a whole-file read takes.
constexpr std::uint64_t kOverReadBound = std::uint64_t{3} << 30;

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

// A file of some megabytes is read in parts on several threads and checked for UTF-8 part by
// part: the bytes come out as one, and a character split where one part ends and the next
// begins is neither refused when whole nor let through when broken. 4 MiB makes the parts
// meet at 1, 2 and 3 MiB.
TEST(ReadTextFile, ALargeFileReadsAsOneWhereverItsCharactersFall) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto text_with = [&](std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
    std::string text(4 * kMiB, 'a');
    for (std::size_t i = 0; i < text.size(); i += 64) text[i] = '\n';
    for (const auto& [at, bytes] : pieces) text.replace(at, bytes.size(), bytes);
    return text;
  };
  const std::string_view e_acute = "\xC3\xA9";
  const std::string_view clef = "\xF0\x9D\x84\x9E";
  struct Case {
    const char* name;
    std::string text;
    bool utf8;
  };
  const Case cases[] = {
      {"whole characters across every meeting",
       text_with({{kMiB - 1, e_acute}, {2 * kMiB - 2, clef}, {3 * kMiB - 3, clef}, {4 * kMiB - 4, clef}}), true},
      {"a character cut short where parts meet", text_with({{2 * kMiB - 1, "\xC3"}}), false},
      {"a stray continuation where a part begins", text_with({{3 * kMiB, "\xA9"}}), false},
      {"a continuation as the first byte", text_with({{0, "\x84"}}), false},
      {"a character cut short by the end", text_with({{4 * kMiB - 1, "\xF0"}}), false},
      {"a byte that is never UTF-8 inside a part", text_with({{kMiB + 12345, "\xFF"}}), false},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(dir / "large.txt", c.text);
    auto got = read_text_file(dir / "large.txt");
    ASSERT_EQ(got.ok(), c.utf8) << (got ? "" : got.error());
    if (got) {
      EXPECT_TRUE(*got == c.text);
    } else {
      EXPECT_EQ(got.error(), "stream did not contain valid UTF-8");
    }
    auto bytes = read_file(dir / "large.txt");
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(*bytes == c.text);
  }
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

// A large file is mapped instead of read, a small one read: either way the answer is the one
// read_text_file gives, the bytes or the same refusal.
TEST(MapTextFile, AnswersAsTheReadDoes) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  TempFolder dir;
  std::string large(2 * kMiB + 321, 'a');
  for (std::size_t i = 0; i < large.size(); i += 80) large[i] = '\n';
  std::string large_broken = large;
  large_broken[kMiB + 4321] = '\xFF';
  put(dir / "small.json", "{\"name\":\"Caf\u00e9\"}");
  put(dir / "small-broken.json", "{\"name\":\"Caf\xe9\"}");
  put(dir / "large.json", large);
  put(dir / "large-broken.json", large_broken);
  put(dir / "empty.json", "");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((dir / "folder").c_str(), 0755), 0);
  struct Case {
    std::string path;
    std::uint64_t max_bytes;
  };
  const Case cases[] = {
      {dir / "small.json", kMaxReadBytes},  {dir / "small-broken.json", kMaxReadBytes},
      {dir / "large.json", kMaxReadBytes},  {dir / "large-broken.json", kMaxReadBytes},
      {dir / "empty.json", kMaxReadBytes},  {dir / "large.json", large.size()},
      {dir / "large.json", large.size() - 1}, {dir / "missing.json", kMaxReadBytes},
      {dir / "folder", kMaxReadBytes},      {dir / "pipe", kMaxReadBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + " within " + std::to_string(c.max_bytes));
    auto read = read_text_file(c.path, c.max_bytes);
    auto mapped = map_text_file(c.path, c.max_bytes);
    ASSERT_EQ(mapped.ok(), read.ok()) << (read ? mapped.error() : read.error());
    if (!read) {
      EXPECT_EQ(mapped.error(), read.error());
      continue;
    }
    EXPECT_FALSE(mapped->cut_short());
    EXPECT_TRUE(mapped->view() == *read);
  }
}

// Another program may cut a file short while it is mapped; touching a page past its new end
// would stop the program (SIGBUS). The pages that are gone read as zeros instead, the bytes say
// that they were cut short, and a later map of the shorter file reads it as it is. In a child,
// so that a guard that fails ends the child and not the test run.
TEST(MapTextFile, AFileCutShortUnderTheMapReadsAsZerosAndSaysSo) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  TempFolder dir;
  const std::string path = dir / "ledger.json";
  std::string text(3 * kMiB + 123, 'x');
  for (std::size_t i = 0; i < text.size(); i += 100) text[i] = '\n';
  put(path, text);
  constexpr std::size_t kCutAt = kMiB + 77;
  const auto outcome = run_in_child([&]() -> std::string {
    auto mapped = map_text_file(path);
    if (!mapped) return mapped.error();
    if (mapped->cut_short() || mapped->view() != text) return "not mapped whole";
    if (::truncate(path.c_str(), kCutAt) != 0) return "no truncate";
    const std::string seen(mapped->view());
    std::string answer = mapped->cut_short() ? "cut short" : "not told";
    if (seen.size() != text.size()) answer += ", another size";
    if (seen.compare(0, kCutAt, text, 0, kCutAt) != 0) answer += ", the bytes before the cut changed";
    if (seen.find_first_not_of('\0', kCutAt) != std::string::npos) answer += ", bytes past the cut";
    auto again = map_text_file(path);
    if (!again || again->cut_short() || again->view() != std::string_view(text).substr(0, kCutAt)) {
      answer += ", the shorter file misread";
    }
    return answer;
  });
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.answer, "cut short");
}

// A bus error in memory that no map of a file being read holds is the program's own: it goes
// to the handler that was there before, or, with none, ends the program as it always did.
TEST(MapTextFile, ABusErrorElsewhereIsLeftToTheHandlerBefore) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  TempFolder dir;
  put(dir / "ledger.json", std::string(2 * kMiB, 'x'));
  put(dir / "other.bin", std::string(2 * kMiB, 'y'));
  static volatile sig_atomic_t handled_before = 0;
  struct Case {
    const char* name;
    bool handler_before;
    int signal;
    const char* answer;
  };
  const Case cases[] = {
      {"the system's default before", false, SIGBUS, ""},
      {"a handler of its own before", true, 0, "handled by the one before"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto outcome = run_in_child([&]() -> std::string {
      struct sigaction before {};
      ::sigemptyset(&before.sa_mask);
      if (c.handler_before) {
        // Mends its own fault as such a handler would: zeros over the page, then on.
        before.sa_flags = SA_SIGINFO;
        before.sa_sigaction = [](int, siginfo_t* info, void*) {
          const auto page = reinterpret_cast<std::uintptr_t>(info->si_addr) & ~std::uintptr_t{4095};
          ::mmap(reinterpret_cast<void*>(page), 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
          handled_before = 1;
        };
      } else {
        before.sa_handler = SIG_DFL;
      }
      ::sigaction(SIGBUS, &before, nullptr);
      auto mapped = map_text_file(dir / "ledger.json");
      if (!mapped) return mapped.error();
      const int fd = ::open((dir / "other.bin").c_str(), O_RDONLY);
      void* other = ::mmap(nullptr, 2 * kMiB, PROT_READ, MAP_PRIVATE, fd, 0);
      ::close(fd);
      if (other == MAP_FAILED || ::truncate((dir / "other.bin").c_str(), 0) != 0) return "no map";
      const char last = static_cast<volatile const char*>(other)[2 * kMiB - 1];
      return last == 0 && handled_before ? "handled by the one before" : "went on";
    });
    EXPECT_EQ(outcome.signal, c.signal);
    EXPECT_EQ(outcome.answer, c.answer);
  }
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
  EXPECT_EQ(save_files_stem("/d/tallyvane_data.json"), "/d/tallyvane_data.json");
  struct TempNameCase {
    const char* name;
    bool of_data_file;
  };
  const TempNameCase temp_name_cases[] = {
      {"tallyvane_data.json.0a1b2c3d.tmp", true}, {"tallyvane_data.json.tmp", true},
      {"tallyvane_data.json.0a1b2c3.tmp", false}, {"tallyvane_data.json.0a1b2c3dd.tmp", false},
      {"tallyvane_data.json.0a1b2c3g.tmp", false}, {"tallyvane_data.json.lock", false},
      {"tallyvane_data.json", false},             {"tallyvane_config.json.0a1b2c3d.tmp", false},
  };
  for (const auto& c : temp_name_cases) {
    EXPECT_EQ(is_temp_file_of("/d/tallyvane_data.json", c.name), c.of_data_file) << c.name;
  }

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
  EXPECT_TRUE(temp_files_of(target).empty());
  EXPECT_TRUE(write_file_atomic(target, "").ok());
  EXPECT_EQ(contents_of(target), "");
}

// Two saves of one file at once, as two sessions on one ledger make them: each writes a
// temporary file of its own, so neither removes, writes into or renames the other's.
TEST(WriteFileAtomic, EverySaveWritesATemporaryFileOfItsOwn) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  std::vector<std::string> during;
  std::string other_answer;
  const Status first = write_file_atomic(target, "first ledger", [&]() -> Status {
    during = temp_files_of(target);
    other_answer = answer_of(write_file_atomic(target, "second ledger"));
    return {};
  });
  EXPECT_EQ(answer_of(first), "ok");
  EXPECT_EQ(other_answer, "ok");
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(is_temp_file_of(target, file_name(during[0]))) << during[0];
  // The first save's rename came last, with its own bytes whole.
  EXPECT_EQ(contents_of(target), "first ledger");
  EXPECT_TRUE(temp_files_of(target).empty());
}

TEST(WriteFileAtomic, ACheckJustBeforeTheRenameCanStopTheSave) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  bool written_by_then = false;
  const Status refused = write_file_atomic(target, "new ledger", [&]() -> Status {
    const auto temps = temp_files_of(target);
    written_by_then = temps.size() == 1 && contents_of(temps[0]) == "new ledger";
    return fail("changed meanwhile");
  });
  EXPECT_EQ(answer_of(refused), "changed meanwhile");
  EXPECT_TRUE(written_by_then);
  EXPECT_EQ(contents_of(target), "old ledger");
  EXPECT_TRUE(temp_files_of(target).empty());
}

TEST(WriteFileAtomic, AFailureNamesTheFileAndKeepsTheOldOne) {
  const std::string old_bytes = std::string("{\"clients\":[1,2,3]}\n\0tail", 25);
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> arrange;
    std::string target;  // relative to the folder
    std::function<std::string(const std::string&)> reason;  // of the target
    const char* kept;    // the file that must stay byte for byte as it was, if any
  };
  const Case cases[] = {
      {"target is a folder, which is never replaced",
       [&](const TempFolder& d) {
         ::mkdir((d / "data.json").c_str(), 0755);
         put(d / "data.json/inside", old_bytes);
       },
       "data.json", [](const std::string&) { return "it is a folder, not a file"; }, "data.json/inside"},
      {"missing folder", [](const TempFolder&) {}, "nowhere/data.json",
       [](const std::string&) { return "No such file or directory (os error 2)"; }, nullptr},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    c.arrange(dir);
    const std::string target = dir / c.target;
    // In a child, so that a write that blocks fails the test instead of hanging it.
    auto outcome = run_in_child([&] { return answer_of(write_file_atomic(target, "new")); },
                                std::chrono::seconds(5));
    EXPECT_FALSE(outcome.timed_out) << c.name;
    EXPECT_EQ(outcome.answer, "Cannot save " + target + ": " + c.reason(target)) << c.name;
    if (c.kept) {
      EXPECT_EQ(contents_of(dir / c.kept), old_bytes) << c.name;
    }
    // A failed save leaves no file of its own behind.
    EXPECT_TRUE(temp_files_of(target).empty()) << c.name;
  }
}

// What a save finds where its file should be and may not replace: the rename would put a
// file in the place of a FIFO, a socket or a device (or of what a link leads to), taking it
// from the user. Nothing is written, and the text names the path and what is there.
TEST(WriteFileAtomic, OnlyAFileIsEverReplaced) {
  struct Case {
    const char* name;
    std::function<bool(const TempFolder&)> arrange;  // false: not possible here
    const char* reason;
  };
  const Case cases[] = {
      {"FIFO", [](const TempFolder& d) { return ::mkfifo((d / "data.json").c_str(), 0600) == 0; },
       "it is a named pipe (FIFO), not a file"},
      {"link to a FIFO",
       [](const TempFolder& d) {
         return ::mkfifo((d / "pipe").c_str(), 0600) == 0 && ::symlink("pipe", (d / "data.json").c_str()) == 0;
       },
       "it is a link to a named pipe (FIFO), not to a file"},
      {"link to a folder",
       [](const TempFolder& d) {
         return ::mkdir((d / "folder").c_str(), 0755) == 0 && ::symlink("folder", (d / "data.json").c_str()) == 0;
       },
       "it is a link to a folder, not to a file"},
      {"socket",
       [](const TempFolder& d) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         const std::string path = d / "data.json";
         if (fd < 0 || path.size() >= sizeof address.sun_path) return false;
         std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
         const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
         ::close(fd);
         return bound;
       },
       "it is a socket, not a file"},
      // A device node of its own in the test's folder (only the super-user can make one), never
      // one of the system's.
      {"link to a device",
       [](const TempFolder& d) {
         return ::mknod((d / "device").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                ::symlink("device", (d / "data.json").c_str()) == 0;
       },
       "it is a link to a character device, not to a file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    if (!c.arrange(dir)) continue;
    const std::string target = dir / "data.json";
    struct stat before {};
    ASSERT_EQ(::lstat(target.c_str(), &before), 0);
    auto outcome = run_in_child([&] { return answer_of(write_file_atomic(target, "new")); },
                                std::chrono::seconds(5));
    EXPECT_FALSE(outcome.timed_out);
    EXPECT_EQ(outcome.answer, "Cannot save " + target + ": " + c.reason);
    struct stat after {};
    ASSERT_EQ(::lstat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the entry was replaced";
    EXPECT_TRUE(temp_files_of(target).empty());
  }
}

// A file name may be up to 255 bytes long; the temporary files of a 253-byte name cannot simply
// add ".<tag>.tmp", so they start with a shorter name of their own that still belongs to that
// file alone.
TEST(WriteFileAtomic, TheLongestLegalNameIsSaved) {
  TempFolder dir;
  const std::string stem(231, 'x');
  const std::string name = "tallyvane-invoice-" + stem + ".pdf";
  ASSERT_EQ(name.size(), 253u);
  const std::string other = "tallyvane-invoice-" + stem + ".csv";
  EXPECT_NE(save_files_stem(dir / name), save_files_stem(dir / other));
  EXPECT_LE(file_name(save_files_stem(dir / name)).size() + std::string_view(".01234567.tmp").size(), 255u);
  EXPECT_EQ(parent_path(save_files_stem(dir / name)), dir.path().string());

  ASSERT_EQ(answer_of(write_file_atomic(dir / name, "invoice")), "ok");
  EXPECT_EQ(contents_of(dir / name), "invoice");
  EXPECT_TRUE(temp_files_of(dir / name).empty());
  // The same with a 255-byte name whose cut would fall inside a character: the names keep the
  // character whole or leave it out.
  const std::string wide = std::string(224, 'x') + "\xC3\xA9" + std::string(25, 'y') + ".pdf";
  ASSERT_EQ(wide.size(), 255u);
  EXPECT_EQ(file_name(save_files_stem(dir / wide)).substr(0, 225), std::string(224, 'x') + "-");
  ASSERT_EQ(answer_of(write_file_atomic(dir / wide, "x")), "ok");
  EXPECT_EQ(contents_of(dir / wide), "x");
}

// A user who closed the ledger to others (chmod 600) finds it closed after every save, and its
// bytes are never in a file more open than that, not even the temporary one.
TEST(WriteFileAtomic, TheNewFileTakesThePermissionsOfTheOneItReplaces) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  const auto mode_of = [](const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777u;
  };
  const mode_t umask_before = ::umask(022);
  for (const mode_t mode : {0600u, 0640u, 0400u, 0664u, 0755u}) {
    SCOPED_TRACE(::testing::Message() << "mode " << std::oct << mode);
    put(target, "old ledger");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    mode_t temp_mode = 0;
    ASSERT_EQ(answer_of(write_file_atomic(target, "new ledger", [&]() -> Status {
                const auto temps = temp_files_of(target);
                if (temps.size() == 1) temp_mode = mode_of(temps[0]);
                return {};
              })),
              "ok");
    EXPECT_EQ(contents_of(target), "new ledger");
    EXPECT_EQ(mode_of(target), mode);
    EXPECT_EQ(temp_mode, mode);
  }
  // A file that replaces none gets what the umask leaves, as every new file does.
  const std::string fresh = dir / "tallyvane_config.json";
  ASSERT_EQ(answer_of(write_file_atomic(fresh, "{}")), "ok");
  EXPECT_EQ(mode_of(fresh), 0644u);
  ::umask(umask_before);
}

// The rename of a save frees the blocks of the file it replaces while the caller waits, unless
// that file has another name. A large one gets a second name just before the rename, which goes
// once the save is done; a small one costs the rename nothing and gets none. The folder's events
// tell the order: the second name is made before the rename and removed after it.
TEST(WriteFileAtomic, ALargeFileItReplacesHasASecondNameFromJustBeforeTheRenameToAfterIt) {
  struct Case {
    const char* name;
    std::size_t old_size;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"a large file", 2 << 20,
       {"create temporary", "create second name", "moved from temporary", "moved to file", "delete second name"}},
      {"a small file", 100, {"create temporary", "moved from temporary", "moved to file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string target = dir / "tallyvane_data.json";
    put(target, std::string(c.old_size, 'o'));
    const int old_file = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(old_file, 0);
    const int events = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(events, 0);
    ASSERT_GE(::inotify_add_watch(events, dir.path().c_str(), IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE), 0);
    ASSERT_EQ(answer_of(write_file_atomic(target, "new ledger")), "ok");
    wait_for_removals();
    std::vector<std::string> seen;
    alignas(inotify_event) char buffer[64 * 1024];
    for (ssize_t n; (n = ::read(events, buffer, sizeof buffer)) > 0;) {
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        const std::string name = e->len > 0 ? e->name : "";
        const char* what = (e->mask & IN_CREATE) ? "create" : (e->mask & IN_MOVED_FROM) ? "moved from"
                         : (e->mask & IN_MOVED_TO) ? "moved to" : "delete";
        const char* which = name == "tallyvane_data.json"        ? "file"
                            : is_temp_file_of(target, name)       ? "temporary"
                            : is_replaced_file_of(target, name)   ? "second name"
                                                                  : "other";
        seen.push_back(std::string(what) + " " + which);
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    ::close(events);
    EXPECT_EQ(seen, c.events);
    EXPECT_EQ(contents_of(target), "new ledger");
    // The old file has no name left: its blocks are free.
    struct stat st {};
    ASSERT_EQ(::fstat(old_file, &st), 0);
    EXPECT_EQ(st.st_nlink, 0u);
    ::close(old_file);
  }
}

// A crash (or an exit) between a save's rename and the removal of the second name leaves it
// beside the file; the next save removes it, and only names of that kind of that file.
TEST(WriteFileAtomic, SecondNamesLeftBesideTheFileGoWithTheNextSave) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "ledger");
  struct Case {
    std::string name;
    bool removed;
  };
  const Case cases[] = {
      {"tallyvane_data.json.0123abcd.old", true},
      {"tallyvane_data.json.ffffffff.old", true},
      {"tallyvane_data.json.old", false},
      {"tallyvane_data.json.0123abcd.old.bak", false},
      {"tallyvane_data.json.0123abcg.old", false},
      {"tallyvane_data.json.0123abcd.tmp.old", false},
      {"tallyvane_config.json.0123abcd.old", false},
  };
  for (const Case& c : cases) put(dir / c.name, "left");
  {
    auto turn = SaveLock::take(target);
    ASSERT_TRUE(turn.ok()) << turn.error();
    ASSERT_EQ(answer_of(write_file_atomic(target, "new ledger")), "ok");
  }
  wait_for_removals();
  for (const Case& c : cases) EXPECT_EQ(!path_exists(dir / c.name), c.removed) << c.name;
  EXPECT_EQ(contents_of(target), "new ledger");
}

TEST(WriteNewFileAtomic, TakesTheNextFreeNameAndNeverReplacesOne) {
  TempFolder dir;
  put(dir / "backup.json", "someone's file");
  const auto write = [&](const std::string& path, std::string_view text) {
    auto written = write_new_file_atomic_streamed(path, [&](const ByteSink& sink) { return sink(text); });
    return written ? *written : written.error();
  };
  EXPECT_EQ(write(dir / "backup.json", "first"), dir / "backup-2.json");
  EXPECT_EQ(write(dir / "backup.json", "second"), dir / "backup-3.json");
  EXPECT_EQ(write(dir / "notes", "third"), dir / "notes");
  EXPECT_EQ(write(dir / "notes", "fourth"), dir / "notes-2");
  EXPECT_EQ(contents_of(dir / "backup.json"), "someone's file");
  EXPECT_EQ(contents_of(dir / "backup-2.json"), "first");
  EXPECT_EQ(contents_of(dir / "backup-3.json"), "second");
  EXPECT_EQ(contents_of(dir / "notes-2"), "fourth");
  EXPECT_EQ(write(dir / "nowhere/backup.json", "x"),
            "Cannot save " + dir / "nowhere/backup.json" + ": No such file or directory (os error 2)");
}

TEST(CheckNoNul, RefusesAPathTheSystemWouldCutShort) {
  EXPECT_TRUE(check_no_nul("/home/u/exports").ok());
  const std::string cut("/b/backup.json\0-other.json", 26);
  const Status refused = check_no_nul(cut);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "The path /b/backup.json\\0-other.json holds a NUL character, which no file name can hold");
}

TEST(WriteFileAtomic, AFolderTheUserCannotWriteFailsWithPermissionDenied) {
  TempFolder dir;
  const std::string folder = dir / "locked";
  ASSERT_TRUE(create_folders(folder).ok());
  const std::string target = join_path(folder, "tallyvane_config.json");
  put(target, "{\"business_name\":\"Old\"}");
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  // The super-user writes anywhere, so the save runs as "nobody" when the tests run as root.
  auto outcome = run_as_ordinary_user([&] { return answer_of(write_file_atomic(target, "{}")); });
  if (outcome.answer == "cannot drop privileges") GTEST_SKIP() << outcome.answer;
  EXPECT_EQ(outcome.answer, "Cannot save " + target + ": Permission denied (os error 13)");
  EXPECT_EQ(contents_of(target), "{\"business_name\":\"Old\"}");
}

TEST(WriteFileAtomic, AFullDiskNamesTheFileAndKeepsTheOldOne) {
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
  EXPECT_EQ(outcome.answer, "Cannot save " + target + ": File too large (os error 27)");
  EXPECT_EQ(contents_of(target), "old ledger");
  EXPECT_TRUE(temp_files_of(target).empty());
}

// A disk that fails a sync (on the way, of a large file, or at the end) or the rename: the save
// answers the system's error and the old file stays; the next save goes through.
TEST(WriteFileAtomic, AFailingSyncOrRenameFailsTheSaveAndTheNextSaveWorks) {
  struct Case {
    const char* name;
    std::initializer_list<long> calls;
    std::size_t size;
    // Made on once the sync beside has been failed: a writer done before that thread wakes
    // leaves it all to the sync at the end.
    bool waits_for_the_failure;
    // Large enough to get a second name before the rename, which must go with the failure.
    bool large_old_file = false;
  };
  const Case cases[] = {
      {"a sync on the way of a large file", {SYS_fdatasync}, 8 << 20, true},
      {"the sync at the end of a small file", {SYS_fsync}, 100, false},
      {"the sync at the end of a large file", {SYS_fsync}, 8 << 20, false},
      {"the rename", {SYS_rename, SYS_renameat, SYS_renameat2}, 8 << 20, false},
      {"the rename over a large file", {SYS_rename, SYS_renameat, SYS_renameat2}, 8 << 20, false, true},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const std::string target = dir / "tallyvane_data.json";
    const std::string old = c.large_old_file ? std::string(2 << 20, 'o') : "old ledger";
    put(target, old);
    auto outcome = run_in_child([&] {
      if (!testing::fail_system_calls(c.calls, EIO)) return std::string("no filter");
      // Made in pieces as a ledger is, so that the large one is synced on the way too.
      const std::string piece(64 * 1024, 'n');
      return answer_of(write_file_atomic_streamed(target, [&](const ByteSink& sink) -> Status {
        for (std::size_t done = 0; done < c.size; done += piece.size()) {
          if (auto st = sink(std::string_view(piece).substr(0, std::min(piece.size(), c.size - done))); !st) return st;
          if (c.waits_for_the_failure && done == std::size_t{2} << 20) {
            while (testing::failed_calls() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }
        return {};
      }));
    });
    if (outcome.answer == "no filter") GTEST_SKIP() << "the system takes no call filter";
    EXPECT_FALSE(outcome.timed_out) << c.name;
    EXPECT_EQ(outcome.answer, "Cannot save " + target + ": Input/output error (os error 5)") << c.name;
    // Compared whole, not shown: a file that was replaced holds megabytes.
    EXPECT_TRUE(contents_of(target) == old) << c.name;
    EXPECT_TRUE(temp_files_of(target).empty()) << c.name;
    EXPECT_TRUE(replaced_files_of(target).empty()) << c.name;
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_nlink, 1u) << c.name;
    ASSERT_TRUE(write_file_atomic(target, "new ledger").ok()) << c.name;
    EXPECT_EQ(contents_of(target), "new ledger") << c.name;
  }
}

// A full disk in the middle of a large file, once its bytes are being synced beside the writing:
// the save fails at once and the next one goes through.
TEST(WriteFileAtomic, AFullDiskHalfWayThroughALargeFileKeepsTheOldOne) {
  TempFolder dir;
  const std::string target = dir / "tallyvane_data.json";
  put(target, "old ledger");
  auto outcome = run_in_child([&] {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{5 << 20, 5 << 20};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string piece(64 * 1024, 'n');
    return answer_of(write_file_atomic_streamed(target, [&](const ByteSink& sink) -> Status {
      for (int k = 0; k < 160; ++k) {
        if (auto st = sink(piece); !st) return st;
      }
      return {};
    }));
  });
  EXPECT_FALSE(outcome.timed_out);
  EXPECT_EQ(outcome.answer, "Cannot save " + target + ": File too large (os error 27)");
  EXPECT_TRUE(contents_of(target) == "old ledger");
  EXPECT_TRUE(temp_files_of(target).empty());
  ASSERT_TRUE(write_file_atomic(target, std::string(6 << 20, 'm')).ok());
  EXPECT_TRUE(contents_of(target) == std::string(6 << 20, 'm'));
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
  const auto left = temp_files_of(target);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(contents_of(left[0]), std::string(4096, 'n'));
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
  EXPECT_TRUE(temp_files_of(target).empty());

  // A producer that throws (out of memory half-way) leaves nothing behind either.
  EXPECT_THROW((void)write_file_atomic_streamed(target, [](const ByteSink& sink) -> Status {
                 (void)sink("{\"half\"");
                 throw std::bad_alloc();
               }),
               std::bad_alloc);
  EXPECT_EQ(contents_of(target), "{\n  \"clients\": []\n}");
  EXPECT_TRUE(temp_files_of(target).empty());
}

TEST(WriteFile, TruncatesALongerFile) {
  TempFolder dir;
  put(dir / "export.csv", std::string(5000, 'x'));
  ASSERT_TRUE(write_file(dir / "export.csv", "Date\n").ok());
  EXPECT_EQ(contents_of(dir / "export.csv"), "Date\n");
  EXPECT_EQ(answer_of(write_file(dir / "no/export.csv", "x")),
            "No such file or directory (os error 2)");
}

TEST(ReadFile, RefusesAFileAboveItsBoundBeforeReadingIt) {
  TempFolder dir;
  put(dir / "hundred", std::string(100, 'x'));
  put(dir / "hundred-and-one", std::string(101, 'x'));
  EXPECT_EQ(contents_of(dir / "hundred"), std::string(100, 'x'));
  auto at_bound = read_file(dir / "hundred", 100);
  ASSERT_TRUE(at_bound.ok());
  auto over = read_text_file(dir / "hundred-and-one", 100);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), dir / "hundred-and-one" + " is too large to read (101 B, more than 100 B)");

  // A sparse file claims its size at once; reading it must neither try to hold it nor take
  // long. In a child, so that a failed allocation ends the child and not the test run.
  const std::string huge = dir / "huge.json";
  const std::uint64_t size = testing::make_sparse_file(huge, kOverReadBound);
  ASSERT_NE(size, 0u) << "the file system makes no sparse file";
  auto outcome = run_in_child([&] {
    auto got = read_text_file(huge);
    return got ? std::string("read") : got.error();
  });
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(outcome.answer, huge + " is too large to read (" + size_text(size) + ", more than 1 GiB)");
}

TEST(SizeText, WholeUnitsStayWholeAndOthersKeepOneDecimal) {
  struct Case {
    std::uint64_t bytes;
    const char* want;
  };
  const Case cases[] = {
      {0, "0 B"},
      {1023, "1023 B"},
      {1024, "1 KiB"},
      {1536, "1.5 KiB"},
      {std::uint64_t{256} << 20, "256 MiB"},
      {10'800'000, "10.3 MiB"},
      {(std::uint64_t{1} << 30) - 1000, "1 GiB"},
      {std::uint64_t{2} << 40, "2 TiB"},
      {~std::uint64_t{0}, "16 EiB"},
  };
  for (const auto& c : cases) EXPECT_EQ(size_text(c.bytes), c.want) << c.bytes;
}

TEST(WriteFileAtomic, WhatIsAtATemporaryNameIsNeverWrittenThroughOrFollowed) {
  // What a crash of an older version leaves, or what someone plants in a shared export folder,
  // at a temporary file's name: the save writes a file of its own and leaves it alone (a lock
  // holder removes leftovers of its file; see save_lock_test).
  struct Case {
    const char* name;
    std::function<void(const TempFolder&)> arrange;
  };
  const Case cases[] = {
      {"longer file", [](const TempFolder& d) { put(d / "data.json.tmp", std::string(10'000, 'z')); }},
      {"link to another file",
       [](const TempFolder& d) { ASSERT_EQ(::symlink((d / "victim").c_str(), (d / "data.json.tmp").c_str()), 0); }},
      {"link to nothing",
       [](const TempFolder& d) { ASSERT_EQ(::symlink((d / "nothing").c_str(), (d / "data.json.tmp").c_str()), 0); }},
      {"FIFO without reader", [](const TempFolder& d) { ASSERT_EQ(::mkfifo((d / "data.json.tmp").c_str(), 0600), 0); }},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    put(dir / "victim", "someone else's file");
    put(dir / "data.json", "old");
    c.arrange(dir);
    auto outcome = run_in_child([&] { return answer_of(write_file_atomic(dir / "data.json", "new")); },
                                std::chrono::seconds(5));
    EXPECT_EQ(outcome.answer, "ok") << c.name;
    EXPECT_EQ(contents_of(dir / "data.json"), "new") << c.name;
    EXPECT_EQ(contents_of(dir / "victim"), "someone else's file") << c.name;
    EXPECT_EQ(temp_files_of(dir / "data.json"), std::vector<std::string>{dir / "data.json.tmp"}) << c.name;
    EXPECT_FALSE(exists_unfollowed(dir / "nothing")) << c.name;
  }
}

TEST(WriteFileAtomic, ALinkAtTheTargetIsReplacedUnlessTheSaveAsksForItsTarget) {
  TempFolder dir;
  ASSERT_TRUE(create_folders(dir / "synced").ok());
  put(dir / "synced/ledger.json", "old");
  ASSERT_EQ(::symlink("synced/ledger.json", (dir / "export.json").c_str()), 0);
  // An export replaces a link in its folder, never writing where the link leads.
  ASSERT_TRUE(write_file_atomic(dir / "export.json", "export").ok());
  EXPECT_FALSE(is_symlink(dir / "export.json"));
  EXPECT_EQ(contents_of(dir / "synced/ledger.json"), "old");
}

TEST(SaveTarget, FollowsLinksToTheFileTheyLeadTo) {
  TempFolder dir;
  ASSERT_TRUE(create_folders(dir / "synced/deep").ok());
  put(dir / "synced/deep/ledger.json", "x");
  ::symlink((dir / "synced/deep/ledger.json").c_str(), (dir / "absolute").c_str());
  ::symlink("deep/ledger.json", (dir / "synced/relative").c_str());
  ::symlink("synced/relative", (dir / "chain").c_str());
  ::symlink("gone/ledger.json", (dir / "dangling").c_str());
  ::symlink("loop-b", (dir / "loop-a").c_str());
  ::symlink("loop-a", (dir / "loop-b").c_str());
  struct Case {
    std::string path;
    std::string want;
  };
  const Case cases[] = {
      {dir / "plain.json", dir / "plain.json"},  // missing: a new file is made there
      {dir / "synced/deep/ledger.json", dir / "synced/deep/ledger.json"},
      {dir / "absolute", dir / "synced/deep/ledger.json"},
      {dir / "synced/relative", dir / "synced/deep/ledger.json"},
      {dir / "chain", dir / "synced/deep/ledger.json"},
      {dir / "dangling", dir / "dangling" + " is a link to " + (dir / "gone/ledger.json") + ", which does not exist"},
      {dir / "loop-a", dir / "loop-a" + ": Too many levels of symbolic links (os error 40)"},
  };
  for (const auto& c : cases) {
    auto got = save_target(c.path);
    EXPECT_EQ(got ? *got : got.error(), c.want) << c.path;
  }
}

TEST(SetAsideUnreadable, RenamesTheFileKeepingItsBytesAndNeverReplacesAnother) {
  const TimePoint at = std::chrono::sys_days{std::chrono::year{2024} / 3 / 11} + std::chrono::hours{10} +
                       std::chrono::minutes{15};
  TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  const std::string bytes("{\"clients\":[\xff\0", 14);
  put(path, bytes);
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  auto first = set_aside_unreadable(path, at);
  ASSERT_TRUE(first.ok()) << first.error();
  EXPECT_EQ(*first, path + ".unreadable-20240311-101500");
  EXPECT_FALSE(path_exists(path));
  struct stat after {};
  ASSERT_EQ(::stat(first->c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, not a copy
  EXPECT_EQ(contents_of(*first), bytes);

  // Within the same second: a new name, and the earlier file stays as it was.
  put(path, "second");
  auto second = set_aside_unreadable(path, at);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, path + ".unreadable-20240311-101500-2");
  EXPECT_EQ(contents_of(*first), bytes);
  EXPECT_EQ(contents_of(*second), "second");

  auto missing = set_aside_unreadable(dir / "none.json", at);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(SetAsideUnreadable, UnderInjectedFaults) {
  const TimePoint at = std::chrono::sys_days{std::chrono::year{2024} / 3 / 11};
  {
    // A full disk takes nothing from a rename: even a 2 TiB file is set aside at once.
    TempFolder dir;
    const std::string path = dir / "tallyvane_data.json";
    const std::uint64_t size = testing::make_sparse_file(path, kOverReadBound);
    ASSERT_NE(size, 0u);
    auto outcome = run_in_child([&] {
      std::signal(SIGXFSZ, SIG_IGN);
      rlimit limit{4096, 4096};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      auto moved = set_aside_unreadable(path, at);
      return moved ? *moved : moved.error();
    });
    EXPECT_EQ(outcome.answer, path + ".unreadable-20240311-000000");
    EXPECT_EQ(fs::file_size(path + ".unreadable-20240311-000000"), size);
  }
  {
    // A folder the user cannot write: the system's text, and the file stays where it was.
    TempFolder dir;
    const std::string folder = dir / "locked";
    ASSERT_TRUE(create_folders(folder).ok());
    const std::string path = join_path(folder, "tallyvane_config.json");
    put(path, "{broken");
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    auto outcome = run_as_ordinary_user([&] {
      auto moved = set_aside_unreadable(path, at);
      return moved ? *moved : moved.error();
    });
    if (outcome.answer == "cannot drop privileges") GTEST_SKIP() << outcome.answer;
    EXPECT_EQ(outcome.answer, "Permission denied (os error 13)");
    EXPECT_EQ(contents_of(path), "{broken");
  }
}

TEST(KeepAsItIs, ASecondNameOfTheFileOrElseACopyNeverReplacingAnother) {
  const TimePoint at = std::chrono::sys_days{std::chrono::year{2024} / 3 / 11} + std::chrono::hours{10};
  TempFolder dir;
  const std::string path = dir / "tallyvane_data.json";
  put(path, "ledger");
  put(path + ".before-restore-20240311-100000", "an earlier one");
  auto kept = keep_as_it_is(path, ".before-restore-", at);
  ASSERT_TRUE(kept.ok()) << kept.error();
  EXPECT_EQ(*kept, path + ".before-restore-20240311-100000-2");
  EXPECT_EQ(fs::hard_link_count(path), 2u);
  EXPECT_EQ(contents_of(path + ".before-restore-20240311-100000"), "an earlier one");
  EXPECT_EQ(contents_of(path), "ledger");

  // Where no second name may be made (here: a file of another user, which the system keeps
  // from being linked), a complete copy is kept.
  TempFolder open_dir;
  ASSERT_EQ(::chmod(open_dir.path().c_str(), 0777), 0);
  const std::string theirs = open_dir / "tallyvane_data.json";
  put(theirs, "their ledger");
  auto outcome = run_as_ordinary_user([&] {
    auto copy = keep_as_it_is(theirs, ".before-restore-", at);
    return copy ? *copy : copy.error();
  });
  if (outcome.answer == "cannot drop privileges") GTEST_SKIP() << outcome.answer;
  EXPECT_EQ(outcome.answer, theirs + ".before-restore-20240311-100000");
  EXPECT_EQ(contents_of(outcome.answer), "their ledger");
  EXPECT_EQ(fs::hard_link_count(theirs), 1u);
  EXPECT_TRUE(temp_files_of(outcome.answer).empty());

  auto missing = keep_as_it_is(dir / "none.json", ".before-restore-", at);
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "Cannot keep a copy of " + dir / "none.json" + ": No such file or directory (os error 2)");
}

TEST(WriteAll, GoesOnAfterSignalsInterruptTheWrite) {
  // A pipe read slowly while a timer interrupts the writer again and again: every byte arrives.
  auto outcome = run_in_child([] {
    struct sigaction on_alarm {};
    on_alarm.sa_handler = [](int) {};
    on_alarm.sa_flags = 0;  // no SA_RESTART: the write returns with EINTR or short
    ::sigaction(SIGALRM, &on_alarm, nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return std::string("no pipe");
    const std::string bytes(4 << 20, 'b');
    pid_t reader = ::fork();
    if (reader == 0) {
      ::close(fds[1]);
      std::size_t total = 0;
      char buffer[16 * 1024];
      for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) total += static_cast<std::size_t>(n);
        ::usleep(200);
      }
      ::_exit(total == bytes.size() ? 0 : 1);
    }
    ::close(fds[0]);
    itimerval every{{0, 500}, {0, 500}};
    ::setitimer(ITIMER_REAL, &every, nullptr);
    const Status written = write_all(fds[1], bytes);
    itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::close(fds[1]);
    int status = 0;
    ::waitpid(reader, &status, 0);
    return answer_of(written) + (WIFEXITED(status) && WEXITSTATUS(status) == 0 ? " all" : " short");
  });
  EXPECT_EQ(outcome.answer, "ok all");
}

}  // namespace
}  // namespace tv
