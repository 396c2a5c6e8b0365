// The real program in a real window: an X server of its own (Xvfb), the mouse and keys driven
// by xdotool, the picture read from the server's frame buffer (Xvfb -fbdir writes the screen as
// an XWD image file, so no screen grabber is needed).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/DumpChecks.h"
#include "support/Program.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    return false;
}

// A child process, killed (and reaped) when it goes out of scope unless it has ended.
class Child {
public:
    // Starts `args` with `display` as DISPLAY; the child's standard output goes to a pipe when
    // `capture`, and `extraFd` (the write end of a pipe) becomes its fd 3 when given.
    Child(const std::vector<std::string>& args, const std::string& display, bool capture = false,
          int extraFd = -1) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0) env.emplace_back(*e);
        if (!display.empty()) env.push_back("DISPLAY=" + display);
        env.emplace_back("SDL_AUDIODRIVER=dummy");
        std::vector<char*> argv, envp;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        int out[2] = {-1, -1};
        if (capture && pipe(out) == 0) {
            posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
            posix_spawn_file_actions_addclose(&actions, out[0]);
        }
        if (extraFd >= 0) posix_spawn_file_actions_adddup2(&actions, extraFd, 3);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        if (out[1] >= 0) close(out[1]);
        out_ = out[0];
    }
    ~Child() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGTERM);
            if (!Wait(2s)) {
                kill(pid_, SIGKILL);
                Wait(2s);
            }
        }
        if (out_ >= 0) close(out_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The exit status once it has ended within `limit`, else none.
    std::optional<int> Wait(std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (!status_ && pid_ > 0) {
            int st = 0;
            const pid_t r = waitpid(pid_, &st, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                break;
            }
            if (Clock::now() >= end) break;
            std::this_thread::sleep_for(10ms);
        }
        return status_;
    }
    // Everything it wrote to standard output until it ended, or until `limit`.
    std::string Output(std::chrono::milliseconds limit) {
        std::string text;
        const auto end = Clock::now() + limit;
        while (out_ >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left <= 0) break;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) break;
            char buf[512];
            const ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        return text;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::optional<int> status_;
};

// Runs a tool to its end within `limit`; its standard output, or none when it failed or hung.
std::optional<std::string> Tool(const std::vector<std::string>& args, const std::string& display,
                                std::chrono::milliseconds limit = 10s) {
    Child c(args, display, true);
    if (!c.started()) return std::nullopt;
    std::string out = c.Output(limit);
    const auto rc = c.Wait(1s);
    if (!rc || *rc != 0) return std::nullopt;
    return out;
}

// The X screen as Xvfb keeps it in its frame buffer file (XWD: a big-endian header, a
// colour map, then the pixels).
struct Screen {
    int width = 0, height = 0, bytesPerLine = 0, bitsPerPixel = 0;
    bool lsbFirst = true;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
    std::vector<uint8_t> data;
    size_t pixels = 0;

    static std::optional<Screen> Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (bytes.size() < 100) return std::nullopt;
        auto field = [&](int i) {
            const size_t o = static_cast<size_t>(i) * 4;
            return static_cast<uint32_t>(bytes[o]) << 24 | static_cast<uint32_t>(bytes[o + 1]) << 16 |
                   static_cast<uint32_t>(bytes[o + 2]) << 8 | bytes[o + 3];
        };
        Screen s;
        const uint32_t headerSize = field(0), colours = field(19);
        s.width = static_cast<int>(field(4));
        s.height = static_cast<int>(field(5));
        s.lsbFirst = field(7) == 0;
        s.bitsPerPixel = static_cast<int>(field(11));
        s.bytesPerLine = static_cast<int>(field(12));
        s.redMask = field(14);
        s.greenMask = field(15);
        s.blueMask = field(16);
        s.pixels = headerSize + colours * 12;
        if (s.bitsPerPixel != 32 || bytes.size() < s.pixels + static_cast<size_t>(s.bytesPerLine) * s.height)
            return std::nullopt;
        s.data = std::move(bytes);
        return s;
    }

    // The rectangle (x, y, w, h) of it, clipped to the screen, as a picture of its own.
    Screen Part(int x, int y, int w, int h) const {
        Screen p = *this;
        x = std::clamp(x, 0, width);
        y = std::clamp(y, 0, height);
        p.width = std::min(w, width - x);
        p.height = std::min(h, height - y);
        p.bytesPerLine = p.width * 4;
        p.pixels = 0;
        p.data.clear();
        for (int row = 0; row < p.height; ++row) {
            const size_t at = pixels + static_cast<size_t>(y + row) * static_cast<size_t>(bytesPerLine) +
                              static_cast<size_t>(x) * 4;
            const auto first = data.begin() + static_cast<std::ptrdiff_t>(at);
            p.data.insert(p.data.end(), first, first + p.bytesPerLine);
        }
        return p;
    }

    std::array<int, 3> At(int x, int y) const {
        const uint8_t* p = &data[pixels + static_cast<size_t>(y) * static_cast<size_t>(bytesPerLine) +
                                 static_cast<size_t>(x) * 4];
        const uint32_t v = lsbFirst ? (p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24)
                                    : (static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        auto channel = [v](uint32_t mask) {
            int shift = 0;
            while (mask && !(mask & 1u)) {
                mask >>= 1;
                ++shift;
            }
            return static_cast<int>((v >> shift) & mask);
        };
        return {channel(redMask), channel(greenMask), channel(blueMask)};
    }
};

