// The shell's own commands that the page calls, "plugin:<part>|<command>": the version, the
// file dialog and the opener. Each is checked against the window's permissions first; the
// desktop work itself goes through Desktop, which the window supplies (system_desktop.h) and
// tests replace with a fake. Nothing here needs a window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/protocol/command_message.h"
#include "support/result.h"

namespace tv {

// The application's version, which "plugin:app|version" answers; the build passes the
// project's version in.
inline constexpr std::string_view kAppVersion = TALLYVANE_APP_VERSION;

inline constexpr std::string_view kFailedToOpenFileText = "Failed to open file: ";

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogRequest {
  bool directory = false;
  std::vector<FileFilter> filters;
  std::string title;
  std::string default_path;
};

// The desktop services behind the shell's commands and "open_export_file". Each is called on
// the main thread and answers once through its callback, there too.
class Desktop {
 public:
  virtual ~Desktop() = default;
  // The chosen path, or nothing when the user cancelled.
  virtual void choose_path(const OpenDialogRequest& request, std::function<void(std::optional<std::string>)> done) = 0;
  // Opens an address with the system's handler for its scheme.
  virtual void open_uri(const std::string& uri, std::function<void(Status)> done) = 0;
  // Shows a file selected in the file manager, else opens the folder that holds it.
  virtual void reveal_in_folder(const std::string& path, std::function<void(Status)> done) = 0;
  // Opens a file with its default application; fails with kFailedToOpenFileText before the
  // desktop's own text.
  virtual void open_file(const std::string& path, std::function<void(Status)> done) = 0;
};

struct ShellServices {
  Desktop& desktop;
  // The scope of "plugin:opener|open_path": which files the page may have opened.
  std::function<bool(const std::string& path)> may_open_path;
};

// The refusal of "plugin:opener|open_path" for a path outside its scope.
std::string path_refused_text(const std::string& path);

// Answers one shell command through its responder.
void handle_shell_command(const ShellServices& services, CommandMessage message);

// The answer of "plugin:app|version": the program's version.
void answer_app_version(const Responder& responder);

// A GTK file-chooser pattern matching the extension in any case: "png" -> "*.[pP][nN][gG]".
std::string extension_pattern(const std::string& extension);

}  // namespace tv
