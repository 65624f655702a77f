// Shaping and wrapping of the PDF invoice's texts. Widths add up glyph by glyph: the document
// is written without kerning, as the PDF writer draws it. Where a line may end comes from ICU's
// line-break rules (after a space, after a hyphen, between ideographs), and a word too wide for
// its column is cut between ICU's user-perceived characters, so an accent is never parted from
// its letter.
#include "retainer/documents/pdf_fonts.h"

#include <algorithm>
#include <utility>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include "retainer/documents/pdf_texts.h"
#include "support/scalar_walk.h"
#include "support/text.h"

namespace tv {

struct PdfFonts::Shaped {
  struct Cell {
    std::size_t begin = 0;  // byte range in `text`
    std::size_t end = 0;
    PdfFont font = PdfFont::Sans;
    unsigned width = 0;  // thousandths of the font size
  };
  std::string text;
  std::vector<Cell> cells;
};

namespace {

// White space that never ends a line: the no-break spaces.
bool is_break_space(UChar32 c) {
  return c >= 0 && c != 0x00A0 && c != 0x2007 && c != 0x202F && is_white_space(static_cast<char32_t>(c));
}

// The words of a text joined by single spaces.
std::string collapse_white_space(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for_each_scalar(text, [&](UChar32 c, std::string_view bytes) {
    if (is_break_space(c)) {
      pending_space = !out.empty();
      return;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out += bytes;
  });
  return out;
}

// The text with every white space character outside ASCII as a space.
std::string with_white_space_as_spaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for_each_scalar(text, [&](UChar32 c, std::string_view bytes) {
    if (c >= 0x80 && is_white_space(static_cast<char32_t>(c))) {
      out.push_back(' ');
    } else {
      out += bytes;
    }
  });
  return out;
}

float units_to_mm(unsigned long long units, float size) {
  return static_cast<float>(static_cast<double>(units) * size / 1000.0 / kMmToPt);
}

// ICU's line or character break iterator of this thread: making one loads its rules, so each
// thread keeps the one it made.
icu::BreakIterator* break_iterator(bool lines) {
  thread_local std::unique_ptr<icu::BreakIterator> line_breaks;
  thread_local std::unique_ptr<icu::BreakIterator> character_breaks;
  std::unique_ptr<icu::BreakIterator>& it = lines ? line_breaks : character_breaks;
  if (!it) {
    UErrorCode status = U_ZERO_ERROR;
    it.reset(lines ? icu::BreakIterator::createLineInstance(icu::Locale::getRoot(), status)
                   : icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
  }
  return it.get();
}

// The byte offsets after which a line may end (lines) or between user-perceived characters
// (not lines), ascending, the end of the text last. Should ICU fail, every scalar boundary
// serves.
std::vector<std::size_t> break_offsets(const std::string& text, bool lines) {
  std::vector<std::size_t> out;
  icu::BreakIterator* it = break_iterator(lines);
  UErrorCode status = U_ZERO_ERROR;
  UText* ut = it ? utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status) : nullptr;
  if (ut && U_SUCCESS(status)) {
    it->setText(ut, status);
    if (U_SUCCESS(status)) {
      it->first();
      for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next()) out.push_back(static_cast<std::size_t>(b));
    }
  }
  if (ut) utext_close(ut);
  if (out.empty() || out.back() != text.size()) {
    out.clear();
    std::size_t at = 0;
    for_each_scalar(text, [&](UChar32, std::string_view bytes) { out.push_back(at += bytes.size()); });
  }
  return out;
}

}  // namespace

std::vector<std::string> UndrawableCharacters::texts() const {
  std::vector<std::string> out;
  out.reserve(in_order_.size());
  for (char32_t c : in_order_) {
    char bytes[U8_MAX_LENGTH];
    std::int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, static_cast<UChar32>(c));
    out.emplace_back(bytes, static_cast<std::size_t>(length));
  }
  return out;
}

PdfFaceMetrics::PdfFaceMetrics(std::vector<std::uint16_t> widths, std::vector<Wide> beyond_bmp)
    : widths_(std::move(widths)), beyond_bmp_(std::move(beyond_bmp)) {}

const PdfFaceMetrics::Wide* PdfFaceMetrics::find(char32_t c) const {
  auto it = std::lower_bound(beyond_bmp_.begin(), beyond_bmp_.end(), c,
                             [](const Wide& w, char32_t code) { return w.code < code; });
  return it != beyond_bmp_.end() && it->code == c ? &*it : nullptr;
}

PdfFonts PdfFonts::embedded(std::shared_ptr<const PdfFaceMetrics> sans, std::shared_ptr<const PdfFaceMetrics> sans_bold) {
  PdfFonts f;
  f.embedded_ = true;
  f.regular_.push_back({PdfFont::Sans, sans});
  if (sans_bold) {
    f.regular_.push_back({PdfFont::SansBold, sans_bold});
    f.bold_.push_back({PdfFont::SansBold, sans_bold});
  }
  f.bold_.push_back({PdfFont::Sans, std::move(sans)});
  return f;
}

PdfFonts PdfFonts::standard(std::shared_ptr<const PdfFaceMetrics> helvetica,
                            std::shared_ptr<const PdfFaceMetrics> helvetica_bold) {
  PdfFonts f;
  f.regular_.push_back({PdfFont::Helvetica, std::move(helvetica)});
  f.bold_.push_back({PdfFont::HelveticaBold, std::move(helvetica_bold)});
  return f;
}

