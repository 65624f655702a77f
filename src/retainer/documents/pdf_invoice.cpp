// The PDF invoice's layout, in millimetres from the bottom-left corner. Every text is measured
// with its face's widths and wrapped inside its column, a text that wraps pushes the ones under
// it down, and the figure columns are as wide as their widest figure; heights are fixed steps
// per line. A block that fits a page is kept whole; one taller than a page (an address, a row's
// notes, a tax label or terms of thousands of characters) continues on the next pages, so that
// everything typed is printed, and the totals always are.
#include "retainer/documents/pdf_invoice.h"

#include <algorithm>
#include <functional>

#include "retainer/ledger/clients.h"
#include "retainer/documents/embedded_font.h"
#include "retainer/branding/image_codec.h"
#include "retainer/ledger/hours.h"
#include "retainer/documents/pdf_texts.h"
#include "support/files.h"
#include "support/numbers.h"
#include "support/text.h"

namespace tv {

namespace {

// A table row stays on its page while its bottom is at or above this; so do the totals.
constexpr float kTableFloor = 34.0f;
// The payment instructions may run down to here.
constexpr float kInstructionsFloor = 22.0f;
// A line of a text that continues on the next page (the heading's, the totals' and the
// instructions') goes there when its baseline would lie below this.
constexpr float kLowestBaseline = kInstructionsFloor + 8.0f;
// What one more line of a table row needs below its baseline: the next line's step and the 7 a
// row takes under its last line.
constexpr float kRowLineRoom = 4.5f + 7.0f;
constexpr float kPageTop = 276.0f;
// Texts stay between the ends of the rules.
constexpr float kLeft = kRuleLeftMm;
constexpr float kRight = kRuleRightMm;
// The parties' column of the heading.
constexpr float kPartiesX = 122.0f;
// The least room between the texts of two columns.
constexpr float kColumnGap = 4.0f;
// A description keeps at least this much room, however wide the figures.
constexpr float kMinDescriptionWidth = 30.0f;
// The page line of a multi-page invoice, under the lowest text any page can have.
constexpr float kFooterY = 14.0f;

constexpr PdfWeight kRegular = PdfWeight::Regular;
constexpr PdfWeight kBold = PdfWeight::Bold;

// Where the table's columns and the totals' labels start: their usual places, moved left only as
// far as the widest text of a column needs.
struct Columns {
  float hours = 116.0f;
  float rate = 138.0f;
  float amount = 170.0f;
  float labels = 124.0f;
  float description_end = 112.0f;
};

// The lines of a text between two x positions.
std::vector<std::string> wrap_between(const PdfFonts& fonts, PdfWeight weight, float size, std::string_view text,
                                      float from, float to) {
  return fonts.wrap(weight, size, text, to - from);
}

// The lines from y downward, `step` apart; answers the y of the last one (y itself when none).
float text_lines(PdfOps& ops, const PdfFonts& fonts, PdfWeight weight, float size, float x, float y, float step,
                 const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) y -= step;
    pdf_text(ops, fonts, weight, size, x, y, lines[i]);
  }
  return y;
}

void column_labels(PdfOps& ops, const PdfFonts& fonts, const Columns& columns, float y) {
  pdf_text(ops, fonts, kBold, 8.0f, kLeft, y, "Description");
  pdf_text(ops, fonts, kBold, 8.0f, columns.hours, y, "Hours");
  pdf_text(ops, fonts, kBold, 8.0f, columns.rate, y, "Rate");
  pdf_text(ops, fonts, kBold, 8.0f, columns.amount, y, "Amount");
}

constexpr std::string_view kTermsLabel = "Payment terms";

// One line of the totals: its label, its figure and the step to the next line. Only the tax
// label, which the user names, may wrap; the fixed labels decide the labels' column.
struct TotalLine {
  PdfWeight weight = kRegular;
  std::string label;
  std::string amount;
  float step = 7.0f;
  bool named_by_user = false;
};

