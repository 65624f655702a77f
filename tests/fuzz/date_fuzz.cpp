// The date reader: any text is a date or a refusal with a message, and since the form is
// strict, an accepted text is exactly the date written back.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "support/dates.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto date = tv::parse_date(text);
  tv::fuzz_testing::check_refusal_has_text(date, "a refused date has an empty message");
  if (date) tv::fuzz_testing::check(tv::format_date(*date) == text, "an accepted date is written back as another text");
  return 0;
}
