// The older key=value settings file: any text applies over the defaults without a crash, and the
// normalised result is settings that the settings file can hold and read back. Bytes that are not
// UTF-8 reach the reader as empty text, as the settings load reads them.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "retainer/settings/config.h"
#include "retainer/settings/config_defaults.h"
#include "retainer/settings/config_legacy.h"
#include "support/text.h"

using tv::fuzz_testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string_view text = tv::is_valid_utf8(bytes) ? bytes : std::string_view{};
  tv::Config config = tv::default_config();
  tv::apply_legacy_settings(text, config);
  const tv::Config normal = tv::normalize_config(config);
  check(std::isfinite(normal.tax_rate), "an older settings file gave a tax rate that is not finite");
  auto again = tv::Config::deserialize(tv::json::to_pretty(normal));
  check(again.ok(), "settings from an older file do not read back from the settings file's text");
  check(*again == normal, "settings from an older file read back different");
  return 0;
}
