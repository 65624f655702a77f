// The version history: fixed entries, in the order the dialog shows them.
#include "lib/commands/changelog.h"

namespace tv {

namespace {

const json::Fields<ChangelogEntry>& changelog_fields() {
  static const json::Fields<ChangelogEntry> fields = {
      {"version", &ChangelogEntry::version},
      {"date", &ChangelogEntry::date},
      {"summary", &ChangelogEntry::summary},
  };
  return fields;
}

}  // namespace

void write_json(json::Writer& w, const ChangelogEntry& entry) { json::write_record(w, entry, changelog_fields()); }

std::vector<ChangelogEntry> get_changelog() {
  // Two pairs share a date; the order is the release order, not a sort.
  return {
      {"0.1.0", "2026-05-20",
       "Release candidate: localized dates, week-start aware calendars, clearer billing controls, invoice export "
       "audit trail, and refined onboarding/help."},
      {"0.0.4", "2026-05-20",
       "Billing polish: sent-date picker, re-export safeguards, invoice number recovery, payment tracking, and "
       "month-specific billing summaries."},
      {"0.0.3", "2026-05-19",
       "Retainer billing foundation: hourly, flat retainer, and retainer-plus-overage invoice math with branded "
       "HTML invoice export."},
      {"0.0.2", "2026-05-19",
       "Daily workflow upgrades: keyboard grid navigation, undo/redo, autosave, copy-last-week, notes, and "
       "duplicate client/project guards."},
      {"0.0.1", "2026-05-18",
       "Initial local-first build with client retainers, weekly hour entry, burn status, overage math, CSV export, "
       "and JSON backup/restore."},
  };
}

}  // namespace tv
