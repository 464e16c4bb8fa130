/*
 * Runs the client with small Lua scripts and checks what it draws, prints and returns. The fixture
 * writes a package and builds the command line; a test then starts the real program through
 * RunBinary or ClientProcess and reads its status, output files and saved picture from one shared
 * folder. RunInProcess calls the client inside the test instead, so that components can be put in
 * the scene beforehand and the engine's state read afterwards. The tests that open a window and
 * act on it from outside are skipped without a display.
 */
#include "app/client.h"
#include "engine/content/picture.h"
#include "engine/render/camera.h"
#include "engine/render/graphics.h"
#include "engine/render/recording_device.h"
#include "engine/render/render_texture.h"
#include "engine/scene/application.h"
#include "engine/scene/scene_object.h"
#include "tools/pack/pack.h"

#include "client_process.h"
#include "window_close.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <cstdlib>

namespace Tarn::App {
namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kAssetSettings = R"({"usebundleLoader": false})";

/// A script that shows a camera's background: red until frame `green`, green from it on; blue at frame `quit`, when it
/// also quits with `code`. A left click prints where it was and quits with 0.
std::string CameraScript(int green, int quit, int code) {
    // The three {} are filled in order by `green`, `quit` and `code`; a literal Lua brace would
    // have to be doubled here. The counter is raised before it is compared, so the first update is
    // frame 1 and a 0 for `green` or `quit` matches no frame. With (5, 0, 3) the background turns
    // green in the fifth update and the script quits only on a click. The check for blue comes
    // second, so blue wins when both fall on one frame.
    return fmt::format(R"(
        local camera = Engine.SceneObject.New('camera'):AddComponent(typeof(Engine.Camera))
        camera.backgroundColor = Engine.Color.New(1, 0, 0, 1)
        local frames = 0
        function LuaGameAppUpdate()
            frames = frames + 1
            if frames == {} then camera.backgroundColor = Engine.Color.New(0, 1, 0, 1) end
            if frames == {} then
                camera.backgroundColor = Engine.Color.New(0, 0, 1, 1)
                Engine.Application.Quit({})
            end
            if Engine.Input.GetMouseButtonDown(0) then
                local at = Engine.Input.mousePosition
                print('clicked at ' .. at.x .. ' ' .. at.y)
                Engine.Application.Quit(0)
            end
        end
    )",
                       green, quit, code);
}

// One pixel, its channels in the byte order in which AllOf reads a decoded picture; the defaulted
// comparison needs all four to match.
struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

/// A run of the real client on a package that holds the asset settings and the entry script.
class ClientDisplayRun : public testing::Test {
protected:
    std::string Pack(const std::string& script) {
        const Engine::ByteView settings = Engine::AsBytes(kAssetSettings);
        const Engine::ByteView entry = Engine::AsBytes(script);
        // The name is fixed, so a second call in the same test writes to the path of the first
        // package: a test has one script at a time.
        const std::string path = folder_ / "game.zip";
        Pack::WritePackage({{"TarnSetting/TarnAssetManagerSetting.json", {settings.begin(), settings.end()}},
                            {"RequireList.lua", {entry.begin(), entry.end()}}},
                           path);
        return path;
    }

    // Calling this also writes the package to disk. The options in `more` come last, so a caller
    // may end them with an option's name and push its value afterwards.
    std::vector<std::string> Arguments(const std::string& script, std::initializer_list<std::string> more) {
        std::vector<std::string> arguments = {"--package", Pack(script), "--data-dir", folder_ / "data"};
        arguments.insert(arguments.end(), more);
        return arguments;
    }

    /// The picture as a grid of colours, with its size.
    Engine::DecodedImage Picture(const std::string& name) const {
        const std::string bytes = folder_.Read(name);
        return Engine::DecodeImage(Engine::AsBytes(bytes), name);
    }

