#include "app/Options.h"

#include <charconv>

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
    return "usage: tallyhop-slate [--headless] [--fullscreen] [--data-dir DIR] [--script FILE|-]\n"
           "                      [--dump FILE] [--screenshot FILE] [--size WxH] [--fps N] [--frames N]\n";
}

Options Options::Parse(const std::vector<std::string>& args) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw ArgumentError(a + ": missing value");
            return args[++i];
        };
        if (a == "--headless") o.headless = true;
        else if (a == "--fullscreen") o.fullscreen = true;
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
        else throw ArgumentError("unknown flag '" + a + "'");
    }
    return o;
}

}  // namespace app
