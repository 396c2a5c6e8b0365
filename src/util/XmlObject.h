#pragma once
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Errors.h"
#include "util/FloatText.h"

// The XML object serialiser. A type takes part by naming itself and listing its fields:
//
//   struct Profile {
//       static constexpr const char* XmlName = "Profile";
//       template <class Self, class Visit> static void XmlFields(Self& self, Visit& field) {
//           field("name", self.name);
//           field("age", self.age);
//       }
//       std::string name; int age = 0;
//   };
//
// Fields are numbers, booleans or text, one child element each under an element named after
// the type. A field missing from the document keeps its default.
class XmlObject {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    template <class T>
    static std::string Write(const T& object) {
        Fields fields;
        auto visit = [&](const char* name, const auto& value) { fields.emplace_back(name, Text(value)); };
        T::XmlFields(object, visit);
        return WriteDocument(T::XmlName, fields);
    }

    // Fails with engine::FormatError on text that is not XML or a field that does not parse, and
    // with engine::InvalidCastError when the document holds another type. `source` names the
    // file or resource in those errors.
    template <class T>
    static T Read(const std::string& xml, const std::string& source) {
        const Fields fields = ReadDocument(xml, T::XmlName, source);
        T object{};
        auto visit = [&](const char* name, auto& value) {
            for (const auto& [k, v] : fields)
                if (k == name) {
                    Parse(v, value, source, name);
                    return;
                }
        };
        T::XmlFields(object, visit);
        return object;
    }

private:
    static std::string WriteDocument(const std::string& typeName, const Fields& fields);
    static Fields ReadDocument(const std::string& xml, const std::string& typeName, const std::string& source);

    template <class V>
    static std::string Text(const V& v) {
        if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
        else if constexpr (std::is_floating_point_v<V>) return FloatText::RoundTrip(v);
        else if constexpr (std::is_arithmetic_v<V>) return std::to_string(v);
        else return std::string(v);
    }

    template <class V>
    static void Parse(const std::string& text, V& out, const std::string& source, const char* field) {
        auto bad = [&] {
            return engine::FormatError("The XML field '" + std::string(field) + "' of " + source + " holds '" + text +
                                       "', which does not fit its type");
        };
        if constexpr (std::is_same_v<V, bool>) {
            if (text == "true") out = true;
            else if (text == "false") out = false;
            else throw bad();
        } else if constexpr (std::is_arithmetic_v<V>) {
            V v{};
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
            if (ec != std::errc() || end != text.data() + text.size() || text.empty()) throw bad();
            out = v;
        } else {
            out = text;
        }
    }
};
