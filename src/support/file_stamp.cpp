// File identities from stat, and digests of file bytes with XXH3 (libxxhash).
#include "support/file_stamp.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

#include <xxhash.h>

#include "support/files.h"

namespace tv {

std::optional<FileIdentity> file_identity(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                      static_cast<std::uint64_t>(st.st_size),   static_cast<std::int64_t>(st.st_mtim.tv_sec),
                      static_cast<std::int64_t>(st.st_mtim.tv_nsec), static_cast<std::int64_t>(st.st_ctim.tv_sec),
                      static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

DigestBuilder::DigestBuilder() : state_(XXH3_createState()) {
  if (!state_) throw std::bad_alloc();
  XXH3_128bits_reset(state_);
}

DigestBuilder::~DigestBuilder() { XXH3_freeState(state_); }

void DigestBuilder::add(std::string_view piece) { XXH3_128bits_update(state_, piece.data(), piece.size()); }

ContentDigest DigestBuilder::digest() const {
  const XXH128_hash_t hash = XXH3_128bits_digest(state_);
  return {hash.high64, hash.low64};
}

ContentDigest digest_of(std::string_view bytes) {
  const XXH128_hash_t hash = XXH3_128bits(bytes.data(), bytes.size());
  return {hash.high64, hash.low64};
}

Result<ContentDigest> digest_of_file(const std::string& path) {
  // O_NONBLOCK: a FIFO put in the file's place must not hang the save that looks at it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return fail(os_error_text(errno));
  DigestBuilder digest;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int err = errno;
      ::close(fd);
      return fail(os_error_text(err));
    }
    if (n == 0) break;
    digest.add(std::string_view(buffer, static_cast<std::size_t>(n)));
  }
  ::close(fd);
  return digest.digest();
}

bool times_in_whole_seconds(const FileIdentity& identity) {
  return identity.modified_nanoseconds == 0 && identity.changed_nanoseconds == 0;
}

bool holds_as_stamped(const std::string& path, FileStamp& stamp) {
  return holds_as_stamped(path, file_identity(path), stamp);
}

bool holds_as_stamped(const std::string& path, const std::optional<FileIdentity>& now, FileStamp& stamp) {
  const auto same_bytes = [&] {
    auto digest = digest_of_file(path);
    return digest && *digest == *stamp.digest;
  };
  if (now == stamp.identity) return !now || !stamp.digest || !times_in_whole_seconds(*now) || same_bytes();
  if (!now || !stamp.identity || !stamp.digest) return false;
  // Bytes of another length are other bytes: nothing to read.
  if (now->size != stamp.identity->size) return false;
  if (!same_bytes()) return false;
  stamp.identity = now;
  return true;
}

}  // namespace tv
