// What a program knows of a file it read or wrote, to tell later whether anyone else has changed
// it since: the file's identity (device, inode, size, modification time) and a digest of its
// bytes, never a copy of them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

struct XXH3_state_s;

namespace tv {

// The file system's identity of a file: any rename over it, or any write to it, changes one of
// these. The modification time alone would not do: a program may set it back (rsync --inplace
// --times, an editor that keeps times), and a file written anew may get the inode of the one
// deleted before it. The status-change time is set by the system at every write, rename and
// change of the file's entry, and no program can set it back.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;
  std::int64_t changed_seconds = 0;
  std::int64_t changed_nanoseconds = 0;

  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path` (symbolic links followed); nothing when no file can be
// looked at there.
std::optional<FileIdentity> file_identity(const std::string& path);

// A 128-bit digest of a file's bytes (XXH3). Not made to resist someone forging a collision:
// it tells a file changed by another program from the one this program holds.
struct ContentDigest {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  bool operator==(const ContentDigest&) const = default;
};

// Makes the digest of bytes handed over piece by piece, as a file is written.
class DigestBuilder {
 public:
  DigestBuilder();
  ~DigestBuilder();
  DigestBuilder(const DigestBuilder&) = delete;
  DigestBuilder& operator=(const DigestBuilder&) = delete;

  void add(std::string_view piece);
  ContentDigest digest() const;

 private:
  XXH3_state_s* state_;
};

ContentDigest digest_of(std::string_view bytes);

// The digest of the whole file at `path`, read piece by piece; the OS text when it cannot be read.
Result<ContentDigest> digest_of_file(const std::string& path);

// A file as it was when read or written: its identity, and the digest of its bytes when they were
// read or written whole. No identity means there was no file.
struct FileStamp {
  std::optional<FileIdentity> identity;
  std::optional<ContentDigest> digest;
};

// Whether the file at `path` still holds what `stamp` saw: the same identity, or, when its
// identity changed (a sync tool writing the same bytes back), the same bytes. When the bytes are
// the same, the stamp takes the new identity, so that the next look is a stat alone again. A file
// that is gone counts as changed here; what that means is the caller's to decide.
//
// Where the file system keeps times in whole seconds (times_in_whole_seconds), the same identity
// does not tell: a change in place within the second of the stamp, its modification time put
// back, leaves every part of it as it was. There the bytes are compared as well, whenever a
// digest is known; elsewhere the stat alone decides, as comparing always would cost a save of the
// ten-year ledger about a tenth of its time (BM_DigestOfDataFile, twice a save).
bool holds_as_stamped(const std::string& path, FileStamp& stamp);

// The same, with the file's identity as just looked at (nothing when there is no file).
bool holds_as_stamped(const std::string& path, const std::optional<FileIdentity>& now, FileStamp& stamp);

// Whether the file's times carry no fraction of a second, as on ext3, ext4 made with small
// inodes, FAT and many network shares.
bool times_in_whole_seconds(const FileIdentity& identity);

}  // namespace tv
