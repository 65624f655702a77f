// The PDF invoice's layout, in millimetres from the bottom-left corner. Widths are counted in
// characters and heights in fixed steps; nothing is measured.
#include "retainer/documents/pdf_invoice.h"

#include <algorithm>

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
constexpr float kPageTop = 276.0f;

void column_labels(PdfOps& ops, float y) {
  pdf_text(ops, PdfFont::HelveticaBold, 8.0f, 16.0f, y, "Description");
  pdf_text(ops, PdfFont::HelveticaBold, 8.0f, 116.0f, y, "Hours");
  pdf_text(ops, PdfFont::HelveticaBold, 8.0f, 138.0f, y, "Rate");
  pdf_text(ops, PdfFont::HelveticaBold, 8.0f, 170.0f, y, "Amount");
}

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
      groups.push_back(Group{start, std::move(project), std::move(notes), {line.date}, whole_minutes(line.hours), amount});
    } else {
      it->dates.push_back(line.date);
      it->minutes += whole_minutes(line.hours);
      it->amount = add(it->amount, amount).value_or(Money{});
    }
  }
  std::vector<PdfInvoiceRow> rows;
  const std::string rate = format_invoice_rate_pdf(view.config, invoice_billed_rate(view), added_font_in_use);
  for (const Group& g : groups) {
    std::string detail = "Worked dates: " + compact_pdf_worked_dates(g.dates);
    if (!g.notes.empty()) detail += " - " + g.notes;
    rows.push_back({"Week of " + pdf_short_date(g.week_start) + " - " + g.project, std::move(detail),
                    quantity_text(g.minutes), rate, format_invoice_money_pdf(view.config, g.amount, added_font_in_use)});
  }
  return rows;
}

