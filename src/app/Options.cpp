#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"

namespace app {
namespace {
using engine::ArgumentError;

long long WholeNumber(const std::string& flag, const std::string& text, long long min, long long max) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw ArgumentError(flag + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max));
    return v;
}

double FrameRate(const std::string& flag, const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // From 1: a smaller rate makes a frame step of days, or an infinite one.
    if (ec != std::errc() || end != text.data() + text.size() || !(v >= 1 && v <= 1000))
        throw ArgumentError(flag + ": '" + text + "' is not a frame rate from 1 to 1000");
    return v;
}
}  // namespace

const char* Options::Usage() {
    return "usage: tallyhop-slate [--headless] [--fullscreen] [--native-dialogs] [--child-lock on|off]\n"
           "                      [--data-dir DIR]\n"
           "                      [--script FILE|-] [--dump FILE] [--screenshot FILE] [--size WxH]\n"
           "                      [--fps N] [--frames N]\n";
}

const std::vector<Options::Flag>& Options::Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", "", "run without a window: fixed time step, game time only"},
        {"--fullscreen", "", "(window only) start full screen"},
        {"--native-dialogs", "", "ask questions in the platform's own dialog (else the app's own)"},
        {"--child-lock", "on|off", "store whether quitting and leaving the slate need a grown-up's sum"},
        {"--data-dir", "DIR", "writable data folder (else $TALLYHOP_DATA_DIR, else the data folder below)"},
        {"--script", "FILE", "commands to run, one a line ('-' reads standard input)"},
        {"--dump", "FILE", "write the state JSON when the script ends"},
        {"--screenshot", "FILE", "write a PNG of the last frame when the program ends"},
        {"--size", "WxH", "screen pixels, default 1280x720"},
        {"--fps", "N", "frames per second of game time, default 60"},
        {"--frames", "N", "run N frames (after the script), then quit"},
        {"--version", "", "print the version and quit"},
        {"--help", "", "print this help and quit (also -h)"},
    };
    return flags;
}

std::string Options::Help() {
    std::string text = "usage: tallyhop-slate [FLAG]...\n";
    text += "\nA drawing slate for young children. It opens in a window; --headless runs it without one.\n\n";
    for (const auto& f : Flags()) {
        std::string left = std::string("  ") + f.name + (*f.value ? std::string(" ") + f.value : "");
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text += left + f.help + "\n";
    }
    auto shown = [](const std::filesystem::path& p) { return p.empty() ? std::string("(no home folder)") : p.string(); };
    std::filesystem::path data = engine::DataFolders::UserData();
    if (const char* env = std::getenv("TALLYHOP_DATA_DIR"); env && *env) data = env;
    text += "\nFolders:\n";
    text += "  data      " + shown(data) + "\n";
    text += "            ($XDG_DATA_HOME/org.tallyhop.Slate, else ~/.local/share/org.tallyhop.Slate)\n";
    text += "  pictures  " + shown(engine::DataFolders::Pictures()) + "\n";
    text += "            (exported drawings: $XDG_PICTURES_DIR, else the one in ~/.config/user-dirs.dirs,\n"
            "            else ~/Pictures)\n";
    text += "  app data  " + engine::DataFolders::ReadOnly().string() + " (read only)\n";
    text += "\nEnvironment: TALLYHOP_DATA_DIR (the data folder), XDG_DATA_HOME, XDG_PICTURES_DIR,\n"
            "TALLYHOP_STARTUP_REPORT=1 (report the time to the first frame on standard error).\n";
    return text;
}

Options Options::Parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A flag missing from the table would be missing from --help too.
        if (a != "-h" && std::none_of(Flags().begin(), Flags().end(), [&](const Flag& f) { return a == f.name; }))
            throw ArgumentError("unknown flag '" + a + "'");
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw ArgumentError(a + ": missing value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
        else if (a == "--native-dialogs") o.nativeDialogs = true;
        else if (a == "--child-lock") {
            const std::string& v = value();
            if (v != "on" && v != "off") throw ArgumentError("--child-lock: '" + v + "' is not on or off");
            o.childLock = v == "on";
        }
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--script") o.script = value();
        else if (a == "--dump") o.dump = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--fps") o.fps = FrameRate(a, value());
        else if (a == "--frames") o.frames = WholeNumber(a, value(), 0, kMaxFrames);
        else if (a == "--size") {
            const std::string& v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) throw ArgumentError("--size: '" + v + "' is not WIDTHxHEIGHT");
            o.width = static_cast<int>(WholeNumber(a, v.substr(0, x), 16, 16384));
            o.height = static_cast<int>(WholeNumber(a, v.substr(x + 1), 16, 16384));
        } else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else throw ArgumentError("unknown flag '" + a + "'");
    }
    return o;
}

}  // namespace app
