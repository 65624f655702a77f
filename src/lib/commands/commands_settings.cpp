// The settings commands: the page's display preferences, the end of the first-run setup, the logo
// check, and the settings save with its move of recorded hours. (The page's view of the settings
// looks at the ledger's invoice numbers, so it is a store command.)
// The two saves read their arguments by the settings schema (settings_schema.h).
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "lib/commands/commands.h"
#include "lib/protocol/command_args.h"
#include "lib/protocol/command_result.h"
#include "retainer/branding/branding.h"
#include "retainer/ledger/week_start.h"
#include "retainer/settings/config.h"
#include "retainer/settings/config_defaults.h"
#include "retainer/settings/config_public.h"
#include "retainer/settings/settings_schema.h"
#include "support/text.h"

namespace tv {

namespace {

// The move's error, then the take-back's.
constexpr std::string_view kSettingsNotTakenBack =
    "{} The new settings stay, as they could not be taken back: {}";

// Reads the arguments of one of the page's saves into `sent`: the settings the schema marks
// for it, under their page keys, in the schema's order. The first that fails is answered.
Status read_sent_settings(const CommandArgs& args, PageSave save, Config& sent) {
  for (const Setting& setting : kSettings) {
    if (setting.save != save) continue;
    const Status read =
        std::visit([&](auto member) { return args.required(setting.page_key, sent.*member); }, setting.member);
    if (!read) return read;
  }
  return {};
}

// The two images made from a chosen logo; none when the logo was cleared.
struct LogoImages {
  std::string icon;
  std::string invoice_logo;
};

Result<LogoImages> prepare_logo(std::string_view sent_path) {
  const std::string path = trim(sent_path);
  if (path.empty()) return LogoImages{};  // images of an earlier logo stay on disk
  auto assets = validate_and_prepare_branding(path, /*prepare=*/true);
  if (!assets) return assets.take_error();
  // A logo its check refuses gets no images written; storing it would point the settings at
  // files that do not exist (or at an earlier logo's).
  const auto& errors = assets->validation.errors;
  if (!errors.empty()) {
    std::string text;
    for (const auto& e : errors) {
      if (!text.empty()) text += ' ';
      text += e;
    }
    return fail(std::move(text));
  }
  return LogoImages{assets->icon_path, assets->invoice_logo_path};
}

// The settings form over the loaded settings: the sent settings as the schema says, then the
// save's own rules, then normalize_config.
void apply(const Config& sent, const LogoImages& logo, Config& c) {
  take_sent_settings(sent, PageSave::Settings, c);
  c.consultant_logo_icon_path = logo.icon;
  c.consultant_invoice_logo_path = logo.invoice_logo;
  // A stored address is kept exactly as stored; only a blank one gets the default.
  if (is_blank(c.update_source_url)) c.update_source_url = default_update_source_url();
  // A blank code from the form means the locale's currency. normalize_config cannot say so: a
  // blank code in a settings file is read from the file's symbol instead.
  if (is_blank(c.currency_code)) c.currency_code = default_currency_code();
  // The sent values take the pass a loaded record has had; the save gives them their second, as
  // it does every loaded value. Only the currency symbol tells one pass from two: a cut to four
  // characters that ends in white space loses it on the second.
  c = normalize_config(std::move(c));
}

// The second half of a save that changed the first day of the week: the recorded hours move to
// the new day's weeks. When that save fails, the hours stay where they were and so the settings
// are taken back, for the two files to stay in step, and the error is answered. When the
// settings cannot be taken back either, the weeks follow the day the settings hold, in memory,
// for the next save to write (as a start-up would put them).
Status move_hours_or_take_back(DataStore& store, const Config& before, const Config& changed, const Clock& clock) {
  Status moved = migrate_week_start(store, changed.week_start_day);
  if (moved) return moved;
  if (auto back = take_back_settings(clock, before, changed); !back) {
    put_weeks_on_first_day(store.data.weeks, changed.week_start_day);
    return fail(fmt::format(kSettingsNotTakenBack, moved.error(), back.error()));
  }
  return moved;
}

// Whether the settings save went through, for a move of hours queued before it was known.
// Settles as "not saved" if the command ends any other way, so the store never waits for ever.
class SaveOutcome {
 public:
  SaveOutcome() : future_(promise_.get_future().share()) {}
  ~SaveOutcome() {
    if (!settled_) promise_.set_value(false);
  }
  void settle(bool saved) {
    settled_ = true;
    promise_.set_value(saved);
  }
  std::shared_future<bool> future() const { return future_; }

 private:
  std::promise<bool> promise_;
  std::shared_future<bool> future_;
  bool settled_ = false;
};

}  // namespace

void command_save_ui_prefs(CommandContext& context, const CommandMessage& message) {
  Config sent;
  const Status read = read_sent_settings(CommandArgs(message), PageSave::Preferences, sent);
  if (!read) return message.responder.reject(read.error());
  answer_result(message.responder, save_ui_prefs(sent, context.clock));
}

void command_set_onboarding_completed(CommandContext& context, const CommandMessage& message) {
  answer_result(message.responder, set_onboarding_completed(context.clock));
}

void command_validate_branding_image(CommandContext&, const CommandMessage& message) {
  auto args = read_args<std::string>(message, "path");
  if (!args) return message.responder.reject(args.error());
  const auto& [path] = *args;
  answer_result(message.responder, validate_branding_image(path));
}

void command_save_config(CommandContext& context, const CommandMessage& message) {
  Config sent;
  const Status read = read_sent_settings(CommandArgs(message), PageSave::Settings, sent);
  if (!read) return message.responder.reject(read.error());

  // The images are prepared before the settings lock is taken: a large logo takes seconds,
  // and the window's own preference saves wait for that lock.
  auto logo = prepare_logo(sent.consultant_logo_path);
  if (!logo) return message.responder.reject(logo.error());

  bool day_changed = false;
  SaveOutcome outcome;
  const Responder responder = message.responder;
  const Status saved = update_settings(context.clock, [&](Config& config) -> Status {
    const Config before = config;
    apply(sent, *logo, config);
    const std::uint8_t new_day = config.week_start_day;
    day_changed = before.week_start_day != new_day;
    if (day_changed) {
      // The move takes its place in the store's queue while the settings lock is still held,
      // so two saves that change the first day move the hours in the order they saved the
      // settings. Queuing never waits, so this holds no lock against billing, which takes the
      // settings lock while it holds the store.
      context.store.enqueue([&context, responder, before, changed = config,
                             saved_settings = outcome.future()](DataStore& store) {
        if (!saved_settings.get()) return;  // the command already answered the save's error
        // Nothing to encode: answered from the store's turn.
        answer_result(responder, move_hours_or_take_back(store, before, changed, context.clock));
      });
    }
    return {};
  });
  outcome.settle(saved.ok());
  if (!saved) return responder.reject(saved.error());
  if (!day_changed) responder.resolve(std::string(kNullAnswer));
}

}  // namespace tv