PdfPages layout_invoice_pdf(const InvoiceExportView& view, bool font, std::optional<PdfImageSize> logo) {
  PdfPages pages;
  PdfOps ops;
  auto money = [&](Money amount) { return format_invoice_money_pdf(view.config, amount, font); };

  float top = kPageTop;
  if (logo) {
    const float w_mm = static_cast<float>(logo->width_px) * 25.4f / 300.0f;
    const float h_mm = static_cast<float>(logo->height_px) * 25.4f / 300.0f;
    const float scale = std::min({45.0f / w_mm, 22.0f / h_mm, 1.0f});
    ops.push_back(PdfImageOp{16.0f, 258.0f, scale, logo->width_px, logo->height_px});
    top = 244.0f;
  }

  // Heading: the left column under the logo, the parties on the right.
  pdf_text(ops, PdfFont::HelveticaBold, 26.0f, 16.0f, top, "Invoice");
  pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, top - 10.0f, "Invoice #" + view.invoice_number);
  pdf_text(ops, PdfFont::Helvetica, 10.0f, 16.0f, top - 16.0f, "Month: " + view.month_label);
  pdf_text(ops, PdfFont::HelveticaBold, 11.0f, 122.0f, 276.0f, view.sender_name);
  const auto sender_lines = html_to_plain_lines(view.sender_address_html);
  float y = 269.0f;
  for (const std::string& line : sender_lines) {
    pdf_text(ops, PdfFont::Helvetica, 9.0f, 122.0f, y, line);
    y -= 5.0f;
  }
  const float prepared = 261.0f - 5.0f * static_cast<float>(sender_lines.size());
  pdf_text(ops, PdfFont::Helvetica, 9.0f, 122.0f, prepared, "Prepared for");
  pdf_text(ops, PdfFont::HelveticaBold, 10.0f, 122.0f, prepared - 5.0f, view.recipient_name);
  float cursor = prepared - 10.0f;
  for (const std::string& line : html_to_plain_lines(view.recipient_address_html)) {
    pdf_text(ops, PdfFont::Helvetica, 9.0f, 122.0f, cursor, line);
    cursor -= 5.0f;
  }
  if (!is_blank(view.invoice_to)) {
    pdf_text(ops, PdfFont::Helvetica, 9.0f, 122.0f, cursor, view.invoice_to);
    cursor -= 5.0f;
  }
  // The cursor stays on the reference line, so the table starts 15 below it.
  if (!is_blank(view.purchase_order)) {
    pdf_text(ops, PdfFont::Helvetica, 9.0f, 122.0f, cursor, "PO / reference: " + view.purchase_order);
  }

  // Table head.
  const float rule = std::min(top - 16.0f, cursor) - 15.0f;
  pdf_line(ops, rule, rule);
  const float head = rule - 9.0f;
  column_labels(ops, head);
  pdf_line(ops, head - 2.5f, head - 2.5f);
  y = head - 7.0f;

  // Rows.
  const std::vector<PdfInvoiceRow> rows = item_rows(view, font);
  std::vector<float> heights;
  for (const PdfInvoiceRow& row : rows) heights.push_back(pdf_invoice_row_height(row));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const PdfInvoiceRow& row = rows[r];
    if (y - heights[r] < kTableFloor) {
      pdf_finish_page(pages, ops);
      column_labels(ops, kPageTop);
      pdf_line(ops, 273.5f, 273.5f);
      y = 269.0f;
    }
    float line_y = y;
    std::size_t count = 0;
    for (const std::string& text : wrap_pdf_text(row.description, 44)) {
      pdf_text(ops, count == 0 ? PdfFont::HelveticaBold : PdfFont::Helvetica, 8.5f, 16.0f, line_y, text);
      line_y -= 4.5f;
      ++count;
    }
    for (const std::string& text : wrap_pdf_text(row.detail, 50)) {
      pdf_text(ops, PdfFont::Helvetica, 7.5f, 18.0f, line_y, text);
      line_y -= 4.5f;
      ++count;
    }
    pdf_text(ops, PdfFont::Helvetica, 8.5f, 116.0f, y, row.hours);
    pdf_money_text(ops, font, 8.5f, 138.0f, y, row.rate);
    pdf_money_text(ops, font, 8.5f, 170.0f, y, row.amount);
    const float row_rule = y - 4.5f * static_cast<float>(count) - 2.0f;
    pdf_line(ops, row_rule, row_rule);
    y = row_rule - 5.0f;
  }

  // Totals, moved whole to a new page when they do not fit with the instructions under them.
  const auto instruction_lines = html_to_plain_lines(view.payment_instructions_html);
  std::vector<std::string> wrapped;
  for (const std::string& line : instruction_lines) {
    for (std::string& part : wrap_pdf_text(line, 92)) wrapped.push_back(std::move(part));
  }
  const float instructions_height = wrapped.empty() ? 0.0f : static_cast<float>(wrapped.size()) * 4.5f + 5.0f;
  const bool taxed = view.tax_amount > Money{};
  if (y - (instructions_height + (taxed ? 65.0f : 58.0f)) < kTableFloor) {
    pdf_finish_page(pages, ops);
    y = kPageTop;
  }
  y -= 3.0f;
  auto total_line = [&](PdfFont label_font, const std::string& label, Money amount, float step) {
    pdf_text(ops, label_font, 9.0f, 124.0f, y, label);
    pdf_money_text(ops, font, 9.0f, 170.0f, y, money(amount));
    y -= step;
  };
  total_line(PdfFont::Helvetica, "Subtotal", view.subtotal, 7.0f);
  if (taxed) total_line(PdfFont::Helvetica, invoice_tax_label(view.config), view.tax_amount, 7.0f);
  total_line(PdfFont::HelveticaBold, "Total", view.total, 7.0f);
  total_line(PdfFont::Helvetica, "Amount paid", view.amount_paid, 7.0f);
  total_line(PdfFont::HelveticaBold, "Balance due", view.balance_due, 10.0f);
  pdf_text(ops, PdfFont::HelveticaBold, 9.0f, 124.0f, y, "Payment terms");
  pdf_text(ops, PdfFont::Helvetica, 9.0f, 170.0f, y, view.terms);

  // Payment instructions; a continuation page repeats no heading.
  if (!is_blank(view.payment_instructions_html)) {
    y -= 8.0f;
    if (y - 12.0f < kInstructionsFloor) {
      pdf_finish_page(pages, ops);
      y = kPageTop;
    }
    pdf_text(ops, PdfFont::HelveticaBold, 9.0f, 16.0f, y, "Payment instructions");
    if (!instruction_lines.empty()) y -= 5.0f;
    for (const std::string& line : wrapped) {
      if (y - 8.0f < kInstructionsFloor) {
        pdf_finish_page(pages, ops);
        y = kPageTop;
      }
      pdf_text(ops, PdfFont::Helvetica, 8.5f, 16.0f, y, line);
      y -= 4.5f;
    }
  }
  pdf_finish_page(pages, ops);
  return pages;
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view) {
  return render_invoice_pdf(view, dejavu_sans_font_bytes());
}

Result<std::string> render_invoice_pdf(const InvoiceExportView& view, std::string_view font_bytes) {
  auto writer = PdfWriter::create("Invoice " + view.invoice_number);
  if (!writer) return writer.take_error();
  const bool font = (*writer)->add_font(font_bytes);
  std::optional<PdfImageSize> logo;
  const std::string logo_path = trim(view.config.consultant_invoice_logo_path);
  // Only a regular file is read, so a path naming a device or a pipe can never stall the export.
  if (!logo_path.empty()) {
    if (auto bytes = read_file(logo_path, kMaxImageFileBytes)) logo = (*writer)->add_image(*bytes);
  }
  return (*writer)->save(layout_invoice_pdf(view, font, logo));
}

}  // namespace tv
