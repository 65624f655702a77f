// The command dispatcher: the one entry point of every transport (the window's bridge, the
// test host). It recognises the command's name, answers the synchronous commands before it
// returns, and hands the asynchronous ones to the worker threads.
#pragma once

#include <string>
#include <string_view>

#include "lib/commands/command_context.h"
#include "lib/protocol/command_message.h"

namespace tv {

// "Command <name> not found", the name as sent.
std::string command_not_found_text(std::string_view name);

// Handles one message and answers it exactly once through its responder (for an asynchronous
// command, later and from a worker thread). Answers false, after rejecting with
// command_not_found_text, when the name is no command: names match byte for byte, without
// trimming or case folding. Call it on the thread that may run the synchronous commands (the
// window's main thread); names starting "plugin:" are the shell's own and never come here.
bool dispatch_command(CommandContext& context, CommandMessage message);

}  // namespace tv