    /// Whether every pixel is this colour.
    static bool AllOf(const Engine::DecodedImage& image, Rgba colour) {
        // Four bytes make one pixel, and the bound on i + 3 keeps the last read inside the buffer:
        // with 8 bytes i takes 0 and 4, with 6 bytes just 0.
        for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
            const Rgba pixel{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], image.pixels[i + 3]};
            if (pixel != colour) return false;
        }
        // A picture without pixels passes the loop untouched, so it has to count as a mismatch
        // here.
        return !image.pixels.empty();
    }

    Testing::TempFolder folder_;
};

using ClientDisplayPixels = ClientDisplayRun;

// Each case is red before its last frame, so a picture of one colour tells which frame was saved.
// With green from 5 and five frames, a picture of frame 4 would be red. With a quit at 4, blue
// shows that the quitting frame is still drawn before the run ends with code 3.
TEST_F(ClientDisplayPixels, AHeadlessRunSavesTheFrameThatEndsIt) {
    const struct {
        std::vector<std::string> more;
        int quit;
        int status;
        Rgba colour;
        int width, height;
    } cases[] = {
        // The frame count ends the run at frame 5, the first one that is green.
        {{"--frames", "5", "--dt", "0.02", "--size", "320x180"}, 0, 0, kGreen, 320, 180},
        // The game quits at frame 4 and turns blue in it; the frame count would have gone on.
        {{"--frames", "100", "--dt", "0.02", "--size", "64x48"}, 4, 3, kBlue, 64, 48},
        // Without --dt, in real time; without --size, at the default size.
        {{"--frames", "5"}, 0, 0, kGreen, 1280, 720},
    };
    for (const auto& [more, quit, status, colour, width, height] : cases) {
        std::vector<std::string> arguments = Arguments(CameraScript(5, quit, 3), {"--headless", "--screenshot"});
        // This is the value of --screenshot, the last option so far, so it must be pushed before
        // the case's own options.
        arguments.push_back(folder_ / "shot.png");
        arguments.insert(arguments.end(), more.begin(), more.end());
        const Outcome outcome = RunBinary(folder_, arguments);
        EXPECT_EQ(outcome.status, status) << outcome.err;
        EXPECT_THAT(outcome.err, HasSubstr("[info] Saved the last frame as"));
        const Engine::DecodedImage shot = Picture("shot.png");
        EXPECT_EQ(shot.width, width);
        EXPECT_EQ(shot.height, height);
        EXPECT_TRUE(AllOf(shot, colour)) << width;
        // The next case saves under the same name, and must not pass on this picture if it saves
        // none.
        std::remove((folder_ / "shot.png").c_str());
    }
}

