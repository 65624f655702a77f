// What a fuzz target asserts: a broken property prints what broke and aborts, so both the
// corpus runner and libFuzzer stop on that input and show it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace tv::fuzz_testing {

[[noreturn]] inline void broken(std::string_view what) {
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void check(bool holds, std::string_view what) {
  if (!holds) broken(what);
}

// A refusal must say why: an empty text would reach the user as a blank error.
template <class R>
void check_refusal_has_text(const R& result, std::string_view reader) {
  if (!result.ok() && result.error().empty()) broken(reader);
}

}  // namespace tv::fuzz_testing
