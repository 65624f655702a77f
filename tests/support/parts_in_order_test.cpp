// Parts made on several threads come out whole, once each and in order, with any number of
// helpers and any window; a failure in making or putting a part is thrown once all have stopped.
#include "support/parts_in_order.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tv {
namespace {

std::string part_text(std::size_t i) { return std::string(i % 7 + 1, static_cast<char>('a' + i % 26)) + std::to_string(i); }

TEST(PartsInOrder, EveryPartOnceAndInOrder) {
  struct Case {
    std::size_t count, helpers, window;
  };
  const Case cases[] = {{0, 3, 8}, {1, 3, 8}, {2, 0, 1}, {50, 0, 4}, {50, 1, 1}, {200, 3, 2}, {200, 3, 8}, {7, 8, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.count << " parts, " << c.helpers << " helpers, window " << c.window);
    std::vector<std::string> put;
    std::atomic<int> made{0};
    make_parts_in_order(
        c.count, [&](std::size_t i) { ++made; return part_text(i); }, [&](std::string part) { put.push_back(part); },
        c.helpers, c.window);
    ASSERT_EQ(put.size(), c.count);
    EXPECT_EQ(made.load(), static_cast<int>(c.count));
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(put[i], part_text(i)) << i;
  }
}

TEST(PartsInOrder, AFailureIsThrownAndNothingAfterItIsPut) {
  for (std::size_t helpers : {0, 3}) {
    std::vector<std::string> put;
    const auto make = [](std::size_t i) {
      if (i == 30) throw std::runtime_error("part 30");
      return part_text(i);
    };
    EXPECT_THROW(make_parts_in_order(100, make, [&](std::string part) { put.push_back(part); }, helpers, 4),
                 std::runtime_error);
    ASSERT_LE(put.size(), 30u) << helpers;
    for (std::size_t i = 0; i < put.size(); ++i) EXPECT_EQ(put[i], part_text(i));

    std::size_t puts = 0;
    const auto failing_put = [&](std::string) {
      if (++puts == 5) throw std::runtime_error("put 5");
    };
    EXPECT_THROW(make_parts_in_order(100, part_text, failing_put, helpers, 4), std::runtime_error);
    EXPECT_EQ(puts, 5u) << helpers;
  }
}

}  // namespace
}  // namespace tv
