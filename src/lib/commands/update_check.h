// The update check: one GET of the update manifest and the comparison of its version with the
// running one. Every failure is "no update", never an error.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tv {

// The manifest entry of the platform this build runs on.
#if defined(__linux__) && defined(__x86_64__)
inline constexpr std::string_view kUpdatePlatformKey = "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
inline constexpr std::string_view kUpdatePlatformKey = "linux-aarch64";
#else
#error "no update manifest entry is named for this platform"
#endif

struct VersionTriple {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t patch = 0;
  auto operator<=>(const VersionTriple&) const = default;
};

// At most three pieces split at the first two dots (the third keeps any further dots); each
// piece an optional '+' then decimal digits only, at most 4294967295; anything else counts 0.
VersionTriple parse_version(std::string_view text);

// Bounds of the one request. The source may accept a connection and never answer, and the page
// waits for this answer before it loads the week, so the waits are bounded.
struct UpdateCheckLimits {
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{30'000};
  std::size_t max_body_bytes = 1024 * 1024;
  long max_redirects = 10;
};

// The offered version and its download address, both exactly as the manifest has them.
using UpdateOffer = std::array<std::string, 2>;

// Reads a manifest body: nothing unless it is one JSON object (no byte order mark) whose
// "version" is newer than `current_version` and whose platforms entry has a non-empty "url".
std::optional<UpdateOffer> read_update_manifest(std::string_view body, std::string_view current_version);

// GETs `source_url` (http or https only, redirects followed) and reads the manifest. A blank
// address answers nothing without any request.
std::optional<UpdateOffer> fetch_update_offer(const std::string& source_url, std::string_view current_version,
                                              const UpdateCheckLimits& limits);

}  // namespace tv
