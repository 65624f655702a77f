// Request handlers of the page scheme and the asset scheme. Both run on the main thread;
// WebKit reads the answering streams itself.
#include "lib/shell/uri_schemes.h"

#include <gio/gio.h>

#include <string>

#include "lib/shell/gobject_ptr.h"
#include "lib/shell/page_assets.h"
#include "lib/window_rules/asset_scope.h"
#include "lib/window_rules/navigation_policy.h"
#include "support/folders.h"

namespace tv {
namespace {

void refuse(WebKitURISchemeRequest* request, const std::string& reason) {
  GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, reason.c_str()));
  webkit_uri_scheme_request_finish_error(request, error.get());
}

void answer(WebKitURISchemeRequest* request, GInputStream* stream, gint64 size, const char* media_type) {
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream, size));
  webkit_uri_scheme_response_set_status(response.get(), 200, "OK");
  webkit_uri_scheme_response_set_content_type(response.get(), media_type);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void serve_page(WebKitURISchemeRequest* request, gpointer) {
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  // Only the page's own host: "tallyvane://other/..." is nothing of ours.
  if (!allow_navigation(uri)) return refuse(request, "Not found: " + uri);
  auto asset = load_page_asset(webkit_uri_scheme_request_get_path(request));
  if (!asset) return refuse(request, asset.error());
  GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(asset->bytes.get()));
  const std::string media_type(asset->media_type);
  answer(request, stream.get(), static_cast<gint64>(g_bytes_get_size(asset->bytes.get())), media_type.c_str());
}

void serve_asset(WebKitURISchemeRequest* request, gpointer) {
  const std::optional<std::string> data_folder = local_data_folder();
  auto path = resolve_asset_path(webkit_uri_scheme_request_get_path(request), data_folder.value_or(""));
  if (!path) return refuse(request, path.error());

  GObjectPtr<GFile> file(g_file_new_for_path(path->c_str()));
  GError* raw_error = nullptr;
  GObjectPtr<GFileInputStream> stream(g_file_read(file.get(), nullptr, &raw_error));
  GErrorPtr error(raw_error);
  if (!stream) return refuse(request, error ? error->message : "The asset cannot be read");

  gboolean uncertain = FALSE;
  GCharPtr content_type(g_content_type_guess(path->c_str(), nullptr, 0, &uncertain));
  GCharPtr media_type(content_type ? g_content_type_get_mime_type(content_type.get()) : nullptr);
  answer(request, G_INPUT_STREAM(stream.get()), -1, media_type ? media_type.get() : "application/octet-stream");
}

}  // namespace

void register_uri_schemes(WebKitWebContext* context) {
  webkit_web_context_register_uri_scheme(context, std::string(kPageScheme).c_str(), serve_page, nullptr, nullptr);
  webkit_web_context_register_uri_scheme(context, std::string(kAssetScheme).c_str(), serve_asset, nullptr, nullptr);
}

}  // namespace tv
