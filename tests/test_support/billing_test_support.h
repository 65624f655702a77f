// Helpers of the billing tests: a ledger and settings folder of their own per test, a fixed
// clock, and short builders for clients, hours and invoice records.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "retainer/ledger/data_store.h"
#include "support/clock.h"
#include "test_support/file_bytes.h"
#include "test_support/scoped_env.h"
#include "test_support/temp_folder.h"
#include "test_support/temp_home.h"

namespace tv::billing_testing {

namespace fs = std::filesystem;
using testing::read_bytes;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::write_bytes;

inline TimePoint at(int y, unsigned m, unsigned d, std::chrono::nanoseconds time_of_day = {}) {
  return std::chrono::sys_days(std::chrono::year{y} / m / d) + time_of_day;
}

inline Client client(std::string id, std::string name, std::string model, double rate, double fee,
                     double retainer_hours, bool active = true) {
  Client c;
  c.id = std::move(id);
  c.name = std::move(name);
  c.project = "Site";
  c.billingModel = std::move(model);
  c.hourlyRate = rate;
  c.retainerFee = fee;
  c.retainerHours = retainer_hours;
  c.warningPercent = 80;
  c.active = active;
  return c;
}

inline InvoiceRecord record(std::string client_id, std::string month, std::string number) {
  InvoiceRecord r;
  r.clientId = std::move(client_id);
  r.clientName = "Old name";
  r.month = std::move(month);
  r.usedHours = 3;
  r.hourlyRate = 99;
  r.billingModel = "hourly";
  r.amountDue = 297;
  r.status = "unpaid";
  r.updatedAt = "2020-01-01T00:00:00+00:00";
  r.invoiceNumber = std::move(number);
  return r;
}

// A temporary home (the locale variables cleared: the currency defaults read them), and a
// clock fixed on 2026-03-05 10:00 UTC.
class BillingTest : public ::testing::Test {
 protected:
  // Adds one row for the client to the week, with the cell texts given from the first day.
  void add_hours(const std::string& week, const std::string& client_id, std::array<std::string, 7> days) {
    store_.data.weeks[week].push_back(RowData{client_id, "Someone", "Site", "", std::move(days)});
  }
  void write_settings(const std::string& json) {
    fs::create_directories(settings_dir());
    write_bytes(settings_file(), json);
  }
  std::string settings_bytes() const { return read_bytes(settings_file()); }
  std::string data_bytes() const { return read_bytes(data_file()); }

  fs::path settings_dir() const { return home_.config_home() / "tallyvane"; }
  fs::path settings_file() const { return settings_dir() / "tallyvane_config.json"; }
  fs::path data_file() const { return home_.data_home() / "tallyvane" / "tallyvane_data.json"; }
  // A folder in the place of a file's save lock makes its saves fail, even for root.
  void break_settings_save() { block(settings_dir() / "tallyvane_config.json.lock"); }
  void mend_settings_save() { fs::remove_all(settings_dir() / "tallyvane_config.json.lock"); }
  void break_data_save() { block(data_file().parent_path() / "tallyvane_data.json.lock"); }
  void mend_data_save() { fs::remove_all(data_file().parent_path() / "tallyvane_data.json.lock"); }
  static void block(const fs::path& lock) {
    fs::remove(lock);
    fs::create_directories(lock / "x");
  }

  testing::TempHome home_;
  FixedClock clock_{at(2026, 3, 5, std::chrono::hours(10))};
  DataStore store_ = DataStore::load(clock_);
};

}  // namespace tv::billing_testing
