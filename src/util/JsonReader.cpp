#include "util/JsonReader.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Errors.h"

namespace {

// Builds our values straight from the parser's events, so no intermediate document is made.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    JsonValue root;
    std::string error;

    bool null() override { return Put(JsonValue()); }
    bool boolean(bool v) override { return Put(JsonValue(v)); }
    bool number_integer(number_integer_t v) override { return Put(JsonValue(int64_t{v})); }
    bool number_unsigned(number_unsigned_t v) override {
        if (v > static_cast<number_unsigned_t>(INT64_MAX)) return Put(JsonValue(static_cast<double>(v)));
        return Put(JsonValue(static_cast<int64_t>(v)));
    }
    bool number_float(number_float_t v, const string_t&) override {
        // The parser also lands here for integers too large for 64 bits; such a number keeps
        // its magnitude as a double rather than failing the whole document.
        return Put(JsonValue(v));
    }
    bool string(string_t& v) override { return Put(JsonValue(std::move(v))); }
    bool binary(binary_t&) override { return Fail("binary values are not JSON text"); }

    bool start_object(std::size_t) override {
        if (!Deeper()) return false;
        auto rec = JsonRecord::Make();
        JsonRecord* raw = rec.get();
        if (!Put(JsonValue(std::move(rec)))) return false;
        stack_.push_back({raw, nullptr});
        return true;
    }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override {
        stack_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        if (!Deeper()) return false;
        auto list = std::make_shared<JsonList>();
        JsonList* raw = list.get();
        if (!Put(JsonValue(std::move(list)))) return false;
        stack_.push_back({nullptr, raw});
        return true;
    }
    bool end_array() override {
        stack_.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        if (error.empty()) error = ex.what();
        return false;
    }

private:
    struct Frame {
        JsonRecord* record;
        JsonList* list;
    };

    bool Deeper() {
        if (static_cast<int>(stack_.size()) >= JsonReader::kMaxDepth)
            return Fail("nesting deeper than " + std::to_string(JsonReader::kMaxDepth) + " levels");
        return true;
    }
    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }
    bool Put(JsonValue v) {
        if (stack_.empty()) {
            root = std::move(v);
        } else if (auto* rec = stack_.back().record) {
            rec->Set(std::move(key_), std::move(v));
            key_.clear();
        } else {
            stack_.back().list->push_back(std::move(v));
        }
        return true;
    }

    std::vector<Frame> stack_;
    std::string key_;
};

bool Parse(std::string_view text, JsonValue& out, std::string& error) {
    // The parser takes a NUL byte for the end of the text and would accept what comes before
    // it; JSON has no raw NUL anywhere, strings included.
    if (const auto at = text.find('\0'); at != std::string_view::npos) {
        error = "a NUL byte at offset " + std::to_string(at);
        out = JsonValue();
        return false;
    }
    Builder b;
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.begin(), text.end(), &b);
    } catch (const std::exception& ex) {  // the parser's own errors when the handler lets them
        b.error = ex.what();
        ok = false;
    }
    if (!ok) {
        error = b.error.empty() ? "malformed text" : b.error;
        out = JsonValue();
        return false;
    }
    out = std::move(b.root);
    return true;
}

}  // namespace

JsonValue JsonReader::Read(std::string_view text) {
    JsonValue out;
    std::string error;
    if (!Parse(text, out, error)) throw engine::FormatError("Invalid JSON string: " + error);
    return out;
}

bool JsonReader::TryRead(std::string_view text, JsonValue& out) {
    std::string error;
    return Parse(text, out, error);
}
