// Writing a file so that its bytes go to disk while the rest is being made: the system is told
// to start on each megabyte, and a thread beside the writer syncs what is written so far.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/files_private.h"

namespace tv::files_detail {

namespace {

// Each megabyte written is handed to the system's writing at once.
constexpr std::size_t kStartStep = 1024 * 1024;
// All written so far is synced beside the writer every megabyte: the disk waits for each sync
// before it takes the next, so that what the last one found is on the disk by then and the
// sync at the end has only the rest left. A file under a megabyte is never synced beside.
constexpr std::size_t kSyncStep = 1024 * 1024;

int fdatasync_retrying(int fd) {
  int rc;
  do {
    rc = ::fdatasync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

int fsync_retrying(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

WriteBehind::~WriteBehind() { stop(); }

Status WriteBehind::write(std::string_view piece) {
  if (auto written = write_all(fd_, piece); !written) return written;
  written_ += piece.size();
  // Whole pages only: a page on its way to disk is not written to again until it is there, so
  // the next piece would wait for the one it shares a page with.
  const std::size_t whole = written_ / kStartStep * kStartStep;
  if (whole > started_) {
    // Only a hint: where the system cannot do it, the syncs do all the work as before.
    (void)::sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(whole - started_),
                            SYNC_FILE_RANGE_WRITE);
    started_ = whole;
  }
  if (written_ >= synced_to_ + kSyncStep) sync_beside();
  return {};
}

void WriteBehind::sync_beside() {
  synced_to_ = written_;
  std::lock_guard lock(mutex_);
  wanted_ = true;
  if (!syncer_) {
    syncer_.emplace();
    // Without a thread beside, the sync at the end does it all.
    (void)syncer_->start([this] { flush_loop(); });
  }
  wake_.notify_one();
}

void WriteBehind::flush_loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return wanted_ || stopping_; });
    // Once the writer is done its own sync covers the rest.
    if (stopping_) return;
    wanted_ = false;
    lock.unlock();
    const int rc = fdatasync_retrying(fd_);
    const int err = errno;
    lock.lock();
    // The system tells a failed write once: unseen here, the sync at the end might not see it.
    if (rc != 0 && failure_ == 0) failure_ = err;
  }
}

void WriteBehind::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_one();
  }
  if (syncer_) syncer_->join();
}

Status WriteBehind::finish() {
  stop();
  std::lock_guard lock(mutex_);
  if (failure_ != 0) return os_error(failure_);
  return {};
}

}  // namespace tv::files_detail
