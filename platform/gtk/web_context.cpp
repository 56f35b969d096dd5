/*
 * Creates a WebKit web context for windows. It chooses an in-memory or on-disk website data
 * manager, and registers the asset scheme, served from the host's assets, and the ipc scheme,
 * handled by an IpcScheme. It marks both schemes secure and the ipc scheme CORS-enabled, and
 * installs download handling.
 */
#include "web_context.h"

#include <string>

#include "asset_scheme.h"
#include "downloads.h"
#include "ipc_scheme.h"
#include "platform/app_url.h"
#include "website_data.h"

namespace platform::gtk {
namespace {

constexpr const char* kIpcScheme = "ipc";

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  // The host is the user data, with no destroy function, so it must outlive the context.
  serve_asset(request, static_cast<BackendHost*>(data)->context().assets.get());
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  (*static_cast<std::shared_ptr<IpcScheme>*>(data))->handle(request);
}

}  // namespace

GObjectPtr<WebKitWebContext> make_web_context(BackendHost& host, std::shared_ptr<EventLoop> loop,
                                              bool ephemeral) {
  auto data =
      ephemeral
          ? GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new_ephemeral())
          : make_website_data_manager(host.context());
  auto context = GObjectPtr<WebKitWebContext>::adopt(
      webkit_web_context_new_with_website_data_manager(data.get()));
  const std::string asset_scheme(kAssetScheme);
  webkit_web_context_register_uri_scheme(context.get(), asset_scheme.c_str(), on_asset_request,
                                         &host, nullptr);
  auto ipc = std::make_unique<std::shared_ptr<IpcScheme>>(
      std::make_shared<IpcScheme>(host, std::move(loop)));
  webkit_web_context_register_uri_scheme(
      context.get(), kIpcScheme, on_ipc_request, ipc.release(), [](gpointer data) {
        std::unique_ptr<std::shared_ptr<IpcScheme>>(static_cast<std::shared_ptr<IpcScheme>*>(data));
      });
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, asset_scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_secure(security, kIpcScheme);
  // Makes page fetches to ipc follow CORS, with the Origin header and the OPTIONS preflights that
  // IpcScheme checks and answers.
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kIpcScheme);
  handle_downloads(context.get());
  return context;
}

}  // namespace platform::gtk
