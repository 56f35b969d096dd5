// What the display shows: a window's page is really drawn.
#include <cstdio>
#include <filesystem>
#include <string>

#include "gtk_fixture.h"

namespace kvtest {
namespace {

// Runs `command` and returns its standard output.
std::string output_of(const std::string& command) {
  // The pipe is closed by pclose through the unique_ptr deleter on every return. A failed popen
  // yields an empty string.
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe.get())) out += buffer;
  return out;
}

class ScreenshotTest : public GtkTest {
 protected:
  ScreenshotTest() {
    // A green background and a large heading give the page at least two colours, with pure green
    // below the heading.
    host.context_.assets = std::make_unique<MapAssets>(std::map<std::string, std::string>{
        {"/index.html",
         "<!doctype html><body style='margin:0;background:#00ff00'>"
         "<h1 style='font-size:64px'>Korvane</h1>"}});
  }
};

TEST_F(ScreenshotTest, TheRenderedWindowIsNotBlank) {
  platform::WindowConfig config;
  config.label = "main";
  config.width = 400;
  config.height = 300;
  config.url = platform::AppPage{"index.html"};
  auto& window = open(config);
  wait_loaded(window);
  auto view = window.webview_frame();
  auto frame = window.frame(platform::WindowFrame::Inner);
  // The crop is ImageMagick geometry WxH+X+Y. For example, a 400x300 view at (0,0) inside a frame
  // at (100,50) gives "400x300+100+50".
  ASSERT_TRUE(view && frame);
  // The web view's area on screen.
  std::string crop = std::to_string(view->size.width) + "x" + std::to_string(view->size.height) +
                     "+" + std::to_string(frame->position.x + view->position.x) + "+" +
                     std::to_string(frame->position.y + view->position.y);
  // The process id in the file name keeps concurrent runs from sharing a file.
  auto shot =
      std::filesystem::temp_directory_path() / ("kv-gtk-shot-" + std::to_string(getpid()) + ".png");
  std::string colours;
  std::string below_heading;
  // The first frames reach the screen a little after the load; look until they do.
  spin_until([&] {
    spin_for(200ms);
    // import captures the whole root window of the display; a failed capture just counts as not
    // yet drawn.
    if (std::system(("import -window root " + shot.string()).c_str()) != 0) return false;
    std::string image = "convert " + shot.string() + " -crop " + crop;
    colours = output_of(image + " -format %k info:");
    // Pixel (5,250) of the cropped view lies below the 64px heading in a 300px-high view.
    // ImageMagick may name #00ff00 either "lime" or "srgb(0,255,0)".
    below_heading = output_of(image + " -format '%[pixel:p{5,250}]' info:");
    return below_heading == "lime" || below_heading == "srgb(0,255,0)";
  });
  std::filesystem::remove(shot);
  EXPECT_TRUE(below_heading == "lime" || below_heading == "srgb(0,255,0)") << below_heading;
  // colours holds the unique-colour count (%k) of the last capture as text.
  EXPECT_GT(std::stoi(colours), 2) << "page background and heading text";
}

}  // namespace
}  // namespace kvtest
