// A large file read by mapping it where the system's cache holds it: no new memory and no copy of
// its bytes. The system stops a program (SIGBUS) that touches a mapped page past the end of a file
// another program has cut short; here the pages that are gone read as zeros instead, and the map
// is marked, so that its reader drops what it made of them and reads the file again.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "support/files.h"
#include "support/files_private.h"
#include "support/kept_threads.h"

namespace tv {

namespace {

// Below this a file is read: mapping it saves little, and a map costs a guard of its own.
constexpr std::uint64_t kMapFrom = std::uint64_t{1} << 20;

// The maps being read, for the signal handler to know them by address. A slot's generation is
// odd while its range changes, so that the handler never takes half of an old range and half of
// a new one for a map.
struct GuardSlot {
  std::atomic<bool> taken{false};
  std::atomic<std::uint64_t> generation{0};
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> cut{false};
};
constexpr std::size_t kGuardSlots = 8;
std::array<GuardSlot, kGuardSlots> g_slots;
std::uintptr_t g_page_size = 4096;
// The handler that was there before ours: faults in other memory are its own.
struct sigaction g_before {};

void pass_on(int signal, siginfo_t* info, void* context) {
  if ((g_before.sa_flags & SA_SIGINFO) != 0 && g_before.sa_sigaction != nullptr) {
    g_before.sa_sigaction(signal, info, context);
    return;
  }
  if (g_before.sa_handler != SIG_DFL && g_before.sa_handler != SIG_IGN) {
    g_before.sa_handler(signal);
    return;
  }
  // As without this handler: the system's own action, which ends the program. The signal is
  // held until this handler returns; a fault would come again all the same.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  ::sigemptyset(&plain.sa_mask);
  ::sigaction(signal, &plain, nullptr);
  ::raise(signal);
}

// Only async-signal-safe work: atomics, mmap and the handler before.
void on_bus_error(int signal, siginfo_t* info, void* context) {
  const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (GuardSlot& slot : g_slots) {
    const std::uint64_t generation = slot.generation.load();
    const std::uintptr_t begin = slot.begin.load();
    const std::uintptr_t end = slot.end.load();
    if (generation % 2 != 0 || slot.generation.load() != generation) continue;
    if (begin == 0 || at < begin || at >= end) continue;
    // Zeros from the page that is gone to the end of the map: the file ends before them now.
    const std::uintptr_t page = at & ~(g_page_size - 1);
    void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (zeros == MAP_FAILED) break;
    slot.cut.store(true);
    return;
  }
  pass_on(signal, info, context);
}

// Puts the handler in place unless it is there already (another part of the program may have
// put its own over it since the last map).
void install_handler() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  struct sigaction now {};
  if (::sigaction(SIGBUS, nullptr, &now) != 0) return;
  if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == on_bus_error) return;
  g_page_size = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  g_before = now;
  struct sigaction ours {};
  ours.sa_sigaction = on_bus_error;
  ours.sa_flags = SA_SIGINFO | SA_RESTART;
  ::sigemptyset(&ours.sa_mask);
  if (::sigaction(SIGBUS, &ours, nullptr) != 0) g_before = {};
}

// A slot for the map of `size` bytes at `begin`, or -1 when all are taken.
int watch(const char* begin, std::size_t size) {
  install_handler();
  for (std::size_t i = 0; i < g_slots.size(); ++i) {
    GuardSlot& slot = g_slots[i];
    bool free = false;
    if (!slot.taken.compare_exchange_strong(free, true)) continue;
    slot.generation.fetch_add(1);
    slot.cut.store(false);
    slot.begin.store(reinterpret_cast<std::uintptr_t>(begin));
    slot.end.store(reinterpret_cast<std::uintptr_t>(begin) + size);
    slot.generation.fetch_add(1);
    return static_cast<int>(i);
  }
  return -1;
}

void unwatch(int i) {
  GuardSlot& slot = g_slots[static_cast<std::size_t>(i)];
  slot.generation.fetch_add(1);
  slot.begin.store(0);
  slot.end.store(0);
  slot.generation.fetch_add(1);
  slot.taken.store(false);
}

}  // namespace

FileText::FileText(std::string bytes) : read_(std::move(bytes)) {}

FileText::FileText(const char* mapped, std::size_t size, int slot) : mapped_(mapped), size_(size), slot_(slot) {}

FileText::FileText(FileText&& other) noexcept
    : read_(std::move(other.read_)), mapped_(other.mapped_), size_(other.size_), slot_(other.slot_) {
  other.mapped_ = nullptr;
  other.slot_ = -1;
}

FileText::~FileText() {
  if (!mapped_) return;
  // Out of the handler's sight first: the range may be mapped again for something else.
  unwatch(slot_);
  // Taking the map apart costs a long ledger's reader a third of a millisecond (every thread of
  // the process is told of it), which nothing that reads the ledger needs to wait for.
  void* at = const_cast<char*>(mapped_);
  const std::size_t size = size_;
  if (!run_on_kept_thread([at, size] { ::munmap(at, size); })) ::munmap(at, size);
}

std::string_view FileText::view() const { return mapped_ ? std::string_view(mapped_, size_) : std::string_view(read_); }

bool FileText::cut_short() const { return mapped_ && g_slots[static_cast<std::size_t>(slot_)].cut.load(); }

Result<FileText> map_text_file(const std::string& path, std::uint64_t max_bytes) {
  const auto read = [&]() -> Result<FileText> {
    auto text = read_text_file(path, max_bytes);
    if (!text) return text.take_error();
    return FileText(std::move(*text));
  };
  auto opened = files_detail::open_whole_file(path, max_bytes);
  if (!opened) return opened.take_error();
  if (opened->size < kMapFrom) return read();
  const auto size = static_cast<std::size_t>(opened->size);
  // Every page at once, from the cache, instead of one fault for each as the reader comes to it.
  void* at = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, opened->fd.get(), 0);
  // A file system that cannot map its files is read.
  if (at == MAP_FAILED) return read();
  const int slot = watch(static_cast<const char*>(at), size);
  if (slot < 0) {
    ::munmap(at, size);
    return read();
  }
  FileText bytes(static_cast<const char*>(at), size, slot);
  const bool utf8 = files_detail::is_valid_utf8_side_by_side(bytes.view());
  // Cut short already: read as it is now.
  if (bytes.cut_short()) return read();
  if (!utf8) return fail(kNotUtf8Text);
  return bytes;
}

}  // namespace tv
