// The update manifest, the text an update server answers: the input's first line is the running
// version, the rest the body. Any body is read without a crash, and an offer is made only from
// a JSON object whose version is newer and whose entry for this platform has an address, both
// answered exactly as the manifest has them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/fuzz_check.h"
#include "lib/commands/update_check.h"

using tv::fuzz_testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line_end = input.find('\n');
  const std::string_view current = input.substr(0, line_end);
  const std::string_view body = line_end == std::string_view::npos ? std::string_view() : input.substr(line_end + 1);

  const auto offer = tv::read_update_manifest(body, current);
  if (!offer) return 0;
  check(!body.starts_with("\xEF\xBB\xBF"), "a manifest with a byte order mark was read");
  const auto doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  check(!doc.is_discarded() && doc.is_object(), "an offer was read from a body that is no JSON object");
  const auto version = doc.find("version");
  check(version != doc.end() && version->is_string() && version->get<std::string>() == (*offer)[0],
        "the offered version is not the manifest's text");
  check(tv::parse_version((*offer)[0]) > tv::parse_version(current), "a version that is not newer was offered");
  const auto& entry = doc.at("platforms").at(std::string(tv::kUpdatePlatformKey));
  check(entry.at("url").get<std::string>() == (*offer)[1], "the offered address is not the manifest's text");
  check(!(*offer)[1].empty(), "an empty address was offered");
  return 0;
}
