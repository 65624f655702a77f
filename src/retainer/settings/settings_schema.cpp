// The settings schema's checks, made by the compiler, and the copy of what a page's save sends.
#include "retainer/settings/settings_schema.h"

#include <cstddef>
#include <type_traits>
#include <utility>

#include "support/text.h"

namespace tv {
namespace {

// How many members an aggregate has: the most values it can be brace-initialised from. A
// member added to Config without its row in kSettings would be neither read, written nor
// shown, so the build refuses it.
struct AnyValue {
  template <class T>
  constexpr operator T() const noexcept {
    return T{};
  }
};

template <class T, std::size_t... I>
constexpr bool initialisable_from(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyValue{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t member_count() {
  if constexpr (initialisable_from<T>(std::make_index_sequence<N + 1>{})) {
    return member_count<T, N + 1>();
  } else {
    return N;
  }
}

static_assert(member_count<Config>() == kSettings.size(), "every member of Config has one row in kSettings");

// The page's key is the file's key in camel case ("week_start_day" -> "weekStartDay").
constexpr bool is_camel_case_of(std::string_view page, std::string_view file) {
  std::size_t p = 0;
  for (std::size_t f = 0; f < file.size(); ++f, ++p) {
    char want = file[f];
    if (want == '_' && f + 1 < file.size()) want = static_cast<char>(file[++f] - 'a' + 'A');
    if (p >= page.size() || page[p] != want) return false;
  }
  return p == page.size();
}

constexpr bool keys_and_members_once() {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (!is_camel_case_of(kSettings[i].page_key, kSettings[i].file_key)) return false;
    if (kSettings[i].sent == Sent::Trimmed && !std::holds_alternative<std::string Config::*>(kSettings[i].member)) {
      return false;
    }
    for (std::size_t j = i + 1; j < kSettings.size(); ++j) {
      if (kSettings[i].file_key == kSettings[j].file_key || kSettings[i].member == kSettings[j].member) return false;
    }
  }
  return true;
}

static_assert(keys_and_members_once(),
              "each setting has its own member and keys (the page's in camel case); only texts are trimmed");

}  // namespace

void take_sent_settings(const Config& sent, PageSave save, Config& into) {
  for (const Setting& setting : kSettings) {
    if (setting.save != save || setting.sent == Sent::Checked) continue;
    std::visit(
        [&](auto member) {
          if constexpr (std::is_same_v<decltype(member), std::string Config::*>) {
            into.*member = setting.sent == Sent::Trimmed ? trim(sent.*member) : sent.*member;
          } else {
            into.*member = sent.*member;
          }
        },
        setting.member);
  }
}

}  // namespace tv
