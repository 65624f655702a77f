// Loading and saving the data file. An existing file that does not load is never replaced by
// the empty ledger: its bytes are copied aside first, or, when that is impossible, saving is
// refused for the whole run.
#include "retainer/data_store.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <fmt/format.h>

#include "support/dates.h"
#include "support/files.h"
#include "support/folders.h"

namespace tv {
namespace {

constexpr std::string_view kKeptAside =
    "The data file {} could not be read ({}). Its content was kept as {}; Tallyvane starts with an empty ledger.";
constexpr std::string_view kNotKeptAside =
    "The data file {} could not be read ({}) and could not be copied aside ({}). Tallyvane will not save over it: "
    "move or repair the file, then start Tallyvane again.";

// Creates `path` only when nothing is there yet, so an earlier copy is never overwritten.
// Answers false (and no error) when the name is taken.
Result<bool> write_new_file(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return false;
    return fail(os_error_text(errno));
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      ::unlink(path.c_str());
      return fail(os_error_text(err));
    }
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const int err = errno;
    ::unlink(path.c_str());
    return fail(os_error_text(err));
  }
  return true;
}

// Copies the unusable data file to "<name>.unreadable-<UTC %Y%m%d-%H%M%S>" (with "-2", "-3", ...
// when that name is taken) and answers the copy's path.
Result<std::string> copy_aside(const std::string& path, const Clock& clock) {
  auto bytes = read_file(path);
  if (!bytes) return bytes.take_error();
  const std::string stem = path + ".unreadable-" + format_timestamp_compact(clock.now());
  for (int n = 1; n <= 1000; ++n) {
    const std::string candidate = n == 1 ? stem : stem + "-" + std::to_string(n);
    auto written = write_new_file(candidate, *bytes);
    if (!written) return written.take_error();
    if (*written) return candidate;
  }
  return fail(os_error_text(EEXIST));
}

}  // namespace

std::string data_folder() {
  const auto base = local_data_folder();
  return base ? join_path(*base, kDataFolderName) : std::string(".");
}

DataStore DataStore::load(const Clock& clock) {
  const std::string folder = data_folder();
  // A folder that cannot be made shows up as the first save's error.
  (void)create_folders(folder);
  return load_file(join_path(folder, kDataFileName), clock);
}

DataStore DataStore::load_file(std::string path, const Clock& clock) {
  DataStore store;
  store.path = std::move(path);
  if (!path_exists(store.path)) return store;

  auto text = read_text_file(store.path);
  Result<StoreData> parsed = text ? parse_data_file(*text) : Result<StoreData>(text.take_error());
  if (parsed) {
    store.data = std::move(*parsed);
    return store;
  }

  auto copy = copy_aside(store.path, clock);
  if (copy) {
    store.load_problem = fmt::format(kKeptAside, store.path, parsed.error(), *copy);
  } else {
    store.save_blocked = fmt::format(kNotKeptAside, store.path, parsed.error(), copy.error());
    store.load_problem = store.save_blocked;
  }
  return store;
}

Status DataStore::save() {
  if (save_blocked) return fail(*save_blocked);
  if (const std::string folder = parent_path(path); !folder.empty()) {
    if (auto st = create_folders(folder); !st) return st;
  }
  return write_data_file(path, data);
}

std::vector<Client> DataStore::clients() const { return data.clients; }

}  // namespace tv