// Pixels of `a` with a channel more than 48 away from `b`'s, as a share of all (1 when the
// sizes differ).
double ShareDiffering(const Screen& a, const Screen& b) {
    if (a.width != b.width || a.height != b.height || a.width == 0) return 1;
    size_t n = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto p = a.At(x, y), q = b.At(x, y);
            for (size_t k = 0; k < 3; ++k)
                if (std::abs(p[k] - q[k]) > 48) {
                    ++n;
                    break;
                }
        }
    return static_cast<double>(n) / (static_cast<double>(a.width) * a.height);
}

bool Yellow(std::array<int, 3> c) { return c[0] > 200 && c[1] > 200 && c[2] < 90; }
bool SlateGreen(std::array<int, 3> c) { return c[1] > c[0] + 25 && c[1] > c[2] + 15 && c[1] < 160; }
std::string Text(std::array<int, 3> c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

// An X server of its own (Xvfb picks a free display number and writes it to fd 3) and the
// program in it, with its window found.
struct Session {
    testsupport::TempDir dir;
    std::filesystem::path fb = dir / "fb";
    std::filesystem::path dump = dir / "dump.json";
    std::optional<Child> xvfb, app;
    std::string display, window;

    // Empty on success, else what went wrong.
    std::string Start(const std::string& screen, std::vector<std::string> flags = {}) {
        std::filesystem::create_directories(fb);
        int numberPipe[2];
        if (pipe(numberPipe) != 0) return "no pipe";
        xvfb.emplace(std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", screen, "-fbdir",
                                              fb.string(), "-fp", "built-ins", "-nolisten", "tcp"},
                     "", false, numberPipe[1]);
        close(numberPipe[1]);
        std::string number;
        const auto end = Clock::now() + 15s;
        while (xvfb->started() && number.find('\n') == std::string::npos && Clock::now() < end) {
            pollfd p{numberPipe[0], POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            char buf[32];
            const ssize_t n = read(numberPipe[0], buf, sizeof buf);
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(numberPipe[0]);
        if (number.find('\n') == std::string::npos) return "Xvfb did not start";
        display = ":" + FirstLine(number);
        return Launch(std::move(flags));
    }

    // The program (again) on the same server and data folder, once the last one has ended.
    std::string Launch(std::vector<std::string> flags = {}) {
        std::vector<std::string> args = {SLATE_PROGRAM, "--data-dir", (dir / "data").string(), "--dump", dump.string()};
        args.insert(args.end(), flags.begin(), flags.end());
        app.emplace(args, display);
        if (!app->started()) return "the program did not start";
        const auto found = Tool({"xdotool", "search", "--sync", "--name", "^Tallyhop Slate$"}, display, 20s);
        if (!found) return "no window named 'Tallyhop Slate' within 20 s";
        window = FirstLine(*found);
        std::this_thread::sleep_for(300ms);  // the first frames
        return "";
    }

    // Asks the program to end as the desktop does (SDL turns SIGTERM into a quit) and waits.
    std::optional<int> Stop() {
        kill(app->pid(), SIGTERM);
        return app->Wait(10s);
    }

    // One xdotool run: its commands follow each other at once, within a frame of the program.
    std::optional<std::string> Xdo(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        return Tool(args, display);
    }
    std::optional<Screen> Picture() const { return Screen::Read(fb / "Xvfb_screen0"); }
    // The first picture that shows what `shows` looks for, within `limit` (a loaded machine
    // may take a while to draw); else the last one read.
    template <class Check>
    std::optional<Screen> PictureShowing(Check shows, std::chrono::milliseconds limit = 5s) const {
        const auto end = Clock::now() + limit;
        for (;;) {
            auto picture = Picture();
            if ((picture && shows(*picture)) || Clock::now() >= end) return picture;
            std::this_thread::sleep_for(50ms);
        }
    }
    // The window's part of a picture that has held still for a moment (the frames after a
    // resize or a start drawn), within `limit`; else none.
    std::optional<Screen> Settled(std::chrono::milliseconds limit = 10s) {
        const auto end = Clock::now() + limit;
        std::optional<Screen> last;
        while (Clock::now() < end) {
            std::this_thread::sleep_for(250ms);
            auto now = WindowPicture();
            if (now && last && now->data == last->data) return now;
            last = std::move(now);
        }
        return std::nullopt;
    }
    // The window's rectangle of the screen, as xdotool gives its place and size.
    std::optional<Screen> WindowPicture() {
        const auto g = Xdo({"getwindowgeometry", window});
        const auto screen = Picture();
        int x = 0, y = 0, w = 0, h = 0;
        if (!g || !screen) return std::nullopt;
        const auto at = g->find("Position: "), size = g->find("Geometry: ");
        if (at == std::string::npos || size == std::string::npos ||
            std::sscanf(g->c_str() + at, "Position: %d,%d", &x, &y) != 2 ||
            std::sscanf(g->c_str() + size, "Geometry: %dx%d", &w, &h) != 2)
            return std::nullopt;
        return screen->Part(x, y, w, h);
    }
    // The window's geometry as xdotool reports it, once it holds `text` (within `limit`).
    std::string GeometryWith(const std::string& text, std::chrono::milliseconds limit = 5s) {
        const auto end = Clock::now() + limit;
        for (;;) {
            const auto g = Xdo({"getwindowgeometry", window});
            if ((g && g->find(text) != std::string::npos) || Clock::now() >= end) return g.value_or("");
            std::this_thread::sleep_for(50ms);
        }
    }
};

bool SkipWithoutTools(std::string& why) {
    for (const char* tool : {"Xvfb", "xdotool"})
        if (!OnPath(tool)) {
            why = std::string(tool) + " is not installed (scripts/setup installs it)";
            return true;
        }
    return false;
}

}  // namespace

TEST(Window, DrawingWithTheMouseShowsAYellowStrokeAndTheBackKeyAsksInTheAppsOwnDialog) {
    std::string why;
    if (SkipWithoutTools(why)) GTEST_SKIP() << why;
    Session session;
    ASSERT_EQ(session.Start("1280x720x24"), "");
    const std::string& window = session.window;
    auto& app = *session.app;
    const auto& fb = session.fb;
    const auto& dump = session.dump;

    auto xdo = [&](std::vector<std::string> args) { return session.Xdo(std::move(args)).has_value(); };
    // A drag along row y, one move at a time so frames see each step.
    auto drag = [&](int y, int fromX, int toX) {
        const auto row = std::to_string(y);
        if (!xdo({"mousemove", "--window", window, std::to_string(fromX), row}) || !xdo({"mousedown", "1"})) return false;
        for (int x = fromX + 50; x <= toX; x += 50) {
            std::this_thread::sleep_for(40ms);
            if (!xdo({"mousemove", "--window", window, std::to_string(x), row})) return false;
        }
        std::this_thread::sleep_for(40ms);
        return xdo({"mouseup", "1"});
    };
    ASSERT_TRUE(drag(360, 400, 900));

    // The window sits at the top left of a screen as large as itself: window pixels are screen
    // pixels. A busy machine may take a while to show the stroke's end.
    auto screen = Screen::Read(fb / "Xvfb_screen0");
    for (const auto end = Clock::now() + 10s; Clock::now() < end && !(screen && Yellow(screen->At(880, 360)));) {
        std::this_thread::sleep_for(50ms);
        screen = Screen::Read(fb / "Xvfb_screen0");
    }
    ASSERT_TRUE(screen) << "cannot read Xvfb's frame buffer";
    ASSERT_EQ(screen->width, 1280);
    for (int x : {450, 600, 750, 880}) EXPECT_TRUE(Yellow(screen->At(x, 360))) << x << ": " << Text(screen->At(x, 360));
    for (int x : {450, 600, 750}) EXPECT_TRUE(SlateGreen(screen->At(x, 300))) << x << ": " << Text(screen->At(x, 300));

    // The back key asks whether to quit in the app's own dialog, which needs nothing of the X
    // server: this one has only its built-in fonts, as on a machine without the X core fonts.
    const auto slateAt = screen->At(200, 650);  // beside the dialog's box
    // Waits (on a busy machine, a while) until the slate beside the box is dimmed or not.
    const auto dimmedWithin = [&](bool wanted, std::chrono::milliseconds limit) {
        for (const auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(50ms)) {
            const auto now = Screen::Read(fb / "Xvfb_screen0");
            if (!now) continue;
            const auto c = now->At(200, 650);
            const bool dim = c[0] <= slateAt[0] / 2 + 8 && c[1] <= slateAt[1] / 2 + 8 && c[2] <= slateAt[2] / 2 + 8;
            if (dim == wanted) return true;
        }
        return false;
    };
    ASSERT_TRUE(xdo({"key", "--clearmodifiers", "Escape"}));
    ASSERT_TRUE(dimmedWithin(true, 10s)) << "no dimmed slate behind a question within 10 s of the back key";

    // "No" (the right-hand button, below the middle) goes back to drawing.
    ASSERT_TRUE(xdo({"mousemove", "--window", window, "780", "455"}));
    ASSERT_TRUE(xdo({"click", "1"}));
    ASSERT_TRUE(dimmedWithin(false, 10s)) << "the question did not close on \"No\"";
    ASSERT_TRUE(drag(500, 400, 700));
    std::this_thread::sleep_for(300ms);

    // Asked again, "Yes" (the left-hand button) quits.
    ASSERT_TRUE(xdo({"key", "--clearmodifiers", "Escape"}));
    ASSERT_TRUE(dimmedWithin(true, 10s));
    ASSERT_TRUE(xdo({"mousemove", "--window", window, "500", "455"}));
    ASSERT_TRUE(xdo({"click", "1"}));
    const auto rc = app.Wait(10s);
    ASSERT_TRUE(rc) << "the program did not end within 10 s of the answer";
    EXPECT_EQ(*rc, 0);

    std::ifstream in(dump);
    ASSERT_TRUE(in) << "no dump written";
    const auto state = nlohmann::json::parse(in);
    ASSERT_EQ(state["canvas"]["recorded"].size(), 2u) << "one stroke before the question, one after \"No\"";
    EXPECT_GE(state["canvas"]["recorded"][0]["points"].size(), 5u);
    EXPECT_EQ(state["canvas"]["recorded"][0]["color"], nlohmann::json::parse("[1.0, 1.0, 0.0, 1.0]"));
    std::vector<std::string> kinds;
    for (const auto& e : state["events"]) {
        if (e["kind"] == "dialog") {
            EXPECT_EQ(e["title"], "Quit");
        }
        if (e["kind"] == "dialog" || e["kind"] == "quit") kinds.push_back(e["kind"]);
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"dialog", "dialog", "quit"}));
}

