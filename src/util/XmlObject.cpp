#include "util/XmlObject.h"

#include <tinyxml2.h>

namespace {

// Field text as a reader gives it back: a reader turns a raw CR into a line feed and drops
// text that is only white space, so those go out as character references.
class FieldPrinter : public tinyxml2::XMLPrinter {
public:
    bool Visit(const tinyxml2::XMLText& text) override {
        PushText("");  // closes the start tag and keeps the end tag on the same line
        const std::string value = text.Value();
        const bool blank = value.find_first_not_of(" \t\n\r") == std::string::npos;
        std::string out;
        for (const char c : value) {
            if (c == '&') out += "&amp;";
            else if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else if (c == '\r' || (blank && (c == ' ' || c == '\t' || c == '\n')))
                out += "&#" + std::to_string(static_cast<int>(c)) + ";";
            else out += c;
        }
        Write(out.c_str());
        return true;
    }
};

}  // namespace

std::string XmlObject::WriteDocument(const std::string& typeName, const Fields& fields) {
    tinyxml2::XMLDocument doc;
    doc.InsertEndChild(doc.NewDeclaration());
    tinyxml2::XMLElement* root = doc.NewElement(typeName.c_str());
    doc.InsertEndChild(root);
    for (const auto& [name, value] : fields) {
        tinyxml2::XMLElement* e = doc.NewElement(name.c_str());
        e->SetText(value.c_str());
        root->InsertEndChild(e);
    }
    FieldPrinter printer;
    doc.Print(&printer);
    return std::string(printer.CStr(), static_cast<std::size_t>(printer.CStrSize() - 1));
}

XmlObject::Fields XmlObject::ReadDocument(const std::string& xml, const std::string& typeName,
                                          const std::string& source) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS)
        throw engine::FormatError("There is an error in the XML document " + source + ": " + doc.ErrorStr());
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (!root) throw engine::FormatError("The XML document " + source + " has no element");
    if (typeName != root->Name())
        throw engine::InvalidCastError("The XML document " + source + " holds a '" + root->Name() + "', not a '" +
                                       typeName + "'");
    Fields fields;
    for (const auto* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        fields.emplace_back(e->Name(), e->GetText() ? e->GetText() : "");
    return fields;
}
