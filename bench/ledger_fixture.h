// The ledgers the benchmarks run on: ten years of a busy consultant (40 clients under all three
// billing models, 520 weeks of rows, an invoice record for every client and month), one month
// cut out of it, and a private home so that saves and settings never reach the user's files.
#pragma once

#include <string>

#include "retainer/documents/invoice_export_view.h"
#include "retainer/ledger/store_data.h"
#include "support/clock.h"
#include "support/dates.h"

namespace tv::bench {

inline constexpr int kClientCount = 40;
inline constexpr int kWeekCount = 520;

// The month the benchmarks bill and burn, the last of the ledger: February 2025, whose twenty
// weekdays give the invoiced client 60 work lines.
Date bench_month();
// "2025-02-18", a day of that month, and a clock standing at noon on it.
std::string bench_reference();
FixedClock bench_clock();
// "2025-02-17", the key of the week holding the reference day.
std::string bench_week_key();
// The hourly client with three rows on every weekday.
std::string invoice_client_id();

// Ten years up to and including the bench month. Built on first use, then shared.
const StoreData& ten_year_ledger();
// The same ten years with 48 rows every week (about 25,000 rows, a 10 MB data file): the ledger
// that loading and saving are measured on.
const StoreData& large_ten_year_ledger();
// The weeks touching the bench month and its records, with every client: what a new user has
// after one month.
const StoreData& one_month_ledger();

// The invoice of the invoiced client for the bench month (60 work lines), drawn from the
// ten-year ledger under the first-start settings with a sender and payment details.
InvoiceExportView bench_invoice_view();

// Points HOME and the user folders at a fresh folder (under TALLYVANE_BENCH_DIR when set, else
// the temporary folder) the first time it is called, and answers that folder.
const std::string& bench_home();
// A path in that folder.
std::string bench_path(const std::string& name);

}  // namespace tv::bench