std::vector<PdfInvoiceRow> item_rows(const InvoiceExportView& view, bool font) {
  const InvoiceRecord& inv = view.invoice;
  auto money = [&](Money amount) { return format_invoice_money_pdf(view.config, amount, font); };
  const std::string rate = format_invoice_rate_pdf(view.config, invoice_billed_rate(view), font);
  const std::string model = normalize_billing_model(view.billing_model);
  if (model == kBillingHourly) {
    if (!view.work_lines.empty()) return grouped_hourly_pdf_rows(view, font);
    return {{"Consulting services for " + view.month_label, "", quantity_text(invoice_used_minutes(view)), rate,
             money(view.hours_amount)}};
  }
  std::vector<PdfInvoiceRow> rows = {
      {"Monthly retainer fee for " + view.month_label,
       format_fixed(inv.usedHours, 1) + "h used of " + format_fixed(inv.includedHours, 1) + "h included",
       format_fixed(inv.includedHours, 2), "Flat", money(view.fee_amount)}};
  const double overage = invoice_overage_minutes(view);
  if (model == kBillingRetainerPlusOverage && overage > 0.0) {
    rows.push_back({"Overage hours", "", quantity_text(overage), rate, money(view.hours_amount)});
  }
  return rows;
}

// One column of the heading, drawn down from its top line: a line that would sit below the
// lowest baseline goes to the top of the next page, so a long address continues there. `y` is
// the column's cursor.
struct HeadingColumn {
  HeadingColumn(const PdfFonts& fonts, float x, float top) : fonts(fonts), x(x), y(top) {}

  // One line at the cursor, which stays on it.
  void line(PdfWeight weight, float size, std::string_view text) {
    if (y < kLowestBaseline) {
      pages.emplace_back();
      y = kPageTop;
    }
    pdf_text(pages.back(), fonts, weight, size, x, y, text);
  }
  // The lines one under the other, `step` apart, from the cursor; it stays on the last.
  void lines(PdfWeight weight, float size, float step, const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (i > 0) y -= step;
      line(weight, size, texts[i]);
    }
  }

  const PdfFonts& fonts;
  float x;
  float y;
  std::vector<PdfOps> pages = std::vector<PdfOps>(1);  // the column's operations on each page
};

// The heading: "Invoice", its number and month in the left column under the logo, the parties
// on the right. A text that wraps pushes the ones under it down by its further lines, and a
// column longer than the page continues on the next pages. Answers the lowest line of the two
// columns on the page the heading ends on, which is then the one being drawn.
float layout_heading(PdfPages& pages, PdfOps& ops, const InvoiceExportView& view, const PdfFonts& fonts, float top) {
  auto wrap = [&](PdfWeight weight, float size, std::string_view text, float from, float to) {
    return wrap_between(fonts, weight, size, text, from, to);
  };
  const float left_end = kPartiesX - kColumnGap;
  HeadingColumn left(fonts, kLeft, top);
  left.line(kBold, 26.0f, "Invoice");
  left.y -= 10.0f;
  left.lines(kRegular, 10.0f, 5.0f, wrap(kRegular, 10.0f, "Invoice #" + view.invoice_number, kLeft, left_end));
  left.y -= 6.0f;
  left.lines(kRegular, 10.0f, 5.0f, wrap(kRegular, 10.0f, "Month: " + view.month_label, kLeft, left_end));

  HeadingColumn right(fonts, kPartiesX, kPageTop);
  right.lines(kBold, 11.0f, 5.0f, wrap(kBold, 11.0f, view.sender_name, kPartiesX, kRight));
  right.y -= 7.0f;
  for (const std::string& line : html_to_plain_lines(view.sender_address_html)) {
    for (const std::string& part : wrap(kRegular, 9.0f, line, kPartiesX, kRight)) {
      right.line(kRegular, 9.0f, part);
      right.y -= 5.0f;
    }
  }
  right.y -= 8.0f;
  right.line(kRegular, 9.0f, "Prepared for");
  right.y -= 5.0f;
  right.lines(kBold, 10.0f, 5.0f, wrap(kBold, 10.0f, view.recipient_name, kPartiesX, kRight));
  right.y -= 5.0f;
  std::vector<std::string> recipient_lines;
  for (const std::string& line : html_to_plain_lines(view.recipient_address_html)) {
    for (std::string& part : wrap(kRegular, 9.0f, line, kPartiesX, kRight)) recipient_lines.push_back(std::move(part));
  }
  if (!is_blank(view.invoice_to)) {
    for (std::string& part : wrap(kRegular, 9.0f, view.invoice_to, kPartiesX, kRight)) {
      recipient_lines.push_back(std::move(part));
    }
  }
  for (const std::string& line : recipient_lines) {
    right.line(kRegular, 9.0f, line);
    right.y -= 5.0f;
  }
  // The cursor stays on the reference's last line, so the table starts 15 below it.
  if (!is_blank(view.purchase_order)) {
    right.lines(kRegular, 9.0f, 5.0f, wrap(kRegular, 9.0f, "PO / reference: " + view.purchase_order, kPartiesX, kRight));
  }

  // Page by page, the left column's operations before the right's.
  const std::size_t count = std::max(left.pages.size(), right.pages.size());
  for (std::size_t p = 0; p < count; ++p) {
    if (p > 0) pdf_finish_page(pages, ops);
    for (const HeadingColumn* column : {&left, &right}) {
      if (p < column->pages.size()) ops.insert(ops.end(), column->pages[p].begin(), column->pages[p].end());
    }
  }
  if (left.pages.size() != right.pages.size()) return left.pages.size() == count ? left.y : right.y;
  return std::min(left.y, right.y);
}

