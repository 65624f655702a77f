// Choosing and creating the export folder.
#include "support/export_folder.h"

#include <cerrno>

#include <fmt/format.h>

#include "support/files.h"
#include "support/folders.h"
#include "support/text.h"

namespace tv {
namespace {

constexpr std::string_view kCannotCreateMessage = "Cannot create export folder {}: {}";

std::string choose_folder(std::string_view configured, const std::optional<std::string>& override_folder) {
  if (override_folder && !is_blank(*override_folder)) return trim(*override_folder);
  if (!is_blank(configured)) return trim(configured);
  if (auto downloads = downloads_folder()) return *downloads;
  if (auto documents = documents_folder()) return *documents;
  return ".";
}

}  // namespace

Result<std::string> export_dir(std::string_view configured, const std::optional<std::string>& override_folder) {
  std::string folder = choose_folder(configured, override_folder);
  if (auto named = check_no_nul(folder); !named) return named.take_error();
  if (auto created = create_folders(folder); !created) {
    return fail(fmt::format(kCannotCreateMessage, folder, created.error()));
  }
  // Creating a folder where a file stands can report success on some libraries; the export
  // would then fail later with a far less helpful message.
  if (!is_directory(folder)) return fail(fmt::format(kCannotCreateMessage, folder, os_error_text(ENOTDIR)));
  return folder;
}

}  // namespace tv
