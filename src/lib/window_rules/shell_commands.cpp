// Routing and argument reading of the shell's own commands.
#include "lib/window_rules/shell_commands.h"

#include "lib/protocol/command_args.h"
#include "lib/protocol/command_result.h"
#include "lib/window_rules/shell_permissions.h"
#include "support/files.h"
#include "support/json/json.h"

namespace tv {

// The dialog's options as the page sends them; every key may be left out.
struct OpenDialogOptions {
  bool multiple = false;
  bool directory = false;
  std::vector<FileFilter> filters;
  std::optional<std::string> title;
  std::optional<std::string> defaultPath;
};

namespace {

const json::Fields<FileFilter>& filter_fields() {
  static const json::Fields<FileFilter> fields = {
      {"name", &FileFilter::name},
      {"extensions", &FileFilter::extensions},
  };
  return fields;
}

const json::Fields<OpenDialogOptions>& dialog_fields() {
  static const json::Fields<OpenDialogOptions> fields = {
      {"multiple", &OpenDialogOptions::multiple},
      {"directory", &OpenDialogOptions::directory},
      {"filters", &OpenDialogOptions::filters},
      {"title", &OpenDialogOptions::title},
      {"defaultPath", &OpenDialogOptions::defaultPath},
  };
  return fields;
}

}  // namespace

Status read_json(json::Source& src, FileFilter& out) { return json::read_record(src, out, "DialogFilter", filter_fields()); }
void write_json(json::Writer& w, const FileFilter& in) { json::write_record(w, in, filter_fields()); }
Status read_json(json::Source& src, OpenDialogOptions& out) {
  return json::read_record(src, out, "OpenDialogOptions", dialog_fields());
}
void write_json(json::Writer& w, const OpenDialogOptions& in) { json::write_record(w, in, dialog_fields()); }

namespace {

// Answers null on success, or the desktop's error text.
std::function<void(Status)> answer_nothing(Responder responder) {
  return [responder](Status status) { answer_result(responder, status); };
}

void dialog_open(const ShellServices& services, const CommandMessage& message) {
  const CommandArgs args(message);
  auto options = args.optional<OpenDialogOptions>("options");
  if (!options) return message.responder.reject(options.error());
  const OpenDialogOptions given = options->value_or(OpenDialogOptions{});
  // The page always chooses one path; a list of paths would be another answer shape.
  if (given.multiple) return message.responder.reject("Choosing several files at once is not supported");
  OpenDialogRequest request{given.directory, given.filters, given.title.value_or(""), given.defaultPath.value_or("")};
  Responder responder = message.responder;
  services.desktop.choose_path(request, [responder](std::optional<std::string> path) {
    responder.resolve(encode_command_result(path));
  });
}

void open_url(const ShellServices& services, const CommandMessage& message) {
  auto url = CommandArgs(message).required<std::string>("url");
  if (!url) return message.responder.reject(url.error());
  if (!url_in_open_scope(*url)) return message.responder.reject(url_refused_text(*url));
  services.desktop.open_uri(*url, answer_nothing(message.responder));
}

void reveal_item(const ShellServices& services, const CommandMessage& message) {
  auto paths = CommandArgs(message).required<std::vector<std::string>>("paths");
  if (!paths) return message.responder.reject(paths.error());
  if (paths->size() != 1) return message.responder.reject("Only one item can be shown at a time");
  if (auto named = check_no_nul(paths->front()); !named) return message.responder.reject(named.error());
  services.desktop.reveal_in_folder(paths->front(), answer_nothing(message.responder));
}

void open_path(const ShellServices& services, const CommandMessage& message) {
  auto path = CommandArgs(message).required<std::string>("path");
  if (!path) return message.responder.reject(path.error());
  if (auto named = check_no_nul(*path); !named) return message.responder.reject(named.error());
  if (!services.may_open_path || !services.may_open_path(*path)) {
    return message.responder.reject(path_refused_text(*path));
  }
  services.desktop.open_file(*path, answer_nothing(message.responder));
}

}  // namespace

std::string path_refused_text(const std::string& path) { return "Not allowed to open path " + path; }

std::string extension_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (unsigned char c : extension) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      const char lower = static_cast<char>(c | 0x20);
      const char upper = static_cast<char>(lower & ~0x20);
      pattern += '[';
      pattern += lower;
      pattern += upper;
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') {
      // A glob character in an extension is matched as itself.
      pattern += '[';
      pattern += static_cast<char>(c);
      pattern += ']';
    } else {
      pattern += static_cast<char>(c);
    }
  }
  return pattern;
}

void answer_app_version(const Responder& responder) {
  responder.resolve(encode_command_result(std::string(kAppVersion)));
}

void handle_shell_command(const ShellServices& services, CommandMessage message) {
  if (Status allowed = check_shell_permission(message.name); !allowed) return message.responder.reject(allowed.error());
  if (message.name == kAppVersionKey) return answer_app_version(message.responder);
  if (message.name == kDialogOpenKey) return dialog_open(services, message);
  if (message.name == kOpenUrlKey) return open_url(services, message);
  if (message.name == kRevealItemKey) return reveal_item(services, message);
  if (message.name == kOpenPathKey) return open_path(services, message);
  // Granted but not built would be a fault of ours; refuse rather than leave the page waiting.
  message.responder.reject(shell_command_refused_text(message.name));
}

}  // namespace tv