PdfFonts PdfFonts::noting_undrawable(UndrawableCharacters& out) const {
  PdfFonts noting = *this;
  noting.undrawable_ = &out;
  return noting;
}

PdfFonts::Shaped PdfFonts::shape(PdfWeight weight, std::string_view text) const {
  const std::vector<Face>& faces = weight == PdfWeight::Bold ? bold_ : regular_;
  if (undrawable_ && !embedded_) {
    for_each_scalar(text, [&](UChar32 c, std::string_view) {
      if (c >= 0x80 && !is_white_space(static_cast<char32_t>(c))) undrawable_->note(static_cast<char32_t>(c));
    });
  }
  // White space no face shows is a space, in the standard fonts as in the embedded ones (folding
  // alone would make "?" of it).
  const std::string folded = embedded_ ? std::string() : pdf_safe_text(with_white_space_as_spaces(text));
  const std::string_view source = embedded_ ? text : std::string_view(folded);
  auto face_of = [&](char32_t c) -> const Face* {
    for (const Face& face : faces) {
      if (face.metrics && face.metrics->has(c)) return &face;
    }
    return nullptr;
  };
  Shaped out;
  out.text.reserve(source.size());
  out.cells.reserve(source.size());
  for_each_scalar(source, [&](UChar32 c, std::string_view bytes) {
    char32_t code = c < 0 ? U'?' : static_cast<char32_t>(c);
    if (code == U'\n' || code == U'\r') code = U' ';
    const Face* face = face_of(code);
    if (!face && is_white_space(code)) {
      code = U' ';
      face = face_of(code);
    }
    if (!face) {
      if (undrawable_ && c >= 0) undrawable_->note(static_cast<char32_t>(c));
      code = U'?';
      face = &faces.front();
    }
    const std::string_view shown = code == static_cast<char32_t>(c) ? bytes : code == U' ' ? " " : "?";
    const unsigned width = face->metrics && face->metrics->has(code) ? face->metrics->width(code) : 0;
    out.cells.push_back({out.text.size(), out.text.size() + shown.size(), face->font, width});
    out.text += shown;
  });
  return out;
}

std::vector<PdfRun> PdfFonts::runs(PdfWeight weight, float size, std::string_view text) const {
  const Shaped shaped = shape(weight, text);
  std::vector<PdfRun> out;
  unsigned long long units = 0;
  for (std::size_t i = 0; i < shaped.cells.size(); ++i) {
    const Shaped::Cell& cell = shaped.cells[i];
    if (i == 0 || cell.font != shaped.cells[i - 1].font) {
      if (!out.empty()) out.back().width_mm = units_to_mm(units, size);
      out.push_back({cell.font, {}, 0.0f});
      units = 0;
    }
    out.back().text.append(shaped.text, cell.begin, cell.end - cell.begin);
    units += cell.width;
  }
  if (!out.empty()) out.back().width_mm = units_to_mm(units, size);
  return out;
}

float PdfFonts::width_mm(PdfWeight weight, float size, std::string_view text) const {
  unsigned long long units = 0;
  for (const Shaped::Cell& cell : shape(weight, text).cells) units += cell.width;
  return units_to_mm(units, size);
}

std::vector<std::string> PdfFonts::wrap(PdfWeight weight, float size, std::string_view text, float width_mm) const {
  const Shaped shaped = shape(weight, collapse_white_space(text));
  const std::string& s = shaped.text;
  std::vector<std::string> lines;
  if (s.empty()) return lines;
  // The width of s[0, i) at every character boundary i.
  std::vector<unsigned long long> before(s.size() + 1, 0);
  for (const Shaped::Cell& cell : shaped.cells) before[cell.end] = before[cell.begin] + cell.width;
  // The column in thousandths of the font size; the slack covers a width given as this very
  // text's measure, which went through a float on its way.
  const double room = static_cast<double>(width_mm) * kMmToPt * 1000.0 / size + 0.01;
  auto trimmed_end = [&](std::size_t start, std::size_t end) {
    while (end > start && s[end - 1] == ' ') --end;
    return end;
  };
  auto fits = [&](std::size_t start, std::size_t end) {
    return static_cast<double>(before[trimmed_end(start, end)] - before[start]) <= room;
  };
  // A stretch that is only spaces (a no-break space the standard fonts show as one) makes no line.
  auto emit = [&](std::size_t start, std::size_t end) {
    if (const std::size_t kept = trimmed_end(start, end); kept > start) lines.push_back(s.substr(start, kept - start));
  };

  std::vector<std::size_t> characters;  // made when a word must be cut
  std::size_t start = 0;
  std::size_t fit = 0;  // the furthest break that fits on the current line, when above start
  for (const std::size_t brk : break_offsets(s, true)) {
    while (true) {
      if (fits(start, brk)) {
        fit = brk;
        break;
      }
      if (fit > start) {
        emit(start, fit);
        start = fit;
        continue;
      }
      // One word wider than the column: as many characters as fit, and at least one.
      if (characters.empty()) characters = break_offsets(s, false);
      auto next = std::upper_bound(characters.begin(), characters.end(), start);
      std::size_t end = *next;
      for (++next; next != characters.end() && *next <= brk && fits(start, *next); ++next) end = *next;
      emit(start, end);
      // A space after the cut is where the line ended: the next one starts with the next word.
      while (end < s.size() && s[end] == ' ') ++end;
      start = end;
      fit = start;
    }
  }
  if (start < s.size()) emit(start, s.size());
  return lines;
}

}  // namespace tv
