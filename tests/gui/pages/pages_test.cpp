#include "pages_test.h"

#include <memory>

#include "platform/facilities/opener.h"
#include "platform/gtk/backend.h"

namespace kv_test {
namespace {

// The embedded assets, but the offline page probes `remote` instead of the built-in address.
class OfflinePageAssets : public platform::Assets {
 public:
  OfflinePageAssets(std::unique_ptr<platform::Assets> assets, const std::string& remote)
      : assets_(std::move(assets)) {
    auto page = assets_->get("/bootstrap.html");
    std::string text(page->begin(), page->end());
    const std::string constant = "const REMOTE = \"" KORVANE_REMOTE_URL "\";";
    auto at = text.find(constant);
    if (at == std::string::npos || text.find(constant, at + 1) != std::string::npos) {
      throw std::runtime_error("the offline page has no single REMOTE constant");
    }
    text.replace(at, constant.size(), "const REMOTE = \"" + remote + "\";");
    page_.assign(text.begin(), text.end());
  }
  std::optional<std::vector<uint8_t>> get(std::string_view key) const override {
    return key == "/bootstrap.html" ? std::optional(page_) : assets_->get(key);
  }
  void for_each(
      const std::function<void(std::string_view, std::span<const uint8_t>)>& fn) const override {
    assets_->for_each(fn);
  }
  std::vector<std::string_view> csp_hashes(std::string_view key) const override {
    return assets_->csp_hashes(key);
  }

 private:
  std::unique_ptr<platform::Assets> assets_;
  std::vector<uint8_t> page_;
};

}  // namespace

PagesTest::PagesTest(std::map<std::string, std::string> pages) : server(std::move(pages)) {
  auto context = create_application_context();
  context.config.app.windows.clear();
  context.assets = std::make_unique<OfflinePageAssets>(std::move(context.assets), remote());
  platform::Builder builder;
  builder.plugin(std::make_unique<platform::OpenerPlugin>());
  auto built = std::move(builder).build(std::move(context), platform::gtk::make_backend());
  if (!built) throw std::runtime_error(built.error().message);
  app = *built;
}

PagesTest::~PagesTest() {
  for (auto& [label, window] : app->windows()) (void)window.close();
  kvtest::spin_until([&] { return app->windows().empty(); }, std::chrono::seconds(5));
}

void PagesTest::open(const std::string& label, platform::WindowUrl url) {
  platform::WindowConfig config;
  config.label = label;
  config.url = std::move(url);
  auto window = platform::WindowBuilder(*app, config).build();
  ASSERT_TRUE(window) << window.error().message;
  wait_loaded(label);
}

void PagesTest::wait_loaded(const std::string& label) {
  EXPECT_TRUE(kvtest::spin_until([&] {
    auto* v = view(label);
    return v && !webkit_web_view_is_loading(v);
  })) << label
      << " did not load";
}

WebKitWebView* PagesTest::view(const std::string& label) const {
  auto window = app->get_window(label);
  auto native = window ? window->native() : nullptr;
  return native ? platform::gtk::web_view_of(*native) : nullptr;
}

std::string PagesTest::address(const std::string& label) const {
  auto* v = view(label);
  const char* uri = v ? webkit_web_view_get_uri(v) : nullptr;
  return uri ? uri : "";
}

std::expected<platform::Json, std::string> PagesTest::js(const std::string& label,
                                                         const std::string& body) {
  return kvtest::run_js(view(label), body);
}

bool PagesTest::wait_for(const std::string& label, const std::string& condition) {
  return kvtest::spin_until([&] {
    auto held = js(label, "return Boolean(" + condition + ");");
    return held && *held == true;
  });
}

}  // namespace kv_test
