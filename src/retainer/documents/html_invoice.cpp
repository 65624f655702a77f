// The HTML invoice's template. Lines end in LF; a value placed on a line takes that line's
// indentation, and an empty value leaves the indentation alone on its line. User text reaches
// the document only through html_escape, or as the view's *_html fields, which are escaped
// already and placed as they are. Its fixed words are English (lang="en"), and the heading with
// the invoice number keeps its width against a long sender name.
#include "retainer/documents/html_invoice.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/base64.h"
#include "retainer/documents/html_text.h"
#include "retainer/ledger/hours.h"
#include "retainer/branding/image_codec.h"
#include "retainer/documents/money_text.h"
#include "support/files.h"
#include "support/text.h"

namespace tv {

namespace {

constexpr std::string_view kPrintScript =
    "<script>window.addEventListener('load', () => window.setTimeout(() => window.print(), 350));</script>";
constexpr std::string_view kPrintHint = "Use the print dialog to save this invoice as PDF.";
constexpr std::string_view kSaveHint = "To save as PDF: File &gt; Print &gt; Save as PDF.";

// Lines of a template piece joined by LF, without a final LF.
class Lines {
 public:
  Lines& add(int indent, std::string_view text) {
    if (started_) out_.push_back('\n');
    started_ = true;
    out_.append(static_cast<std::size_t>(indent), ' ');
    out_ += text;
    return *this;
  }
  Lines& add(int indent, std::string_view before, std::string_view value, std::string_view after = {}) {
    std::string text(before);
    text += value;
    text += after;
    return add(indent, text);
  }
  std::string take() { return std::move(out_); }

 private:
  std::string out_;
  bool started_ = false;
};

std::string join_rows(const std::vector<std::string>& rows) {
  std::string out;
  for (const std::string& r : rows) {
    if (!out.empty()) out.push_back('\n');
    out += r;
  }
  return out;
}

std::string money(const InvoiceExportView& view, Money amount) {
  return html_escape(format_invoice_money(view.currency, amount));
}

std::string rate(const InvoiceExportView& view) {
  return html_escape(format_invoice_rate(view.currency, invoice_billed_rate(view)));
}

std::string quantity(const InvoiceWorkLine& line) { return quantity_text(whole_minutes(line.hours)); }

std::string description_of(const InvoiceWorkLine& line) {
  std::string text = html_escape(line.project);
  if (!is_blank(line.notes)) text += "<div class=\"muted small\">" + html_escape(line.notes) + "</div>";
  return text;
}

std::string dated_row(const InvoiceWorkLine& line, const std::vector<std::string>& cells) {
  Lines l;
  l.add(0, "<tr>");
  l.add(10, "<td><strong>" + format_date(line.date) + "</strong><br />" + description_of(line) + "</td>");
  for (const std::string& cell : cells) l.add(10, "<td class=\"num\">", cell, "</td>");
  l.add(8, "</tr>");
  return l.take();
}

std::string plain_row(std::string_view first_cell, const std::vector<std::string>& cells) {
  Lines l;
  l.add(0, "<tr>");
  l.add(10, "<td>", first_cell, "</td>");
  for (const std::string& cell : cells) l.add(10, "<td class=\"num\">", cell, "</td>");
  l.add(8, "</tr>");
  return l.take();
}

// A full-width row holding a folding table of hours: the summary line, a header of the first
// column and "Hours", and the body lines.
std::string nested_breakdown(bool open, const std::string& summary, std::string_view first_header,
                             std::initializer_list<std::string> body) {
  Lines l;
  l.add(0, "<tr>");
  l.add(10, "<td colspan=\"4\">");
  l.add(12, open ? "<details class=\"daily-breakdown\" open>" : "<details class=\"daily-breakdown\">");
  l.add(14, "<summary>", summary, "</summary>");
  l.add(14, "<table class=\"nested\">");
  l.add(16, "<thead>");
  l.add(18, "<tr>");
  l.add(20, "<th>", first_header, "</th>");
  l.add(20, "<th class=\"num\">Hours</th>");
  l.add(18, "</tr>");
  l.add(16, "</thead>");
  l.add(16, "<tbody>");
  for (const std::string& piece : body) l.add(18, piece);
  l.add(16, "</tbody>");
  l.add(14, "</table>");
  l.add(12, "</details>");
  l.add(10, "</td>");
  l.add(8, "</tr>");
  return l.take();
}

std::string project_breakdown(const InvoiceExportView& view, const std::string& month) {
  // Minutes per exact project text, in the order first met; the stable sort by the full
  // lower-case form then decides, ties keeping that order.
  std::vector<std::pair<std::string, double>> sums;
  for (const InvoiceWorkLine& line : view.work_lines) {
    auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& s) { return s.first == line.project; });
    if (it == sums.end()) {
      sums.emplace_back(line.project, whole_minutes(line.hours));
    } else {
      it->second += whole_minutes(line.hours);
    }
  }
  std::vector<std::pair<std::string, std::pair<std::string, double>>> keyed;
  for (auto& s : sums) keyed.emplace_back(to_lower(s.first), std::move(s));
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> rows;
  double total = 0.0;
  for (const auto& [key, entry] : keyed) {
    Lines l;
    l.add(0, "<tr>");
    l.add(10, "<td>", html_escape(entry.first), "</td>");
    l.add(10, "<td class=\"num\">", quantity_text(entry.second), "</td>");
    l.add(8, "</tr>");
    rows.push_back(l.take());
    total += entry.second;
  }
  Lines total_row;
  total_row.add(0, "<tr>");
  total_row.add(20, "<td><strong>Total used</strong></td>");
  total_row.add(20, "<td class=\"num\"><strong>", quantity_text(total), "</strong></td>");
  total_row.add(18, "</tr>");
  return nested_breakdown(true, "Project breakdown for " + month, "Project", {join_rows(rows), total_row.take()});
}