TEST(Window, AQuickVKeepsBothLegsAndEveryControlStaysInsideAResizedWindow) {
    std::string why;
    if (SkipWithoutTools(why)) GTEST_SKIP() << why;
    Session session;
    ASSERT_EQ(session.Start("1280x720x24"), "");
    const std::string w = session.window;

    // Press, two moves and release in one xdotool run: they come within one frame.
    ASSERT_TRUE(session.Xdo({"mousemove", "--window", w, "400", "300", "mousedown", "1", "mousemove", "--window", w,
                             "500", "500", "mousemove", "--window", w, "600", "300", "mouseup", "1"}));
    auto yellowNear = [](const Screen& picture, int x, int y) {
        for (int dx = -4; dx <= 4; ++dx)
            if (Yellow(picture.At(x + dx, y))) return true;
        return false;
    };
    // Points on both legs at three heights.
    auto legs = [&](const Screen& picture, std::string* missing) {
        bool all = true;
        for (int y : {350, 400, 450}) {
            const int leg = (y - 300) / 2;
            for (int x : {400 + leg, 600 - leg})
                if (!yellowNear(picture, x, y)) {
                    all = false;
                    if (missing) *missing += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
        }
        return all;
    };
    const auto v = session.PictureShowing([&](const Screen& p) { return legs(p, nullptr); });
    ASSERT_TRUE(v) << "cannot read Xvfb's frame buffer";
    std::string missing;
    EXPECT_TRUE(legs(*v, &missing)) << "no stroke at" << missing;
    EXPECT_TRUE(SlateGreen(v->At(500, 380))) << "between the legs: " << Text(v->At(500, 380));

    // Below the minimum size the window does not go.
    ASSERT_TRUE(session.Xdo({"windowsize", w, "200", "200"}));
    std::this_thread::sleep_for(400ms);
    const auto geometry = session.GeometryWith("Geometry: 480x480");
    EXPECT_NE(geometry.find("Geometry: 480x480"), std::string::npos) << geometry;

    ASSERT_TRUE(session.Xdo({"windowsize", w, "800", "600"}));
    ASSERT_NE(session.GeometryWith("Geometry: 800x600").find("800x600"), std::string::npos);
    // The slate reaches the new corner: its wooden frame is at the bottom right, not the old
    // picture cut off.
    const auto small =
        session.PictureShowing([](const Screen& p) { return !SlateGreen(p.At(795, 595)) && SlateGreen(p.At(700, 500)); });
    ASSERT_TRUE(small);
    const auto frame = small->At(795, 595), inside = small->At(700, 500);
    EXPECT_FALSE(SlateGreen(frame)) << Text(frame);
    EXPECT_TRUE(SlateGreen(inside)) << Text(inside);

    // Quit through the dialog: "Yes" sits 110 units left of and 70 below the middle, at 600 / 720
    // pixels a unit.
    ASSERT_TRUE(session.Xdo({"key", "--clearmodifiers", "Escape"}));
    const auto asking = session.PictureShowing([&](const Screen& p) { return p.At(700, 500)[1] <= inside[1] / 2 + 8; });
    ASSERT_TRUE(asking);
    ASSERT_LE(asking->At(700, 500)[1], inside[1] / 2 + 8) << "no question dims the slate";
    ASSERT_TRUE(session.Xdo({"mousemove", "--window", w, std::to_string(400 - 110 * 600 / 720),
                             std::to_string(300 + 70 * 600 / 720), "click", "1"}));
    const auto rc = session.app->Wait(10s);
    ASSERT_TRUE(rc) << "the program did not end within 10 s of the answer";
    EXPECT_EQ(*rc, 0);

    std::ifstream in(session.dump);
    ASSERT_TRUE(in) << "no dump written";
    const auto state = nlohmann::json::parse(in);
    EXPECT_EQ(state["screen"], nlohmann::json::array({800, 600}));
    ASSERT_EQ(state["canvas"]["recorded"].size(), 1u);
    EXPECT_EQ(state["canvas"]["recorded"][0]["points"].size(), 3u);
    const auto seen = testsupport::ControlsOnScreen(state, false);
    EXPECT_GE(seen.count, 20);
    EXPECT_TRUE(seen.outside.empty()) << seen.outside.front();
}

TEST(Window, FullScreenCoversTheDisplayWhateverItsSize) {
    std::string why;
    if (SkipWithoutTools(why)) GTEST_SKIP() << why;
    Session session;
    // A display of another size and shape than the window's default 1280x720.
    ASSERT_EQ(session.Start("1024x768x24", {"--fullscreen"}), "");
    const auto geometry = session.GeometryWith("Geometry: 1024x768");
    EXPECT_NE(geometry.find("Position: 0,0"), std::string::npos) << geometry;
    EXPECT_NE(geometry.find("Geometry: 1024x768"), std::string::npos) << geometry;
    // Slate in the middle and near each corner, inside the wooden frame.
    const std::pair<int, int> slate[] = {{512, 384}, {150, 80}, {870, 700}};
    const auto picture = session.PictureShowing([&](const Screen& p) {
        return std::all_of(std::begin(slate), std::end(slate), [&](auto at) { return SlateGreen(p.At(at.first, at.second)); });
    });
    ASSERT_TRUE(picture);
    for (auto [x, y] : slate)
        EXPECT_TRUE(SlateGreen(picture->At(x, y))) << x << "," << y << ": " << Text(picture->At(x, y));
    EXPECT_FALSE(SlateGreen(picture->At(1020, 764))) << Text(picture->At(1020, 764));
}

// A live resize and a turn to portrait, with a stroke going on through one: afterwards the
// window shows what a fresh start at that size shows of the same drawing (same data folder).
TEST(Window, AfterResizingTheDrawingLooksAsAFreshStartAtThatSizeShowsIt) {
    std::string why;
    if (SkipWithoutTools(why)) GTEST_SKIP() << why;
    Session session;
    ASSERT_EQ(session.Start("1280x720x24"), "");
    auto xdo = [&](std::vector<std::string> args) { return session.Xdo(std::move(args)).has_value(); };
    auto move = [&](int x, int y) {
        return xdo({"mousemove", "--window", session.window, std::to_string(x), std::to_string(y)});
    };
    // A stroke through `points`, a frame or two per point.
    auto stroke = [&](std::vector<std::pair<int, int>> points) {
        if (!move(points[0].first, points[0].second) || !xdo({"mousedown", "1"})) return false;
        for (size_t i = 1; i < points.size(); ++i) {
            std::this_thread::sleep_for(40ms);
            if (!move(points[i].first, points[i].second)) return false;
        }
        std::this_thread::sleep_for(40ms);
        return xdo({"mouseup", "1"});
    };
    auto resize = [&](int w, int h) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        return xdo({"windowsize", session.window, std::to_string(w), std::to_string(h)}) &&
               session.GeometryWith("Geometry: " + size).find(size) != std::string::npos;
    };
    ASSERT_TRUE(stroke({{250, 200}, {500, 220}, {750, 180}, {1000, 210}}));
    ASSERT_TRUE(stroke({{300, 600}, {450, 400}, {640, 560}, {820, 380}, {980, 620}}));
    ASSERT_TRUE(stroke({{200, 450}, {1050, 470}}));
    ASSERT_TRUE(stroke({{180, 100}, {330, 650}, {480, 100}, {630, 650}, {780, 100}, {930, 650}, {1080, 100}}));
    ASSERT_TRUE(stroke({{150, 300}, {1100, 320}, {1100, 520}, {150, 540}}));

    // The pointer goes down at 1280x720 and moves on at 800x600 before it lifts.
    ASSERT_TRUE(move(400, 300));
    ASSERT_TRUE(xdo({"mousedown", "1"}));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(move(450, 330));
    std::this_thread::sleep_for(100ms);
    ASSERT_TRUE(resize(800, 600));
    std::this_thread::sleep_for(300ms);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{500, 360}, {550, 300}, {600, 380}}) {
        ASSERT_TRUE(move(x, y));
        std::this_thread::sleep_for(60ms);
    }
    ASSERT_TRUE(xdo({"mouseup", "1"}));
    const auto small = session.Settled();
    ASSERT_TRUE(small) << "the window did not hold still at 800x600";

    ASSERT_TRUE(resize(600, 700));
    const auto portrait = session.Settled();
    ASSERT_TRUE(portrait) << "the window did not hold still at 600x700";
    ASSERT_TRUE(resize(1280, 720));
    const auto landscape = session.Settled();
    ASSERT_TRUE(landscape) << "the window did not hold still at 1280x720";
    ASSERT_EQ(session.Stop(), 0);

    std::ifstream in(session.dump);
    ASSERT_TRUE(in) << "no dump written";
    const auto state = nlohmann::json::parse(in);
    const auto& recorded = state["canvas"]["recorded"];
    ASSERT_EQ(recorded.size(), 6u) << "five strokes and the one drawn through the resize";
    EXPECT_GE(recorded[5]["points"].size(), 5u) << "two points before the resize, the rest after it";

    const struct {
        const char* size;
        std::vector<std::string> flags;
        const Screen& resized;
    } sizes[] = {{"800x600", {"--size", "800x600"}, *small},
                 {"600x700", {"--size", "600x700"}, *portrait},
                 {"1280x720", {}, *landscape}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.size);
        ASSERT_EQ(session.Launch(s.flags), "");
        const auto fresh = session.Settled();
        ASSERT_TRUE(fresh) << "the fresh start did not hold still";
        const double differing = ShareDiffering(s.resized, *fresh);
        EXPECT_LT(differing, 0.005) << differing * 100 << "% of the pixels differ";
        int yellow = 0;
        for (int y = 0; y < fresh->height; ++y)
            for (int x = 0; x < fresh->width; ++x) yellow += Yellow(fresh->At(x, y)) ? 1 : 0;
        EXPECT_GT(yellow, 2000) << "the drawing is on the fresh start's slate";
        ASSERT_EQ(session.Stop(), 0);
    }
}
