// The CSV of a month from outside text: two clients with their rates, then weeks of rows whose
// client names, projects, notes and hours texts are anything. A reference date that reads gives
// the header and one line per day cell of the month with hours above 0, in date order, each of
// seven cells that read back (by the CSV rules) to the row's own texts and to plain numbers.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_fields.h"
#include "retainer/billing/month_days.h"
#include "retainer/documents/exported_files.h"
#include "retainer/ledger/hours.h"
#include "support/dates.h"
#include "support/numbers.h"

using tv::fuzz_testing::check;

namespace {

// The records of a CSV text by its quoting rules: a quoted cell runs to the next lone quote and
// holds doubled quotes as one; a record ends at a line feed outside quotes. Nothing when a
// quote stands inside an unquoted cell or the text does not end a record at its end.
std::optional<std::vector<std::vector<std::string>>> read_csv(std::string_view text) {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> record;
  std::string cell;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '"' && cell.empty()) {
      ++i;
      while (true) {
        if (i >= text.size()) return std::nullopt;
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            cell.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell.push_back(text[i++]);
      }
      if (i < text.size() && text[i] != ',' && text[i] != '\n') return std::nullopt;
      continue;
    }
    const char c = text[i++];
    if (c == ',' || c == '\n') {
      record.push_back(std::move(cell));
      cell.clear();
      if (c == '\n') records.push_back(std::move(record)), record.clear();
    } else if (c == '"') {
      return std::nullopt;
    } else {
      cell.push_back(c);
    }
  }
  if (!record.empty() || !cell.empty()) return std::nullopt;
  return records;
}

// "-12.50", "3.14159": an optional minus, digits, a point and at least `decimals` decimals.
bool is_plain_decimal(const std::string& s, std::size_t decimals) {
  const std::size_t start = !s.empty() && s.front() == '-' ? 1 : 0;
  const std::size_t point = s.find('.');
  if (point == std::string::npos || point == start || s.size() - point - 1 < decimals) return false;
  for (std::size_t i = start; i < s.size(); ++i) {
    if (i != point && !tv::is_digit(s[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tv::fuzz_testing::FuzzFields in(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string reference = in.text();
  tv::StoreData ledger;
  for (int c = 0; c < 2; ++c) {
    tv::Client& client = ledger.clients.emplace_back();
    client.id = in.text();
    client.hourlyRate = in.number();
  }
  while (!in.done() && ledger.weeks.size() < 6) {
    tv::WeekRows& rows = ledger.weeks[in.text()];
    for (int r = 0; r < 3 && !in.done(); ++r) {
      tv::RowData& row = rows.emplace_back();
      const unsigned whose = in.small() % 3;
      row.clientId = whose < 2 ? ledger.clients[whose].id : std::string("nobody");
      row.clientName = in.text();
      row.project = in.text();
      row.notes = in.text();
      for (std::string& day : row.days) day = in.text();
    }
  }

  const auto month = tv::month_bounds(reference);
  const auto csv = tv::period_csv_text(ledger, reference);
  check(csv.has_value() == month.has_value(), "a CSV was made for no month, or none for one");
  if (!csv) return 0;

  // What the month holds, walked cell by cell over every week.
  std::size_t worked = 0;
  std::set<std::tuple<std::string, std::string, std::string>> texts;
  std::set<std::string> rates = {tv::format_shortest_fixed(0.0, 2)};
  for (const tv::Client& client : ledger.clients) rates.insert(tv::format_shortest_fixed(client.hourlyRate, 2));
  for (const auto& [key, rows] : ledger.weeks) {
    for (const tv::RowData& row : rows) {
      texts.emplace(row.clientName, row.project, row.notes);
      for (std::size_t i = 0; i < row.days.size(); ++i) {
        const auto day = tv::day_for_week_index(key, i);
        if (day && *day >= month->first && *day <= month->last && tv::parse_hours(row.days[i]) > 0.0) ++worked;
      }
    }
  }

  const auto records = read_csv(*csv);
  check(records.has_value(), "the CSV does not read back by its own quoting rules");
  check(!records->empty() && records->front() ==
                                 std::vector<std::string>{"Date", "Client", "Project", "Notes", "Hours",
                                                          "Hourly Rate", "Amount"},
        "the CSV does not start with its header");
  check(records->size() - 1 == worked, "the CSV has another count of lines than the month has worked cells");
  std::string last_date;
  for (std::size_t r = 1; r < records->size(); ++r) {
    const std::vector<std::string>& cells = (*records)[r];
    check(cells.size() == 7, "a CSV line has another count of cells than seven");
    const auto date = tv::parse_date(cells[0]);
    check(date.ok() && tv::format_date(*date) == cells[0] && *date >= month->first && *date <= month->last,
          "a CSV line is dated outside its month");
    check(cells[0] >= last_date, "the CSV lines are not in date order");
    last_date = cells[0];
    check(texts.contains({cells[1], cells[2], cells[3]}), "a CSV line's texts are not those of a row");
    check(is_plain_decimal(cells[4], 2), "a CSV line's hours are no plain number");
    check(rates.contains(cells[5]), "a CSV line's rate is not its client's");
    check(is_plain_decimal(cells[6], 2), "a CSV line's amount is no plain number");
  }
  return 0;
}