TEST_F(ClientDisplayPixels, TellsOfAScreenshotThatCannotBeSavedOrWasNeverDrawn) {
    const std::string script = CameraScript(1, 0, 0);
    // Nothing makes the folder `missing`, so the file cannot be created although the frames are
    // drawn, and the run ends with 1.
    Outcome outcome = RunBinary(
        folder_, Arguments(script, {"--headless", "--frames", "2", "--screenshot", folder_ / "missing/shot.png"}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_THAT(outcome.err, HasSubstr("[error] The screenshot was not saved:"));

    // With zero frames there is nothing to save, which is a warning and no failure: the status
    // stays 0 and no file appears.
    outcome = RunBinary(folder_, Arguments(script, {"--headless", "--frames", "0", "--screenshot", folder_ / "s.png"}));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("[warning] No frame was drawn, so there is no screenshot to save"));
    EXPECT_FALSE(folder_.Has("s.png"));
}

TEST_F(ClientDisplayRun, SaysClearlyThatThereIsNoOpenGlWhereTheRunNeedsIt) {
    // No display, a video driver without OpenGL, and an OpenGL library that cannot be loaded.
    const ClientProcess::Environment noDisplay = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
    const ClientProcess::Environment noVideo = {{"SDL_VIDEODRIVER", "dummy"}};
    // These variables all name files that do not exist, so the load fails whichever of them the
    // video driver reads.
    const ClientProcess::Environment noLibrary = {{"SDL_OPENGL_LIBRARY", "/no/such/libGL.so"},
                                                  {"SDL_VIDEO_EGL_DRIVER", "/no/such/libEGL.so"},
                                                  {"SDL_VIDEO_GL_DRIVER", "/no/such/libGLESv2.so"}};
    // The printed line tells whether the entry script ran: the failing runs must leave the output
    // empty, the plain headless ones must contain it.
    const std::string script = "print('the game ran')";
    const struct {
        std::vector<std::string> arguments;
        ClientProcess::Environment environment;
        std::string hint;
    } cases[] = {
        {Arguments(script, {"--frames", "2"}), noDisplay, "With --headless the game runs without a window"},
        {Arguments(script, {"--frames", "2"}), noVideo, "With --headless the game runs without a window"},
        {Arguments(script, {"--frames", "2"}), noLibrary, "With --headless the game runs without a window"},
        {Arguments(script, {"--headless", "--frames", "2", "--screenshot", folder_ / "shot.png"}), noLibrary,
         "Without --screenshot a headless run needs none"},
    };
    // Three cases need OpenGL for their window and the last one for its picture, so the hint names
    // the option to add or to leave out.
    for (const auto& [arguments, environment, hint] : cases) {
        const Outcome outcome = RunBinary(folder_, arguments, environment);
        EXPECT_EQ(outcome.status, 1) << hint;
        EXPECT_THAT(outcome.err, HasSubstr("[error] Start-up failed: No OpenGL ES 3.1 to draw with: "));
        EXPECT_THAT(outcome.err, HasSubstr(hint));
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(folder_.Has("shot.png"));
    }

    // A plain headless run makes no graphics context, and so needs none.
    for (const ClientProcess::Environment& environment : {noDisplay, noVideo, noLibrary}) {
        const Outcome outcome =
            RunBinary(folder_, Arguments(script, {"--headless", "--frames", "2", "--dt", "0.02"}), environment);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, "the game ran\n");
    }
}

// Runs the client inside the test process. The first entry stands for the program's name, as in
// main. The other pointers borrow the strings of `arguments`, which must stay alive and unchanged
// until RunClient returns.
int RunInProcess(const std::vector<std::string>& arguments) {
    std::vector<const char*> argv = {"tarn-client"};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    return RunClient(static_cast<int>(argv.size()), argv.data());
}

TEST_F(ClientDisplayPixels, TellsTheGameWhereTheScreenshotGoes) {
    const std::string shot = folder_ / "shot.png";
    ASSERT_EQ(RunInProcess(Arguments("", {"--headless", "--frames", "1", "--size", "80x60", "--screenshot", shot})), 0);
    // The environment can still be read after the run because the client ran in this process; a
    // child's would be gone with it.
    EXPECT_EQ(Engine::Application::Current().screenshotPath, shot);
    EXPECT_EQ(Picture("shot.png").width, 80);
}

/// Where the frames drew, and the screen's size.
struct Drawing {
    // Holds one name for each SetTarget command, in recorded order, while `screen` keeps just the
    // latest size.
    std::vector<std::string> targets;
    Engine::Vector2Int screen{};
};

/// Writes down, once a frame, what the frame before it did. The run's end destroys it, not what it wrote.
struct DrawingWitness : Engine::SceneComponent {
    void OnUpdate() override {
        // A cast to a reference throws when the device is of another kind, so the witness works
        // only in a run that draws through a RecordingDevice.
        auto& device = dynamic_cast<Engine::RecordingDevice&>(Engine::Graphics::GetDevice());
        // The update comes before its own frame is drawn, so the commands here are those of the
        // frame before. A run of four frames therefore yields the targets of three.
        for (const Engine::RecordingDevice::Command& command : device.LastFrame()) {
            if (command.kind == Engine::RecordingDevice::Command::Kind::SetTarget) {
                drawing->targets.push_back(command.target);
            }
        }
        drawing->screen = Engine::Graphics::ScreenSize();
    }
    // Not owned: it must be set before the first update and outlive the component.
    Drawing* drawing = nullptr;
};

