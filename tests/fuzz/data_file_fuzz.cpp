// The data file (and a backup, which is the same text): any bytes are read or refused with a
// message, and a store that reads is written and read back to the same records and bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "retainer/ledger/store_data.h"

using tv::fuzz_testing::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto store = tv::json::parse_text<tv::StoreData>(text);
  tv::fuzz_testing::check_refusal_has_text(store, "a refused data file has an empty message");
  if (!store) return 0;

  auto bytes = tv::data_file_text(*store);
  if (tv::find_non_finite(*store)) {
    check(!bytes.ok(), "a store with a number that is not finite was written");
    return 0;
  }
  check(bytes.ok(), "a store that read could not be written");
  auto again = tv::json::parse_text<tv::StoreData>(*bytes);
  check(again.ok(), "the written data file does not read");
  check(*again == *store, "the written data file reads back to other records");
  auto bytes_again = tv::data_file_text(*again);
  check(bytes_again.ok() && *bytes_again == *bytes, "writing the same records twice gives other bytes");
  return 0;
}
