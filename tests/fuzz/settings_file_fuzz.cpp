// The settings file: any bytes are read or refused with a message; settings that read come back
// equal from the text they are saved as, before and after normalising. Normalising again changes
// nothing but the currency symbol, whose four-character cut may end in white space that the next
// pass trims.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "retainer/settings/config.h"
#include "retainer/settings/config_defaults.h"
#include "support/text.h"

using tv::fuzz_testing::check;

namespace {

void check_round_trip(const tv::Config& config, std::string_view what) {
  auto again = tv::Config::deserialize(tv::json::to_pretty(config));
  check(again.ok(), what);
  check(*again == config, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto config = tv::Config::deserialize(text);
  tv::fuzz_testing::check_refusal_has_text(config, "a refused settings file has an empty message");
  if (!config) return 0;
  check_round_trip(*config, "settings as read do not come back from their own text");
  const tv::Config normal = tv::normalize_config(*config);
  check_round_trip(normal, "normalised settings do not come back from their own text");

  tv::Config settled = normal;
  settled.currency_symbol = tv::trim(normal.currency_symbol);
  check(!settled.currency_symbol.empty(), "a normalised currency symbol is blank");
  const tv::Config twice = tv::normalize_config(normal);
  check(twice == settled, "normalising twice changes more than the currency symbol's trailing white space");
  check(tv::normalize_config(twice) == twice, "normalising a third time changes the settings");
  return 0;
}
