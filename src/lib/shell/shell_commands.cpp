// Routing and argument reading of the shell's own commands.
#include "lib/shell/shell_commands.h"

#include <nlohmann/json.hpp>

#include "lib/shell/app_identity.h"
#include "lib/shell/shell_permissions.h"

namespace tv {
namespace {

using Json = nlohmann::ordered_json;

std::string json_text(const std::string& text) {
  return Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
}

Error argument_error(const std::string& command, const std::string& key, const std::string& reason) {
  return fail("invalid args `" + key + "` for command `" + command + "`: " + reason);
}

// A required text argument, exactly as sent.
Result<std::string> required_text(const CommandMessage& message, const std::string& key) {
  const Json& args = message.args;
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) {
    return argument_error(message.name, key, "command " + message.name + " missing required key " + key);
  }
  if (!args.at(key).is_string()) return argument_error(message.name, key, "invalid type, expected a string");
  return args.at(key).get<std::string>();
}

Result<std::vector<std::string>> required_texts(const CommandMessage& message, const std::string& key) {
  const Json& args = message.args;
  if (!args.is_object() || !args.contains(key) || args.at(key).is_null()) {
    return argument_error(message.name, key, "command " + message.name + " missing required key " + key);
  }
  const Json& value = args.at(key);
  if (!value.is_array()) return argument_error(message.name, key, "invalid type, expected a sequence");
  std::vector<std::string> texts;
  for (const Json& item : value) {
    if (!item.is_string()) return argument_error(message.name, key, "invalid type, expected a string");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

// The dialog's options: every key is optional, and "multiple" is always false on our page.
Result<OpenDialogRequest> read_dialog_options(const CommandMessage& message) {
  OpenDialogRequest request;
  const Json& args = message.args;
  if (!args.is_object() || !args.contains("options") || args.at("options").is_null()) return request;
  const Json& options = args.at("options");
  auto bad = [&](const std::string& why) { return argument_error(message.name, "options", why); };
  if (!options.is_object()) return bad("invalid type, expected struct OpenDialogOptions");
  if (auto it = options.find("multiple"); it != options.end() && it->is_boolean() && it->get<bool>()) {
    return bad("choosing several files is not supported");
  }
  if (auto it = options.find("directory"); it != options.end() && !it->is_null()) {
    if (!it->is_boolean()) return bad("invalid type, expected a boolean");
    request.directory = it->get<bool>();
  }
  for (const char* key : {"title", "defaultPath"}) {
    auto it = options.find(key);
    if (it == options.end() || it->is_null()) continue;
    if (!it->is_string()) return bad("invalid type, expected a string");
    (std::string(key) == "title" ? request.title : request.default_path) = it->get<std::string>();
  }
  if (auto it = options.find("filters"); it != options.end() && !it->is_null()) {
    if (!it->is_array()) return bad("invalid type, expected a sequence");
    for (const Json& entry : *it) {
      if (!entry.is_object() || !entry.contains("name") || !entry.at("name").is_string() ||
          !entry.contains("extensions") || !entry.at("extensions").is_array()) {
        return bad("invalid type, expected struct DialogFilter");
      }
      FileFilter filter{entry.at("name").get<std::string>(), {}};
      for (const Json& extension : entry.at("extensions")) {
        if (!extension.is_string()) return bad("invalid type, expected a string");
        filter.extensions.push_back(extension.get<std::string>());
      }
      request.filters.push_back(std::move(filter));
    }
  }
  return request;
}

// Answers null on success, or the desktop's error text.
std::function<void(Status)> answer_nothing(Responder responder) {
  return [responder](Status status) {
    if (status) {
      responder.resolve("null");
    } else {
      responder.reject(status.error());
    }
  };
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

void handle_shell_command(const ShellServices& services, CommandMessage message) {
  const Responder responder = message.responder;
  if (Status allowed = check_shell_permission(message.name); !allowed) return responder.reject(allowed.error());

  if (message.name == kAppVersionKey) return responder.resolve(json_text(std::string(kAppVersion)));

  if (message.name == kDialogOpenKey) {
    auto request = read_dialog_options(message);
    if (!request) return responder.reject(request.error());
    services.desktop.choose_path(*request, [responder](std::optional<std::string> path) {
      responder.resolve(path ? json_text(*path) : "null");
    });
    return;
  }

  if (message.name == kOpenUrlKey) {
    auto url = required_text(message, "url");
    if (!url) return responder.reject(url.error());
    if (!url_in_open_scope(*url)) return responder.reject(url_refused_text(*url));
    services.desktop.open_uri(*url, answer_nothing(responder));
    return;
  }

  if (message.name == kRevealItemKey) {
    auto paths = required_texts(message, "paths");
    if (!paths) return responder.reject(paths.error());
    if (paths->size() != 1) return responder.reject("Only one item can be revealed at a time");
    services.desktop.reveal_in_folder(paths->front(), answer_nothing(responder));
    return;
  }

  if (message.name == kOpenPathKey) {
    auto path = required_text(message, "path");
    if (!path) return responder.reject(path.error());
    if (!services.may_open_path || !services.may_open_path(*path)) return responder.reject(path_refused_text(*path));
    services.desktop.open_file(*path, answer_nothing(responder));
    return;
  }

  // Granted but not built would be a fault of ours; refuse rather than leave the page waiting.
  responder.reject(shell_command_refused_text(message.name));
}

}  // namespace tv
