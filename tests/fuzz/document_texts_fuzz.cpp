// The text rules of the documents from outside text (names, addresses, notes, terms): the HTML
// escape reads back to the text and leaves no markup, the HTML lines of a multi-line text turn
// back into its lines, the PDF's ASCII form is ASCII and stays as it is when applied again, and
// wrapping in either set of faces loses and doubles nothing and keeps every line inside its
// column unless the line is one character wider than the column.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "retainer/documents/html_text.h"
#include "retainer/documents/pdf_fonts.h"
#include "retainer/documents/pdf_texts.h"
#include "retainer/documents/pdf_writer.h"
#include "support/scalar_walk.h"
#include "support/text.h"

using tv::fuzz_testing::check;

namespace {

std::string unescaped(std::string_view html) {
  std::string out;
  for (std::size_t i = 0; i < html.size();) {
    bool replaced = false;
    for (const auto& [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
      if (html.substr(i).starts_with(entity)) {
        out.push_back(c);
        i += std::string_view(entity).size();
        replaced = true;
        break;
      }
    }
    if (!replaced) out.push_back(html[i++]);
  }
  return out;
}

// The trimmed lines of a text (split at LF) that are not blank.
std::vector<std::string> kept_lines(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = tv::trim(text.substr(start, end - start));
    if (!line.empty()) out.push_back(std::move(line));
    start = end + 1;
  }
  return out;
}

std::string without_white_space(std::string_view text) {
  std::string out;
  tv::for_each_scalar(text, [&](UChar32 c, std::string_view bytes) {
    if (c < 0 || !tv::is_white_space(static_cast<char32_t>(c))) out += bytes;
  });
  return out;
}

// Whether the text is one user-perceived character by ICU's rules, as the wrap cuts a word.
bool is_one_character(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  bool one = false;
  if (U_SUCCESS(status)) {
    it->setText(ut, status);
    it->first();
    one = U_SUCCESS(status) && it->next() == static_cast<int32_t>(text.size());
  }
  utext_close(ut);
  return one;
}

bool has_no_break_space(std::string_view text) {
  for (std::string_view space : {"\u00A0", "\u2007", "\u202F"}) {
    if (text.find(space) != std::string_view::npos) return true;
  }
  return false;
}

void check_wrap(const tv::PdfFonts& fonts, tv::PdfWeight weight, float size, const std::string& text, float column) {
  const std::vector<std::string> lines = fonts.wrap(weight, size, text, column);
  std::string rejoined;
  for (const std::string& line : lines) {
    // Only a no-break space, which a face may show as a space, may start a line.
    check(!line.empty() && (line.front() != ' ' || has_no_break_space(text)) && line.back() != ' ',
          "a wrapped line is empty, or starts or ends with a space");
    check(fonts.width_mm(weight, size, line) <= column + 1e-3f || is_one_character(line),
          "a wrapped line is wider than its column");
    rejoined += line;
  }
  std::string shown;
  for (const tv::PdfRun& run : fonts.runs(weight, size, text)) shown += run.text;
  check(without_white_space(rejoined) == without_white_space(shown), "wrapping lost or doubled a character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz_testing::FuzzFields in(std::string_view(reinterpret_cast<const char*>(data), size));
  const float font_size = 6.0f + static_cast<float>(in.small() % 24);
  const float column = 1.0f + static_cast<float>(in.small() % 180);
  const std::string text = in.text();

  const std::string escaped = tv::html_escape(text);
  check(escaped.find_first_of("<>\"") == std::string::npos, "an escaped text holds markup");
  check(unescaped(escaped) == text, "an escaped text does not read back to the text");
  check(tv::html_to_plain_lines(tv::html_multiline(text)) == kept_lines(text),
        "the HTML lines of a text do not turn back into its lines");

  const std::string safe = tv::pdf_safe_text(text);
  for (unsigned char c : safe) check(c < 0x80, "the PDF's ASCII form of a text is not ASCII");
  check(tv::pdf_safe_text(safe) == safe, "the PDF's ASCII form changes when applied again");

  for (const tv::PdfFonts* fonts : {&tv::built_in_pdf_fonts(), &tv::standard_pdf_fonts()}) {
    for (const tv::PdfWeight weight : {tv::PdfWeight::Regular, tv::PdfWeight::Bold}) {
      check_wrap(*fonts, weight, font_size, text, column);
    }
  }
  return 0;
}
