// The command handlers, one per command, each named like its command. A handler reads its
// arguments with read_args (command_args.h) and answers through the message's responder exactly
// once; the dispatcher decides on which thread it runs.
#pragma once

#include "lib/commands/command_context.h"
#include "lib/protocol/command_message.h"

namespace tv {

using CommandHandler = void (*)(CommandContext&, const CommandMessage&);

// Settings (commands_settings.cpp).
void command_save_config(CommandContext&, const CommandMessage&);
void command_save_ui_prefs(CommandContext&, const CommandMessage&);
void command_set_onboarding_completed(CommandContext&, const CommandMessage&);
void command_validate_branding_image(CommandContext&, const CommandMessage&);

// The store (commands_store.cpp).
void command_get_config(CommandContext&, const CommandMessage&);
void command_get_clients(CommandContext&, const CommandMessage&);
void command_save_client(CommandContext&, const CommandMessage&);
void command_delete_client(CommandContext&, const CommandMessage&);
void command_get_week_rows(CommandContext&, const CommandMessage&);
void command_save_week_rows(CommandContext&, const CommandMessage&);
void command_copy_last_week(CommandContext&, const CommandMessage&);
void command_get_burn_summaries(CommandContext&, const CommandMessage&);
void command_get_monthly_invoices(CommandContext&, const CommandMessage&);
void command_get_invoice_months(CommandContext&, const CommandMessage&);
void command_reassign_invoice_number(CommandContext&, const CommandMessage&);
void command_update_invoice_status(CommandContext&, const CommandMessage&);
void command_export_period_csv(CommandContext&, const CommandMessage&);
void command_export_invoice_html(CommandContext&, const CommandMessage&);
void command_export_invoice_pdf(CommandContext&, const CommandMessage&);
void command_export_data_backup(CommandContext&, const CommandMessage&);
void command_restore_data_backup(CommandContext&, const CommandMessage&);

// The application and its desktop (commands_app.cpp).
void command_get_changelog(CommandContext&, const CommandMessage&);
void command_check_for_update(CommandContext&, const CommandMessage&);
void command_open_export_file(CommandContext&, const CommandMessage&);

}  // namespace tv