std::string daily_breakdown(const InvoiceExportView& view, const std::string& month) {
  std::vector<std::string> rows;
  for (const InvoiceWorkLine& line : view.work_lines) rows.push_back(dated_row(line, {quantity(line)}));
  return nested_breakdown(false,
                          "Daily breakdown for " + month + " (hours detail, included in the retainer fee above)",
                          "Date / project", {join_rows(rows)});
}

// The view's rows, then its work lines as it lists them.
std::string item_rows(const InvoiceExportView& view, const std::string& month) {
  std::vector<std::string> rows;
  for (const InvoiceItemRow& row : view.rows) {
    std::string description = html_escape(row.description);
    if (!row.detail.empty()) description += "<div class=\"muted small\">" + html_escape(row.detail) + "</div>";
    rows.push_back(plain_row(description, {row.hours, row.flat ? "Flat" : rate(view), money(view, row.amount)}));
  }
  switch (view.work_listing) {
    case InvoiceWorkListing::None: break;
    case InvoiceWorkListing::Billed:
      for (const InvoiceWorkLine& line : view.work_lines) {
        rows.push_back(dated_row(line, {quantity(line), rate(view), money(view, work_line_amount(view, line))}));
      }
      break;
    case InvoiceWorkListing::Breakdown: rows.push_back(project_breakdown(view, month)); break;
    case InvoiceWorkListing::BreakdownAndDays:
      rows.push_back(project_breakdown(view, month));
      rows.push_back(daily_breakdown(view, month));
      break;
  }
  return join_rows(rows);
}

std::string tax_line(const InvoiceExportView& view) {
  if (!(view.tax_amount > Money{})) return {};
  return "<tr><td>" + html_escape(view.tax_label) + "</td><td class=\"num\">" + money(view, view.tax_amount) +
         "</td></tr>";
}

// The logo element, empty without a logo, or the file system's text when the file is there but
// cannot be read. Only a regular file is read (read_file refuses folders, FIFOs and devices),
// so a settings path naming a device can never stall the export.
Result<std::string> logo_element(const InvoiceExportView& view) {
  const std::string& path = view.logo_path;
  if (path.empty() || !path_exists(path)) return std::string();
  auto bytes = read_file(path, kMaxImageFileBytes);
  if (!bytes) return bytes.take_error();
  return "<img src=\"" + html_escape("data:image/png;base64," + base64_encode(*bytes)) + "\" alt=\"Logo\" class=\"logo\" />";
}

}  // namespace

