// The search for the next byte a JSON string cannot hold as it is, against a byte at a time:
// from every start, in texts of every short length, with such bytes at every place and bytes
// around them that the word-wide test could take for one (a '#' after a '"', a 0x01 after a NUL).
#include "support/json/json_escape.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tv::json {
namespace {

std::size_t one_at_a_time(std::string_view text, std::size_t i) {
  while (i < text.size() && !needs_escape(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

TEST(NextEscape, FindsWhatAByteAtATimeFinds) {
  const std::string bytes = std::string("a#]!\x01\x1f\x20\x7f\x80\xff\"\\", 12) + std::string(1, '\0');
  std::mt19937 random(20260217);
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = random() % 40;
    std::string text;
    for (std::size_t k = 0; k < size; ++k) {
      // Mostly plain bytes, as in a data file, so that long runs without an escape come up.
      text += random() % 4 == 0 ? bytes[random() % bytes.size()] : 'x';
    }
    for (std::size_t start = 0; start <= size; ++start) {
      ASSERT_EQ(next_escape(text, start), one_at_a_time(text, start)) << "text of " << size << " from " << start;
    }
  }
}

TEST(NextEscape, ReadsNoByteOutsideTheText) {
  // A text cut out of a larger one ends where the view does, whatever follows it.
  const std::string around = "abcdefgh\"ijklmnop\"";
  for (std::size_t length = 0; length <= 8; ++length) {
    EXPECT_EQ(next_escape(std::string_view(around).substr(0, length), 0), length);
    EXPECT_EQ(next_escape(std::string_view(around).substr(9, length), 0), length);
  }
}

}  // namespace
}  // namespace tv::json
