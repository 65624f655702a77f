// The rows of the PDF invoice's table: the view's rows with their money texts, and the work lines
// of an hourly invoice joined into one row per week, project and note.
#include <algorithm>

#include "retainer/documents/pdf_invoice.h"
#include "retainer/documents/pdf_invoice_private.h"
#include "retainer/documents/pdf_texts.h"
#include "retainer/ledger/hours.h"
#include "support/text.h"

namespace tv {

namespace pdf_invoice_layout {

// The breakdowns of a retainer's hours are the HTML invoice's alone.
std::vector<PdfInvoiceRow> item_rows(const InvoiceExportView& view, bool added_font_in_use) {
  if (view.work_listing == InvoiceWorkListing::Billed) return grouped_hourly_pdf_rows(view, added_font_in_use);
  const std::string rate = format_invoice_rate_pdf(view.currency, invoice_billed_rate(view), added_font_in_use);
  std::vector<PdfInvoiceRow> rows;
  for (const InvoiceItemRow& row : view.rows) {
    rows.push_back({row.description, row.detail, row.hours, row.flat ? "Flat" : rate,
                    format_invoice_money_pdf(view.currency, row.amount, added_font_in_use)});
  }
  return rows;
}

}  // namespace pdf_invoice_layout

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
  const std::string rate = format_invoice_rate_pdf(view.currency, invoice_billed_rate(view), added_font_in_use);
  const auto add_row = [&](const Group& g, const std::vector<Date>& dates, double minutes, Money amount) {
    std::string detail = "Worked dates: " + compact_pdf_worked_dates(dates);
    if (!g.notes.empty()) detail += " - " + g.notes;
    rows.push_back({"Week of " + pdf_short_date(g.week_start) + " - " + g.project, std::move(detail),
                    quantity_text(minutes), rate, format_invoice_money_pdf(view.currency, amount, added_font_in_use)});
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

}  // namespace tv
