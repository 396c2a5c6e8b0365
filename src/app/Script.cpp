/*
 * Reads a script line by line into ScriptCommands and throws at the first malformed line, so the
 * caller gets a whole script or none. The verb picks a row of Grammar, which sets how the rest of
 * the line is split and converted; checks for single verbs follow. ScriptRunner indexes `numbers`
 * and `words` without looking at their sizes, so the rows here must match what it reads. A
 * `together` block is checked for nesting and content, but its lines stay ordinary commands.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "platform/engine/Errors.h"

namespace app {
namespace {
// Number is a bounded real, Count a whole number from 0, Word one token without spaces, and Text
// the rest of the line. Text must stand last in a row, since it takes everything left.
enum class Arg { Number, Count, Word, Text, Bool };

// A new verb needs a row here and a branch or handler in ScriptRunner; with the row alone it
// parses and then fails when executed.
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
        {"together", {}},
        {"end", {}},
        {"resize", {Arg::Count, Arg::Count}},
        {"export", {Arg::Word, Arg::Text}},
        {"hold", {Arg::Word, Arg::Number}},
        {"gallery", {}},
        {"open-drawing", {Arg::Count}},
        {"draw-on", {}},
    };
    return g;
}

// Finite and within [min, max]: no NaN, infinity or out-of-range value reaches a conversion.
bool ParseNumber(const std::string& w, double min, double max, double& out) {
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
    // The whole word must be used up: "12px" stops at the p and fails.
    return ec == std::errc() && end == w.data() + w.size() && std::isfinite(out) && out >= min && out <= max;
}

constexpr const char* kSpace = " \t\r\n\f\v";

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

// The bounds are whole numbers.
std::string Shown(double bound) { return std::to_string(static_cast<long long>(bound)); }
// What a `together` block may hold: events that can reach the app within one frame.
bool Joinable(const std::string& verb) {
    return verb == "down" || verb == "move" || verb == "up" || verb == "drag" || verb == "key";
}
}  // namespace

std::vector<ScriptCommand> Script::Parse(std::istream& in) {
    std::vector<ScriptCommand> out;
    std::string raw;
    int lineNo = 0;
    // Lines count from 1, so 0 is free to mean that no block is open.
    int together = 0;  // the line of the open `together`, or 0
    while (std::getline(in, raw)) {
        ++lineNo;
        // A byte order mark is no part of the first command.
        if (lineNo == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == '#') continue;
        // Never returns, so the code after a failed check may rely on it: `it` is dereferenced
        // further down without another test.
        auto fail = [&](const std::string& why) {
            throw engine::ArgumentError("script line " + std::to_string(lineNo) + ": " + why + " in '" + line + "'");
        };
        std::istringstream words(line);
        ScriptCommand c;
        c.line = lineNo;
        words >> c.verb;
        auto it = Grammar().find(c.verb);
        if (it == Grammar().end()) fail("unknown command '" + c.verb + "'");
        if (c.verb == "together" && together) fail("'together' inside the 'together' of line " + std::to_string(together));
        if (c.verb == "end" && !together) fail("'end' without 'together'");
        // The line that opens a block passes this test because the block is marked open only
        // afterwards.
        if (together && c.verb != "end" && !Joinable(c.verb))
            fail("'" + c.verb + "' cannot be inside 'together' (down, move, up, drag and key can)");
        if (c.verb == "together") together = lineNo;
        if (c.verb == "end") together = 0;
        const auto& args = it->second;
        // `export png my file.png` reads "png" as a word and keeps "my file.png" with its space.
        // The size test below comes before `words >> w`, so no word of the text is swallowed.
        if (!args.empty() && args.back() == Arg::Text) {
            // Leading words, then the rest of the line as text.
            std::string w;
            while (c.words.size() + 1 < args.size() && words >> w) c.words.push_back(w);
            std::string rest;
            std::getline(words, rest);
            c.text = Trim(rest);
            if (c.words.size() + 1 != args.size() || c.text.empty())
                fail(args.size() == 1 ? "'" + c.verb + "' needs an argument"
                                      : "'" + c.verb + "' takes " + std::to_string(args.size()) + " arguments");
            // The text goes into `words` too, which keeps one entry there per argument.
            c.words.push_back(c.text);
            if (c.verb == "export" && c.words[0] != "png" && c.words[0] != "replay")
                fail("unknown export '" + c.words[0] + "' (png or replay)");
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
                case Arg::Number: {
                    // Durations share the Number kind with coordinates but run from 0 to 3600 and
                    // cannot be negative.
                    const bool isWait = c.verb == "wait" || c.verb == "hold";
                    const double min = isWait ? 0 : -kMaxCoordinate, max = isWait ? kMaxWaitSeconds : kMaxCoordinate;
                    // Infinite bounds keep two errors apart: `wait abc` is not a number, while
                    // `wait 4000` is outside 0 to 3600.
                    if (!ParseNumber(c.words[i], -HUGE_VAL, HUGE_VAL, v))
                        fail("'" + c.words[i] + "' is not a finite number");
                    if (isWait && v < 0) fail("a wait cannot be negative");
                    if (v < min || v > max)
                        fail("'" + c.words[i] + "' is outside " + Shown(min) + " to " + Shown(max));
                    // Only Number and Count arguments land in `numbers`, so in `hold NAME 2` the 2
                    // is numbers[0], though it is words[1].
                    c.numbers.push_back(v);
                    break;
                }
                case Arg::Count: {
                    // Counts other than that of `frames` share the drag limit of 100000, so they
                    // fit an int later. Exponents are fine if the value is whole: 1e3 is 1000, but
                    // 2.5 is refused.
                    const double max = c.verb == "frames" ? kMaxFrames : kMaxDragSteps;
                    if (!ParseNumber(c.words[i], 0, max, v) || v != std::floor(v))
                        fail("'" + c.words[i] + "' is not a whole number from 0 to " + Shown(max));
                    c.numbers.push_back(v);
                    break;
                }
                case Arg::Bool:
                    if (c.words[i] != "true" && c.words[i] != "false") fail("'" + c.words[i] + "' is not true or false");
                    break;
                case Arg::Word:
                case Arg::Text:
                    break;
            }
        }
        // Count lets 0 through, so the verbs that need at least 1 are checked by hand, here and
        // for `resize`.
        if (c.verb == "open-drawing" && c.numbers[0] < 1) fail("drawings are counted from 1");
        if (c.verb == "key" && c.words[0] != "back" && c.words[0] != "enter")
            fail("unknown key '" + c.words[0] + "' (back or enter)");
        if (c.verb == "ads" && c.words[0] != "ready") fail("unknown ads setting '" + c.words[0] + "'");
        if (c.verb == "resize" && (c.numbers[0] < 1 || c.numbers[1] < 1)) fail("a screen needs at least one pixel");
        if (c.verb == "gate" && c.words[0] != "pass" && c.words[0] != "fail")
            fail("unknown gate answer '" + c.words[0] + "' (pass or fail)");
        out.push_back(std::move(c));
    }
    // An open block is known to lack its end only when the input is used up; the error names the
    // line that opened it.
    if (together)
        throw engine::ArgumentError("script line " + std::to_string(together) + ": 'together' has no 'end'");
    return out;
}

}  // namespace app