// The columns of the figures, each as wide as its widest text: the rows' and, for the amounts,
// the totals' too.
Columns figure_columns(const PdfFonts& fonts, const std::vector<PdfInvoiceRow>& rows,
                       const std::vector<TotalLine>& totals) {
  Columns columns;
  float hours_width = fonts.width_mm(kBold, 8.0f, "Hours");
  float rate_width = fonts.width_mm(kBold, 8.0f, "Rate");
  float amount_width = fonts.width_mm(kBold, 8.0f, "Amount");
  for (const PdfInvoiceRow& row : rows) {
    hours_width = std::max(hours_width, fonts.width_mm(kRegular, 8.5f, row.hours));
    rate_width = std::max(rate_width, fonts.width_mm(kRegular, 8.5f, row.rate));
    amount_width = std::max(amount_width, fonts.width_mm(kRegular, 8.5f, row.amount));
  }
  float label_width = fonts.width_mm(kBold, 9.0f, kTermsLabel);
  for (const TotalLine& line : totals) {
    amount_width = std::max(amount_width, fonts.width_mm(kRegular, 9.0f, line.amount));
    if (!line.named_by_user) label_width = std::max(label_width, fonts.width_mm(line.weight, 9.0f, line.label));
  }
  columns.amount = std::min(columns.amount, kRight - amount_width);
  columns.rate = std::min(columns.rate, columns.amount - kColumnGap - rate_width);
  columns.hours = std::min(columns.hours, columns.rate - kColumnGap - hours_width);
  columns.description_end = std::max(columns.hours - kColumnGap, kLeft + kMinDescriptionWidth);
  columns.labels = std::max(kLeft, std::min(columns.labels, columns.amount - kColumnGap - label_width));
  return columns;
}

// Each page of a longer invoice says whose it is and where it stands, under its lowest text.
void number_pages(PdfPages& pages, const PdfFonts& fonts, const std::string& invoice_number) {
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const std::string page = "Page " + std::to_string(i + 1) + " of " + std::to_string(pages.size());
    const float page_x = kRight - fonts.width_mm(kRegular, 8.0f, page);
    text_lines(pages[i].ops, fonts, kRegular, 8.0f, kLeft, kFooterY, 3.5f,
               wrap_between(fonts, kRegular, 8.0f, "Invoice #" + invoice_number, kLeft, page_x - kColumnGap));
    pdf_text(pages[i].ops, fonts, kRegular, 8.0f, page_x, kFooterY, page);
  }
}

}  // namespace

std::string compact_pdf_worked_dates(std::vector<Date> dates) {
  if (dates.empty()) return {};
  std::sort(dates.begin(), dates.end());
  dates.erase(std::unique(dates.begin(), dates.end()), dates.end());
  const auto month_of = [](Date d) { return std::chrono::year_month_day{d}.month(); };
  const bool one_month = std::all_of(dates.begin(), dates.end(), [&](Date d) { return month_of(d) == month_of(dates[0]); });
  std::string out;
  for (Date d : dates) {
    if (!out.empty()) out += ", ";
    out += one_month ? std::to_string(static_cast<unsigned>(std::chrono::year_month_day{d}.day())) : pdf_short_date(d);
  }
  if (one_month) out += " " + std::string(pdf_month_abbreviation(dates[0]));
  return out;
}

