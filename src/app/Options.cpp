#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>

#include "platform/engine/DataFolders.h"
#include "platform/engine/Errors.h"
#include "platform/engine/LanguageChoice.h"
#include "platform/engine/Translation.h"

namespace app {
namespace {
using engine::ArgumentError;
using engine::Fill;
using engine::Tr;
using engine::TrNoop;

// from_chars takes no leading space or plus sign, reports a value too big for long long in `ec`,
// and leaves `end` at the first unused character. So "60x" stops at the x and is refused, as is
// empty text.
long long WholeNumber(const std::string& flag, const std::string& text, long long min, long long max) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw ArgumentError(flag + ": '" + text + "' is not a whole number from " + std::to_string(min) + " to " +
                            std::to_string(max));
    return v;
}

// The range test is a negated "inside" because from_chars accepts "nan", and comparing that with a
// bound is false; `v < 1 || v > 1000` would let it through.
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
           "                      [--data-dir DIR] [--language CODE]\n"
           "                      [--script FILE|-] [--dump FILE] [--screenshot FILE] [--size WxH]\n"
           "                      [--fps N] [--frames N]\n";
}

const std::vector<Options::Flag>& Options::Flags() {
    static const std::vector<Flag> flags = {
        {"--headless", "", TrNoop("run without a window: fixed time step, game time only")},
        {"--fullscreen", "", TrNoop("(window only) start full screen")},
        {"--native-dialogs", "", TrNoop("ask questions in the platform's own dialog (else the app's own)")},
        {"--child-lock", "on|off", TrNoop("store whether quitting and leaving the slate need a grown-up's sum")},
        {"--data-dir", "DIR", TrNoop("writable data folder (else $TALLYHOP_DATA_DIR, else the data folder below)")},
        {"--language", "CODE",
         TrNoop("show the screens in en (English) or hi (Hindi) for this run (else the grown-up's choice, "
                "else the locale)")},
        {"--script", "FILE", TrNoop("commands to run, one a line ('-' reads standard input)")},
        {"--dump", "FILE", TrNoop("write the state JSON when the script ends")},
        {"--screenshot", "FILE", TrNoop("write a PNG of the last frame when the program ends")},
        {"--size", "WxH", TrNoop("screen pixels, default 1280x720")},
        {"--fps", "N", TrNoop("frames per second of game time, default 60")},
        {"--frames", "N", TrNoop("run N frames (after the script), then quit")},
        {"--version", "", TrNoop("print the version and quit")},
        {"--help", "", TrNoop("print this help and quit (also -h)")},
    };
    return flags;
}

std::string Options::Help() {
    // TRANSLATORS: FLAG is what the flags below are called; keep it as it is.
    std::string text = Tr("usage: tallyhop-slate [FLAG]...") + "\n";
    text +=
        "\n" + Tr("A drawing slate for young children. It opens in a window; --headless runs it without one.") + "\n\n";
    for (const auto& f : Flags()) {
        std::string left = std::string("  ") + f.name + (*f.value ? std::string(" ") + f.value : "");
        left.resize(std::max<size_t>(left.size() + 2, 22), ' ');
        text += left + Tr(f.help) + "\n";
    }
    auto shown = [](const std::filesystem::path& p) { return p.empty() ? Tr("(no home folder)") : p.string(); };
    std::filesystem::path data = engine::DataFolders::UserData();
    if (const char* env = std::getenv("TALLYHOP_DATA_DIR"); env && *env) data = env;
    // The folders' names line up in a column of 10 letters (UTF-8: counted without their
    // continuation bytes).
    auto row = [](const char* name, const std::string& value) {
        std::string left = "  " + Tr(name) + " ";
        const auto letters = std::count_if(left.begin(), left.end(), [](char c) { return (c & 0xc0) != 0x80; });
        if (letters < 12) left.append(static_cast<size_t>(12 - letters), ' ');
        return left + value + "\n";
    };
    const std::string indent(12, ' ');
    text += "\n" + Tr("Folders:") + "\n";
    // TRANSLATORS: the writable folder where the drawings and settings are kept.
    text += row(TrNoop("data"), shown(data));
    text += indent +
            Fill(Tr("({1}, else {2})"), {"$XDG_DATA_HOME/org.tallyhop.Slate", "~/.local/share/org.tallyhop.Slate"}) +
            "\n";
    text += row(TrNoop("pictures"), shown(engine::DataFolders::Pictures()));
    text += indent +
            Fill(Tr("(exported drawings: {1}, else the one in {2}, else {3})"),
                 {"$XDG_PICTURES_DIR", "~/.config/user-dirs.dirs", "~/Pictures"}) +
            "\n";
    text += row(TrNoop("app data"), Fill(Tr("{1} (read only)"), {engine::DataFolders::ReadOnly().string()}));
    text += "\n" +
            Fill(Tr("Environment: {1} (the data folder), {2}, {3}, {4} (report the time to the first frame on "
                    "standard error), {5} (the language, as gettext reads them)."),
                 {"TALLYHOP_DATA_DIR", "XDG_DATA_HOME", "XDG_PICTURES_DIR", "TALLYHOP_STARTUP_REPORT=1",
                  "LANGUAGE, LC_ALL, LC_MESSAGES, LANG"}) +
            "\n";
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
        else if (a == "--language")
            o.language = engine::LanguageChoice::Choose({value(), "", {}, ""});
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
