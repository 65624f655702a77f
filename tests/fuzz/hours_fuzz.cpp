// Hours text: any text gives a finite number of hours, since hours flow into stored amounts.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "retainer/ledger/hours.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  tv::fuzz_testing::check(std::isfinite(tv::parse_hours(text)), "hours text read as a number that is not finite");
  return 0;
}