std::vector<PdfInvoiceRow> grouped_hourly_pdf_rows(const InvoiceExportView& view, bool added_font_in_use) {
  struct Group {
    Date week_start;
    std::string project;
    std::string notes;
    std::vector<Date> dates;
    std::vector<const InvoiceWorkLine*> lines;
    double minutes = 0.0;
    Money amount;  // the sum of the lines' amounts, as the HTML invoice lists them
  };
  const unsigned first_day = std::min<unsigned>(view.config.week_start_day, 6);
  std::vector<Group> groups;
  for (const InvoiceWorkLine& line : view.work_lines) {
    const unsigned w = weekday_number(line.date);
    const Date start = add_days(line.date, -static_cast<long long>((w + 7 - first_day) % 7));
    std::string project = trim(line.project);
    if (project.empty()) project = "General";
    std::string notes = trim(line.notes);
    auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) {
      return g.week_start == start && g.project == project && g.notes == notes;
    });
    const Money amount = work_line_amount(view, line);
    if (it == groups.end()) {
      groups.push_back(
          Group{start, std::move(project), std::move(notes), {line.date}, {&line}, whole_minutes(line.hours), amount});
    } else {
      it->dates.push_back(line.date);
      it->lines.push_back(&line);
      it->minutes += whole_minutes(line.hours);
      it->amount = add(it->amount, amount).value_or(Money{});
    }
  }
  std::vector<PdfInvoiceRow> rows;
  const std::string rate = format_invoice_rate_pdf(view.config, invoice_billed_rate(view), added_font_in_use);
  const auto add_row = [&](const Group& g, const std::vector<Date>& dates, double minutes, Money amount) {
    std::string detail = "Worked dates: " + compact_pdf_worked_dates(dates);
    if (!g.notes.empty()) detail += " - " + g.notes;
    rows.push_back({"Week of " + pdf_short_date(g.week_start) + " - " + g.project, std::move(detail),
                    quantity_text(minutes), rate, format_invoice_money_pdf(view.config, amount, added_font_in_use)});
  };
  for (const Group& g : groups) {
    // Every row multiplies out: a week's lines whose amounts do not add up to the amount of their
    // summed hours (a rate that gives no whole cents for some of them) are printed one by one,
    // each as the HTML invoice and the CSV list it.
    if (amount_for_minutes(g.minutes, invoice_billed_rate(view)) == std::optional<Money>(g.amount)) {
      add_row(g, g.dates, g.minutes, g.amount);
      continue;
    }
    for (const InvoiceWorkLine* line : g.lines) {
      add_row(g, {line->date}, whole_minutes(line->hours), work_line_amount(view, *line));
    }
  }
  return rows;
}

