// The update check over libcurl, and the manifest and version rules.
#include "lib/commands/update_check.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include <nlohmann/json.hpp>

#include "support/text.h"

namespace tv {

namespace {

// Hand-rolled: strtoul and friends accept leading blanks and '-', and stop at trailing junk;
// here a piece is a number only when every byte of it is read, and an overflow counts 0.
std::uint32_t parse_version_piece(std::string_view piece) {
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return 0;
  std::uint64_t value = 0;
  for (char c : piece) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > 0xFFFF'FFFFull) return 0;
  }
  return static_cast<std::uint32_t>(value);
}

void init_curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
  std::string data;
  std::size_t limit = 0;
  bool too_large = false;
};

std::size_t collect_body(char* ptr, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body->data.size() + n > body->limit) {
    body->too_large = true;
    return 0;  // ends the transfer with a write error
  }
  body->data.append(ptr, n);
  return n;
}

// libcurl guesses a scheme for an address without one; only an explicit http or https address
// is used.
bool has_web_scheme(std::string_view address) {
  const auto starts_with = [&](std::string_view prefix) {
    if (address.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      if (ascii_lower(address[i]) != prefix[i]) return false;
    }
    return true;
  };
  return starts_with("http://") || starts_with("https://");
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

}  // namespace

VersionTriple parse_version(std::string_view text) {
  VersionTriple v;
  const auto first = text.find('.');
  v.major = parse_version_piece(text.substr(0, first));
  if (first == std::string_view::npos) return v;
  text.remove_prefix(first + 1);
  const auto second = text.find('.');
  v.minor = parse_version_piece(text.substr(0, second));
  if (second == std::string_view::npos) return v;
  v.patch = parse_version_piece(text.substr(second + 1));
  return v;
}

std::optional<UpdateOffer> read_update_manifest(std::string_view body, std::string_view current_version) {
  // The JSON reader would skip a byte order mark without a word; the manifest must not have one.
  if (body.substr(0, 3) == "\xEF\xBB\xBF") return std::nullopt;
  try {
    const auto doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_string()) return std::nullopt;
    const auto& offered = version->get_ref<const std::string&>();
    if (!(parse_version(offered) > parse_version(current_version))) return std::nullopt;
    const auto platforms = doc.find("platforms");
    if (platforms == doc.end() || !platforms->is_object()) return std::nullopt;
    const auto entry = platforms->find(std::string(kUpdatePlatformKey));
    if (entry == platforms->end() || !entry->is_object()) return std::nullopt;
    const auto url = entry->find("url");
    if (url == entry->end() || !url->is_string()) return std::nullopt;
    const auto& address = url->get_ref<const std::string&>();
    if (address.empty()) return std::nullopt;
    return UpdateOffer{offered, address};
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<UpdateOffer> fetch_update_offer(const std::string& source_url, std::string_view current_version,
                                              const UpdateCheckLimits& limits) {
  const std::string address = trim(source_url);
  if (!has_web_scheme(address)) return std::nullopt;
  try {
    init_curl_once();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl) return std::nullopt;
    CURL* c = curl.get();
    Body body;
    body.limit = limits.max_body_bytes;
    // Only http and https, also after a redirect: libcurl would otherwise read file:// or ftp://.
    // No request headers of our own and no automatic decompression.
    const bool set_up =
        curl_easy_setopt(c, CURLOPT_URL, address.c_str()) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.max_redirects) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
        // A name server that never answers: libcurl gives up at the connection limit, but by
        // default its clean-up then waits for the system resolver's own retries (a minute and
        // more), which would hold the page on its loading screen; this leaves them behind.
        curl_easy_setopt(c, CURLOPT_QUICK_EXIT, 1L) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect_timeout.count())) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total_timeout.count())) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_body_bytes)) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body) == CURLE_OK &&
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &body) == CURLE_OK;
    if (!set_up) return std::nullopt;
    if (curl_easy_perform(c) != CURLE_OK || body.too_large) return std::nullopt;
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) return std::nullopt;
    if (status < 200 || status > 299) return std::nullopt;
    return read_update_manifest(body.data, current_version);
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tv
