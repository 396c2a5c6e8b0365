#include "app/Script.h"

#include <charconv>
#include <map>
#include <sstream>

#include "platform/engine/Errors.h"

namespace app {
namespace {
enum class Arg { Number, Count, Word, Text, Bool };

const std::map<std::string, std::vector<Arg>>& Grammar() {
    static const std::map<std::string, std::vector<Arg>> g = {
        {"wait", {Arg::Number}},
        {"frames", {Arg::Count}},
        {"down", {Arg::Number, Arg::Number}},
        {"move", {Arg::Number, Arg::Number}},
        {"up", {}},
        {"drag", {Arg::Number, Arg::Number, Arg::Number, Arg::Number, Arg::Count}},
        {"tap", {Arg::Text}},
        {"tap2", {Arg::Text}},
        {"key", {Arg::Word}},
        {"dump", {Arg::Text}},
        {"screenshot", {Arg::Text}},
        {"dialog", {Arg::Text}},
        {"gate", {Arg::Word}},
        {"ads", {Arg::Word, Arg::Bool}},
    };
    return g;
}

bool ParseNumber(const std::string& w, double& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    return ec == std::errc() && end == w.data() + w.size();
}

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}
}  // namespace

std::vector<ScriptCommand> Script::Parse(std::istream& in) {
    std::vector<ScriptCommand> out;
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        auto fail = [&](const std::string& why) {
            throw engine::ArgumentError("script line " + std::to_string(lineNo) + ": " + why + " in '" + line + "'");
        };
        std::istringstream words(line);
        ScriptCommand c;
        c.line = lineNo;
        words >> c.verb;
        auto it = Grammar().find(c.verb);
        if (it == Grammar().end()) fail("unknown command '" + c.verb + "'");
        const auto& args = it->second;
        if (!args.empty() && args.back() == Arg::Text && args.size() == 1) {
            c.text = Trim(line.substr(c.verb.size()));
            if (c.text.empty()) fail("'" + c.verb + "' needs an argument");
            c.words.push_back(c.text);
            out.push_back(std::move(c));
            continue;
        }
        std::string w;
        while (words >> w) c.words.push_back(w);
        if (c.words.size() != args.size())
            fail("'" + c.verb + "' takes " + std::to_string(args.size()) + " argument(s), not " +
                 std::to_string(c.words.size()));
        for (size_t i = 0; i < args.size(); ++i) {
            double v = 0;
            switch (args[i]) {
                case Arg::Number:
                    if (!ParseNumber(c.words[i], v)) fail("'" + c.words[i] + "' is not a number");
                    c.numbers.push_back(v);
                    break;
                case Arg::Count:
                    if (!ParseNumber(c.words[i], v) || v < 0 || v != static_cast<double>(static_cast<long long>(v)))
                        fail("'" + c.words[i] + "' is not a whole number");
                    c.numbers.push_back(v);
                    break;
                case Arg::Bool:
                    if (c.words[i] != "true" && c.words[i] != "false") fail("'" + c.words[i] + "' is not true or false");
                    break;
                case Arg::Word:
                case Arg::Text:
                    break;
            }
        }
        if (c.verb == "wait" && c.numbers[0] < 0) fail("a wait cannot be negative");
        if (c.verb == "key" && c.words[0] != "back" && c.words[0] != "enter")
            fail("unknown key '" + c.words[0] + "' (back or enter)");
        if (c.verb == "ads" && c.words[0] != "ready") fail("unknown ads setting '" + c.words[0] + "'");
        if (c.verb == "gate" && c.words[0] != "pass" && c.words[0] != "fail")
            fail("unknown gate answer '" + c.words[0] + "' (pass or fail)");
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace app
