#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace quellix {

// Parses a workbook part that came from outside into `document`, in place in `text` (which
// must outlive the document). Only UTF-8 is accepted, and a document type declaration is
// refused before parsing: workbooks never carry one, and it is how entity bombs and external
// entities get in. Entities other than the five XML ones and character references are never
// expanded. Failures are quellix::Error naming the part.
void parseUntrustedXml(pugi::xml_document& document, std::string& text, std::string_view partName);

// The element's name without its namespace prefix ("x:row" -> "row").
std::string_view xmlLocalName(const pugi::xml_node& node);

// The first child element with that local name; an empty node when there is none.
pugi::xml_node xmlChild(const pugi::xml_node& node, std::string_view localName);

}  // namespace quellix
