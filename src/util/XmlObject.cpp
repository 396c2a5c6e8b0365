#include "util/XmlObject.h"

#include <tinyxml2.h>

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
    tinyxml2::XMLPrinter printer;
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
