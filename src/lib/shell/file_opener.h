// The opener behind "open_export_file": the command runs on a worker thread, but launching an
// application belongs to the main thread, so the launch is handed over there and the worker
// waits for its outcome.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "retainer/documents/exported_files.h"
#include "support/result.h"

namespace tv {

class MainThreadOpener final : public SystemOpener {
 public:
  // Starts opening a file on the main thread and reports the desktop's own error text
  // through `done`, once.
  using Launch = std::function<void(const std::string& path, std::function<void(Status)> done)>;

  explicit MainThreadOpener(Launch launch, std::chrono::milliseconds wait = std::chrono::seconds(30))
      : launch_(std::move(launch)), wait_(wait) {}

  // Blocks the calling worker until the launch has answered, or fails once `wait` has passed.
  // Refused on the main thread, which would wait for itself.
  Status open(const std::string& absolute_path) override;

 private:
  Launch launch_;
  std::chrono::milliseconds wait_;
};

// Opens files with the application the desktop associates with them (GIO's default handler).
std::unique_ptr<SystemOpener> make_system_opener();

}  // namespace tv