Result<std::string> render_invoice_html(const InvoiceExportView& view, bool auto_print) {
  auto logo = logo_element(view);
  if (!logo) return logo.take_error();
  const std::string number = html_escape(view.invoice_number);
  const std::string month = html_escape(view.month_label);
  const std::string payment_box =
      view.payment_instructions_html.empty()
          ? std::string()
          : Lines()
                .add(0, "<div class=\"box\">")
                .add(4, "<strong>Payment instructions</strong>")
                .add(4, "<div class=\"muted payment\">", view.payment_instructions_html, "</div>")
                .add(2, "</div>")
                .take();

  Lines d;
  d.add(0, "<!doctype html>");
  d.add(0, "<html lang=\"en\">");
  d.add(0, "<head>");
  d.add(2, "<meta charset=\"utf-8\" />");
  d.add(2, "<title>Invoice ", number, "</title>");
  d.add(2, "<style>");
  d.add(4, "body { font-family: Arial, sans-serif; margin: 48px; color: #111827; }");
  d.add(4, ".top { display: flex; justify-content: space-between; gap: 32px; align-items: flex-start; }");
  d.add(4, ".heading { flex: none; max-width: 50%; overflow-wrap: anywhere; }");
  d.add(4, ".party-block { min-width: 280px; line-height: 1.38; }");
  d.add(4, ".sender-block { padding-bottom: 16px; margin-bottom: 18px; border-bottom: 1px solid #d1d5db; }");
  d.add(4, ".recipient-block { padding-top: 0; }");
  d.add(4, ".section-label { display: block; margin-bottom: 8px; color: #6b7280; font-size: 11px; font-weight: 700; text-transform: uppercase; }");
  d.add(4, ".logo { max-width: 180px; max-height: 90px; object-fit: contain; margin-bottom: 18px; }");
  d.add(4, "h1 { font-size: 32px; margin: 0 0 8px; }");
  d.add(4, ".muted { color: #6b7280; }");
  d.add(4, ".small { font-size: 12px; margin-top: 4px; line-height: 1.35; }");
  d.add(4, ".box { border: 1px solid #e5e7eb; border-radius: 8px; padding: 18px; margin-top: 28px; }");
  d.add(4, "table { width: 100%; border-collapse: collapse; margin-top: 18px; }");
  d.add(4, "th, td { border-bottom: 1px solid #e5e7eb; padding: 12px; text-align: left; }");
  d.add(4, "th { background: #f9fafb; font-size: 12px; text-transform: uppercase; color: #6b7280; }");
  d.add(4, ".num { text-align: right; font-variant-numeric: tabular-nums; }");
  d.add(4, ".total { font-size: 20px; font-weight: 700; }");
  d.add(4, ".payment { margin-top: 8px; line-height: 1.45; white-space: normal; }");
  d.add(4, ".print-hint { margin-top: 24px; color: #6b7280; font-size: 12px; text-align: center; }");
  d.add(5, "@media print { .print-hint { display: none; } }");
  d.add(2, "</style>");
  d.add(2, auto_print ? kPrintScript : std::string_view());
  d.add(0, "</head>");
  d.add(0, "<body>");
  d.add(2, "<div class=\"top\">");
  d.add(4, "<div class=\"heading\">");
  d.add(6, *logo);
  d.add(6, "<h1>Invoice</h1>");
  d.add(6, "<div class=\"muted\">Invoice #", number, "</div>");
  d.add(6, "<div class=\"muted\">Month: ", month, "</div>");
  d.add(4, "</div>");
  d.add(4, "<div class=\"party-block\">");
  d.add(6, "<div class=\"sender-block\">");
  d.add(8, "<strong>", html_escape(view.sender_name), "</strong><br />");
  d.add(8, "<span class=\"muted\">", view.sender_address_html, "</span>");
  d.add(6, "</div>");
  d.add(6, "<div class=\"recipient-block\">");
  d.add(8, "<span class=\"section-label\">Prepared for</span>");
  d.add(8, "<strong>", html_escape(view.recipient_name), "</strong>");
  d.add(8, view.recipient_address_html.empty() ? std::string() : "<br />" + view.recipient_address_html);
  d.add(8, is_blank(view.invoice_to) ? std::string()
                                     : "<br /><span class=\"muted\">" + html_escape(view.invoice_to) + "</span>");
  d.add(8, is_blank(view.purchase_order)
               ? std::string()
               : "<div class=\"muted\">PO / reference: " + html_escape(view.purchase_order) + "</div>");
  d.add(6, "</div>");
  d.add(4, "</div>");
  d.add(2, "</div>");
  d.add(0, "");
  d.add(2, "<div class=\"box\">");
  d.add(4, "<table>");
  d.add(6, "<thead>");
  d.add(8, "<tr>");
  d.add(10, "<th>Description</th>");
  d.add(10, "<th class=\"num\">Hours</th>");
  d.add(10, "<th class=\"num\">Rate</th>");
  d.add(10, "<th class=\"num\">Amount</th>");
  d.add(8, "</tr>");
  d.add(6, "</thead>");
  d.add(6, "<tbody>");
  d.add(8, item_rows(view, month));
  d.add(6, "</tbody>");
  d.add(4, "</table>");
  d.add(4, "<table>");
  d.add(6, "<tbody>");
  d.add(8, "<tr><td>Subtotal</td><td class=\"num\">", money(view, view.subtotal), "</td></tr>");
  d.add(8, tax_line(view));
  d.add(8, "<tr><td>Total</td><td class=\"num\">", money(view, view.total), "</td></tr>");
  d.add(8, "<tr><td>Payment terms</td><td class=\"num\">", html_escape(view.terms), "</td></tr>");
  d.add(8, "<tr><td>Amount paid</td><td class=\"num\">", money(view, view.amount_paid), "</td></tr>");
  d.add(8, "<tr><td class=\"total\">Balance due</td><td class=\"num total\">", money(view, view.balance_due), "</td></tr>");
  d.add(6, "</tbody>");
  d.add(4, "</table>");
  d.add(2, "</div>");
  d.add(0, "");
  d.add(2, payment_box);
  d.add(2, "<p class=\"print-hint\">", auto_print ? kPrintHint : kSaveHint, "</p>");
  d.add(0, "</body>");
  d.add(0, "</html>");
  return d.take() + "\n";
}

}  // namespace tv