PdfPages layout_invoice_pdf(const InvoiceExportView& view, const PdfFonts& fonts, std::optional<PdfImageSize> logo) {
  PdfPages pages;
  PdfOps ops;
  const bool font = fonts.is_embedded();
  auto money = [&](Money amount) { return format_invoice_money_pdf(view.config, amount, font); };
  auto wrap = [&](PdfWeight weight, float size, std::string_view text, float from, float to) {
    return wrap_between(fonts, weight, size, text, from, to);
  };

  float top = kPageTop;
  if (logo) {
    const float w_mm = static_cast<float>(logo->width_px) * 25.4f / 300.0f;
    const float h_mm = static_cast<float>(logo->height_px) * 25.4f / 300.0f;
    const float scale = std::min({45.0f / w_mm, 22.0f / h_mm, 1.0f});
    ops.push_back(PdfImageOp{16.0f, 258.0f, scale, logo->width_px, logo->height_px});
    top = 244.0f;
  }

  const float heading_bottom = layout_heading(pages, ops, view, fonts, top);

  // The rows and the totals, whose texts decide the columns.
  const std::vector<PdfInvoiceRow> rows = item_rows(view, font);
  const bool taxed = view.tax_amount > Money{};
  std::vector<TotalLine> totals = {{kRegular, "Subtotal", money(view.subtotal)}};
  if (taxed) totals.push_back({kRegular, invoice_tax_label(view.config), money(view.tax_amount), 7.0f, true});
  totals.push_back({kBold, "Total", money(view.total)});
  totals.push_back({kRegular, "Amount paid", money(view.amount_paid)});
  totals.push_back({kBold, "Balance due", money(view.balance_due), 10.0f});

  const Columns columns = figure_columns(fonts, rows, totals);

  // A page the table continues on starts with the column labels.
  float y = 0.0f;
  const auto continue_table = [&] {
    pdf_finish_page(pages, ops);
    column_labels(ops, fonts, columns, kPageTop);
    pdf_line(ops, 273.5f, 273.5f);
    y = 269.0f;
  };

  // Table head, on the next page when a heading that ran long leaves no room for a row under it.
  const float rule = heading_bottom - 15.0f;
  if (rule - 16.0f - kRowLineRoom < kTableFloor) {
    continue_table();
  } else {
    pdf_line(ops, rule, rule);
    const float head = rule - 9.0f;
    column_labels(ops, fonts, columns, head);
    pdf_line(ops, head - 2.5f, head - 2.5f);
    y = head - 7.0f;
  }

  // Rows: (description lines + detail lines) x 4.5 + 7 high, moved whole to a new page. A row
  // taller than a page starts where it is and continues under the column labels of the next.
  for (const PdfInvoiceRow& row : rows) {
    const auto description = wrap(kBold, 8.5f, row.description, kLeft, columns.description_end);
    const auto detail = wrap(kRegular, 7.5f, row.detail, 18.0f, columns.description_end);
    const std::size_t count = description.size() + detail.size();
    const float height = static_cast<float>(count) * 4.5f + 7.0f;
    const bool fits_a_page = 269.0f - height >= kTableFloor;
    if (y - height < kTableFloor && (fits_a_page || y - kRowLineRoom < kTableFloor)) continue_table();
    const bool continues = y - height < kTableFloor;
    const float top = y;
    // The figures stand beside the row's first line, on its first page.
    bool figures_drawn = false;
    const auto figures = [&] {
      if (figures_drawn) return;
      figures_drawn = true;
      pdf_text(ops, fonts, kRegular, 8.5f, columns.hours, top, row.hours);
      pdf_text(ops, fonts, kRegular, 8.5f, columns.rate, top, row.rate);
      pdf_text(ops, fonts, kRegular, 8.5f, columns.amount, top, row.amount);
    };
    float line_y = y;
    const auto row_line = [&](PdfWeight weight, float size, float x, const std::string& text) {
      if (continues && line_y - kRowLineRoom < kTableFloor) {
        figures();
        continue_table();
        line_y = y;
      }
      pdf_text(ops, fonts, weight, size, x, line_y, text);
      line_y -= 4.5f;
    };
    for (std::size_t i = 0; i < description.size(); ++i) row_line(i == 0 ? kBold : kRegular, 8.5f, kLeft, description[i]);
    for (const std::string& text : detail) row_line(kRegular, 7.5f, 18.0f, text);
    figures();
    const float row_rule = line_y - 2.0f;
    pdf_line(ops, row_rule, row_rule);
    y = row_rule - 5.0f;
  }

  // Totals, moved whole to a new page when they do not fit with the instructions under them.
  // Terms that do not fit beside their label on one line go under it, across the totals.
  const auto instruction_lines = html_to_plain_lines(view.payment_instructions_html);
  std::vector<std::string> wrapped;
  for (const std::string& line : instruction_lines) {
    for (std::string& part : wrap(kRegular, 8.5f, line, kLeft, kRight)) wrapped.push_back(std::move(part));
  }
  const float instructions_height = wrapped.empty() ? 0.0f : static_cast<float>(wrapped.size()) * 4.5f + 5.0f;
  std::vector<std::vector<std::string>> labels;
  float extra = 0.0f;
  for (const TotalLine& line : totals) {
    labels.push_back(wrap(line.weight, 9.0f, line.label, columns.labels, columns.amount - kColumnGap));
    extra += 4.5f * static_cast<float>(std::max<std::size_t>(labels.back().size(), 1) - 1);
  }
  std::vector<std::string> terms = wrap(kRegular, 9.0f, view.terms, columns.amount, kRight);
  const bool terms_beside = terms.size() <= 1;
  if (!terms_beside) {
    terms = wrap(kRegular, 9.0f, view.terms, columns.labels, kRight);
    extra += 4.5f * static_cast<float>(terms.size());
  }
  const float totals_height = (taxed ? 65.0f : 58.0f) + extra;
  if (y - (instructions_height + totals_height) < kTableFloor) {
    pdf_finish_page(pages, ops);
    y = kPageTop;
  }
  // Totals taller than a page (a tax label or terms of pages) continue line by line on the next
  // page, which has no column labels, as any page of totals; `before_leaving` draws what belongs
  // on the page being left.
  const bool totals_continue = y - totals_height < kTableFloor;
  const auto totals_line = [&](float at, const std::function<void()>& before_leaving = {}) {
    if (!totals_continue || at >= kLowestBaseline) return at;
    if (before_leaving) before_leaving();
    pdf_finish_page(pages, ops);
    return kPageTop;
  };
  y -= 3.0f;
  for (std::size_t i = 0; i < totals.size(); ++i) {
    // The figure stands beside the label's first line.
    const float first = totals_line(y);
    bool amount_drawn = false;
    const auto amount = [&] {
      if (amount_drawn) return;
      amount_drawn = true;
      pdf_text(ops, fonts, kRegular, 9.0f, columns.amount, first, totals[i].amount);
    };
    float line_y = first;
    for (std::size_t k = 0; k < labels[i].size(); ++k) {
      if (k > 0) line_y = totals_line(line_y - 4.5f, amount);
      pdf_text(ops, fonts, totals[i].weight, 9.0f, columns.labels, line_y, labels[i][k]);
    }
    amount();
    y = line_y - totals[i].step;
  }
  y = totals_line(y);
  pdf_text(ops, fonts, kBold, 9.0f, columns.labels, y, kTermsLabel);
  if (terms_beside) {
    text_lines(ops, fonts, kRegular, 9.0f, columns.amount, y, 4.5f, terms);
  } else {
    float line_y = y - 4.5f;
    for (std::size_t k = 0; k < terms.size(); ++k) {
      if (k > 0) line_y -= 4.5f;
      line_y = totals_line(line_y);
      pdf_text(ops, fonts, kRegular, 9.0f, columns.labels, line_y, terms[k]);
    }
    y = line_y;
  }

  // Payment instructions; a continuation page repeats no heading.
  if (!is_blank(view.payment_instructions_html)) {
    y -= 8.0f;
    if (y - 12.0f < kInstructionsFloor) {
      pdf_finish_page(pages, ops);
      y = kPageTop;
    }
    pdf_text(ops, fonts, kBold, 9.0f, kLeft, y, "Payment instructions");
    if (!instruction_lines.empty()) y -= 5.0f;
    for (const std::string& line : wrapped) {
      if (y - 8.0f < kInstructionsFloor) {
        pdf_finish_page(pages, ops);
        y = kPageTop;
      }
      pdf_text(ops, fonts, kRegular, 8.5f, kLeft, y, line);
      y -= 4.5f;
    }
  }
  pdf_finish_page(pages, ops);

  if (pages.size() > 1) number_pages(pages, fonts, view.invoice_number);
  return pages;
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view, UndrawableCharacters* undrawable) {
  return render_invoice_pdf(view, dejavu_sans_font_bytes(), dejavu_sans_bold_font_bytes(), undrawable);
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view, std::string_view regular_font,
                                       std::string_view bold_font, UndrawableCharacters* undrawable) {
  auto writer = PdfWriter::create("Invoice " + view.invoice_number);
  if (!writer) return writer.take_error();
  PdfFonts fonts = (*writer)->add_fonts(regular_font, bold_font);
  if (undrawable) fonts = fonts.noting_undrawable(*undrawable);
  std::optional<PdfImageSize> logo;
  const std::string logo_path = trim(view.config.consultant_invoice_logo_path);
  // Only a regular file is read, so a path naming a device or a pipe can never stall the export.
  if (!logo_path.empty()) {
    if (auto bytes = read_file(logo_path, kMaxImageFileBytes)) logo = (*writer)->add_image(*bytes);
  }
  return (*writer)->save(layout_invoice_pdf(view, fonts, logo));
}

}  // namespace tv
