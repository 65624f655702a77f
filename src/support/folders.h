// The user's folders, read from the environment on every call so tests can redirect them.
// Each answers nothing when it cannot be determined (HOME unset or empty and no XDG variable
// that helps).
#pragma once

#include <optional>
#include <string>

namespace tv {

// $XDG_DATA_HOME when absolute, else $HOME/.local/share.
std::optional<std::string> local_data_folder();
// $XDG_CONFIG_HOME when absolute, else $HOME/.config.
std::optional<std::string> config_folder();
// XDG_DOWNLOAD_DIR / XDG_DOCUMENTS_DIR of user-dirs.dirs in the configuration folder
// ("$HOME/..." or an absolute path; one that points at the home folder itself turns the folder
// off and counts as not named), else $HOME/Downloads / $HOME/Documents when they exist.
std::optional<std::string> downloads_folder();
std::optional<std::string> documents_folder();

}  // namespace tv
