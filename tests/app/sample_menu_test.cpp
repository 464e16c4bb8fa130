#include "engine/content/picture.h"
#include "support/paths.h"
#include "support/temp_folder.h"

#include "client_process.h"
#include "window_close.h"

#include <gmock/gmock.h>

#include <cstdlib>

// The sample's menu in the real client on the real sample package: drawn without a display at two screen sizes, and
// clicked in a real window.

namespace Tarn::App {
namespace {

using testing::HasSubstr;

struct Rgb {
    int r, g, b;
};

constexpr Rgb kPlayButton{0x2E, 0x8B, 0x6E};
constexpr Rgb kPreviewLine{0x2F, 0xD0, 0xC0};
constexpr Rgb kAboutWindow{0x2B, 0x36, 0x48};

bool Near(const std::uint8_t* pixel, Rgb colour, int tolerance = 3) {
    return std::abs(pixel[0] - colour.r) <= tolerance && std::abs(pixel[1] - colour.g) <= tolerance &&
           std::abs(pixel[2] - colour.b) <= tolerance;
}

int Count(const Engine::DecodedImage& image, Rgb colour) {
    int count = 0;
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) count += Near(&image.pixels[i], colour) ? 1 : 0;
    return count;
}

/// The pixel at (x, y) from the top left.
const std::uint8_t* At(const Engine::DecodedImage& image, int x, int y) {
    return &image.pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                          static_cast<std::size_t>(x)) *
                         4];
}

class SampleMenu : public testing::Test {
protected:
    std::vector<std::string> Arguments(std::initializer_list<std::string> more) const {
        std::vector<std::string> arguments = {"--package", Testing::BuildPath("sample.zip"), "--data-dir",
                                              folder_ / "data"};
        arguments.insert(arguments.end(), more);
        return arguments;
    }

    Engine::DecodedImage Picture(const std::string& name) const {
        const std::string bytes = folder_.Read(name);
        return Engine::DecodeImage(Engine::AsBytes(bytes), name);
    }

    /// Waits, for half a minute at most, until the client has written a line with the text `times` times to its
    /// standard output.
    bool WaitForOutput(const std::string& text, int times = 1) const {
        const std::string command =
            fmt::format("timeout 30 sh -c 'until [ $(grep -cF \"{}\" \"{}\") -ge {} ]; do sleep 0.05; done'", text,
                        folder_ / "stdout", times);
        return std::system(command.c_str()) == 0;
    }

    Testing::TempFolder folder_;
};

using SampleMenuPixels = SampleMenu;

TEST_F(SampleMenuPixels, AHeadlessRunDrawsTheMenuAtEachScreenSize) {
    for (const auto& [size, width, height] : {std::tuple{"1280x720", 1280, 720}, std::tuple{"2340x1080", 2340, 1080}}) {
        const std::string shot = folder_ / "menu.png";
        const Outcome outcome = RunBinary(folder_, Arguments({"--headless", "--frames", "30", "--dt", "0.0166667",
                                                              "--size", size, "--screenshot", shot}));
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "Tarn sample started: 3 levels\n");
        // Every asset that the menu names is there, its sounds included, and every object it hands scripts is bound.
        EXPECT_THAT(outcome.err, testing::Not(HasSubstr("[error]")));
        EXPECT_THAT(outcome.err, testing::Not(HasSubstr("[warning]")));
        const Engine::DecodedImage image = Picture("menu.png");
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        // The canvas matches the height: the 300 × 58 play button, less its label, at 720 or 1080 lines.
        const float scale = static_cast<float>(height) / 720;
        const int button = Count(image, kPlayButton);
        EXPECT_GT(button, static_cast<int>(12000 * scale * scale)) << size;
        EXPECT_LT(button, static_cast<int>(300 * 58 * scale * scale)) << size;
        EXPECT_GT(Count(image, kPreviewLine), 200) << "the scene preview shows its stage at " << size;
        std::remove(shot.c_str());
    }
}

using SampleMenuWindow = SampleMenu;

TEST_F(SampleMenuWindow, AboutOpensTheModalWindowOverTheBlurredMenuAndAClickBesideItClosesIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ClientProcess client(folder_,
                         Arguments({"--size", "1280x720", "--frames", "3600", "--screenshot", folder_ / "window.png"}));
    const unsigned long window = WaitForWindow(client.Pid(), "Tarn");
    ASSERT_NE(window, 0U) << client.Wait().err;
    ASSERT_TRUE(WaitForOutput("Tarn sample started")) << client.Wait().err;
    const auto click = [window](int x, int y) {
        return std::system(fmt::format("xdotool mousemove --window {} {} {} click 1", window, x, y).c_str()) == 0;
    };
    // The About button stands 36 points from the right edge of the top bar, 150 wide and in its middle; a click
    // beside the window, on the records list, closes it again.
    ASSERT_TRUE(click(1169, 48));
    ASSERT_TRUE(WaitForOutput("About window opened")) << client.Wait().err;
    ASSERT_TRUE(click(100, 650));
    ASSERT_TRUE(WaitForOutput("About window closed")) << client.Wait().err;
    ASSERT_TRUE(click(1169, 48));
    ASSERT_TRUE(WaitForOutput("About window opened", 2)) << client.Wait().err;
    ASSERT_TRUE(AskWindowToClose(window));
    const Outcome outcome = client.Wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out,
              "Tarn sample started: 3 levels\nAbout window opened\nAbout window closed\nAbout window opened\n");

    const Engine::DecodedImage shot = Picture("window.png");
    ASSERT_EQ(shot.width, 1280);
    EXPECT_TRUE(Near(At(shot, 600, 470), kAboutWindow)) << "the window in the middle";
    // The menu behind it is blurred: no pixel of the play button keeps its colour.
    EXPECT_EQ(Count(shot, kPlayButton), 0);
}

} // namespace
} // namespace Tarn::App
