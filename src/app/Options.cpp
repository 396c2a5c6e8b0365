#include "app/Options.h"

#include <charconv>

#include "platform/engine/Errors.h"

namespace app {
namespace {
using engine::ArgumentError;

long long WholeNumber(const std::string& flag, const std::string& text, long long min) {
    long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min)
        throw ArgumentError(flag + ": '" + text + "' is not a whole number of at least " + std::to_string(min));
    return v;
}

double Number(const std::string& flag, const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v > 0) || v > 1000)
        throw ArgumentError(flag + ": '" + text + "' is not a frame rate between 0 and 1000");
    return v;
}
}  // namespace

const char* Options::Usage() {
    return "usage: tallyhop-slate [--headless] [--fullscreen] [--native-dialogs] [--data-dir DIR]\n"
           "                      [--script FILE|-] [--dump FILE] [--screenshot FILE] [--size WxH]\n"
           "                      [--fps N] [--frames N]\n";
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
        else if (a == "--native-dialogs") o.nativeDialogs = true;
        else if (a == "--data-dir") o.dataDir = value();
        else if (a == "--script") o.script = value();
        else if (a == "--dump") o.dump = value();
        else if (a == "--screenshot") o.screenshot = value();
        else if (a == "--fps") o.fps = Number(a, value());
        else if (a == "--frames") o.frames = WholeNumber(a, value(), 0);
        else if (a == "--size") {
            const std::string& v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) throw ArgumentError("--size: '" + v + "' is not WIDTHxHEIGHT");
            o.width = static_cast<int>(WholeNumber(a, v.substr(0, x), 16));
            o.height = static_cast<int>(WholeNumber(a, v.substr(x + 1), 16));
            if (o.width > 16384 || o.height > 16384) throw ArgumentError("--size: '" + v + "' is too large");
        } else if (a == "--help" || a == "-h") o.help = true;
        else throw ArgumentError("unknown flag '" + a + "'");
    }
    return o;
}

}  // namespace app
