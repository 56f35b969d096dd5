// One start of the GTK backend: a window on a page, whose text it prints before it exits.
// Arguments: <address> <application identifier> [incognito].
#include <iostream>
#include <string_view>

#include "gtk_fixture.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: web_data_probe <address> <identifier> [incognito]\n";
    return 2;
  }
  auto url = platform::Url::parse(argv[1]);
  if (!url) return 2;
  kvtest::TestHost host;
  host.context_.config.identifier = argv[2];
  auto backend = platform::gtk::make_backend();
  backend->attach(host);
  platform::WindowConfig config;
  config.url = platform::window_url_from(*url);
  config.incognito = argc > 3 && std::string_view(argv[3]) == "incognito";
  auto window = backend->create_window(config);
  if (!window) {
    std::cerr << window.error().message << "\n";
    return 1;
  }
  WebKitWebView* view = platform::gtk::web_view_of(**window);
  if (!kvtest::spin_until(
          [&] { return !host.loaded.empty() && !webkit_web_view_is_loading(view); })) {
    return 1;
  }
  auto text = kvtest::run_js(view, "return document.body.textContent;");
  if (!text) return 1;
  std::cout << text->get<std::string>() << std::endl;
  return 0;
}