TEST_F(ClientDisplayRun, AHeadlessRunWithoutScreenshotDrawsOnlyIntoTexturesOnAScreenOfTheSizeAsked) {
    const Engine::Ref<Engine::SceneObject> cameras = Engine::SceneObject::New("cameras");
    // This camera gets no target and so stands for drawing to the screen, while the second one
    // draws into a named texture. Both are in the scene before the run starts.
    cameras->AddComponent<Engine::Camera>();
    const Engine::Ref<Engine::Camera> intoTexture = cameras->AddComponent<Engine::Camera>();
    intoTexture->target = Engine::Make<Engine::RenderTexture>(32, 32);
    intoTexture->target->SetName("kept");
    Drawing drawing;
    cameras->AddComponent<DrawingWitness>()->drawing = &drawing;

    ASSERT_EQ(RunInProcess(Arguments("", {"--headless", "--frames", "4", "--size", "640x360"})), 0);
    // Of four frames the witness sees the first three. One `kept` for each means that the second
    // camera set its texture as target and the first camera set none.
    EXPECT_THAT(drawing.targets, testing::ElementsAre("kept", "kept", "kept"));
    EXPECT_EQ(drawing.screen, Engine::Vector2Int(640, 360));
}

using ClientDisplayWindow = ClientDisplayRun;

TEST_F(ClientDisplayWindow, ShowsTheGameInAWindowWhoseClicksItSeesAndPlaysOnWithoutSound) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const struct {
        ClientProcess::Environment environment;
        bool sound;
    } cases[] = {
        {{}, true},
        {{{"ALSOFT_DRIVERS", "no-such-driver"}}, false},
    };
    for (const auto& [environment, sound] : cases) {
        // The 1200 frames are a limit in case the click does not arrive: the run then ends by
        // itself, and the check of the printed position fails instead of the test hanging.
        std::vector<std::string> arguments =
            Arguments(CameraScript(1, 0, 0), {"--size", "320x240", "--frames", "1200", "--screenshot"});
        arguments.push_back(folder_ / "window.png");
        ClientProcess client(folder_, arguments, environment);
        const unsigned long window = WaitForWindow(client.Pid(), "Tarn");
        // `Wait` is called only if this fails, to show what the client wrote.
        ASSERT_NE(window, 0U) << client.Wait().err;
        // 40 points from the left and 30 from the top.
        const std::string click = fmt::format("xdotool mousemove --window {} 40 30 click 1", window);
        ASSERT_EQ(std::system(click.c_str()), 0);
        const Outcome outcome = client.Wait();
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        // The click is placed from the top of the window, but the script sees y counted from the
        // bottom: 240 - 30 = 210.
        EXPECT_EQ(outcome.out, "clicked at 40 210\n");
        const Engine::DecodedImage shot = Picture("window.png");
        EXPECT_EQ(shot.width, 320);
        EXPECT_EQ(shot.height, 240);
        EXPECT_TRUE(AllOf(shot, kGreen));
        // An unknown driver name leaves OpenAL Soft no device to open, whatever the machine has.
        // The other case checks nothing about sound, since a test machine may have no device.
        if (!sound) {
            EXPECT_THAT(outcome.err, HasSubstr("[warning] No sound device opens: the game plays on without sound."));
        }
    }
}

TEST_F(ClientDisplayWindow, AWindowThatItsUserClosesEndsTheRunWithZeroAfterTheQuitEvent) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const std::string script = "function LuaGameAppQuit() print('quit at frame ' .. Engine.Time.frameCount) end";
    ClientProcess client(folder_, Arguments(script, {"--size", "200x100", "--frames", "6000"}));
    const unsigned long window = WaitForWindow(client.Pid(), "Tarn");
    ASSERT_NE(window, 0U) << client.Wait().err;
    ASSERT_TRUE(AskWindowToClose(window));
    const Outcome outcome = client.Wait();
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_THAT(outcome.out, testing::MatchesRegex("quit at frame [0-9]+\n"));
    // Reaching the limit of 6000 frames would also raise the quit event and return 0, so the frame
    // number is what tells a closed window from a run that went to its limit.
    EXPECT_THAT(outcome.out, Not(HasSubstr("6000")));
}

} // namespace
} // namespace Tarn::App
