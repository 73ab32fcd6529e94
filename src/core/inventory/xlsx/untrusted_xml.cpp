#include "core/inventory/xlsx/untrusted_xml.h"

#include "core/util/error.h"

namespace quellix {

namespace {

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Walks the prolog (declaration, processing instructions, comments) up to the root element.
bool prologDeclaresDocumentType(std::string_view text) {
  size_t at = 0;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") at = 3;
  for (;;) {
    while (at < text.size() && isXmlSpace(text[at])) ++at;
    const std::string_view rest = text.substr(at);
    if (rest.substr(0, 2) == "<?") {
      const size_t end = rest.find("?>");
      if (end == std::string_view::npos) return false;
      at += end + 2;
    } else if (rest.substr(0, 4) == "<!--") {
      const size_t end = rest.find("-->", 4);
      if (end == std::string_view::npos) return false;
      at += end + 3;
    } else {
      return rest.substr(0, 2) == "<!";
    }
  }
}

}  // namespace

void parseUntrustedXml(pugi::xml_document& document, std::string& text, std::string_view partName) {
  const std::string part(partName);
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
    throw Error("The workbook part " + part + " is not UTF-8 text, which this program reads.");
  }
  if (prologDeclaresDocumentType(text)) {
    throw Error("The workbook part " + part +
                " contains a document type declaration, which workbooks never have; the file was refused.");
  }
  // No parse_doctype and no parse_pi or parse_comments: only elements, attributes and text.
  constexpr unsigned kOptions = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_eol |
                                pugi::parse_wconv_attribute | pugi::parse_ws_pcdata_single;
  const pugi::xml_parse_result result =
      document.load_buffer_inplace(text.data(), text.size(), kOptions, pugi::encoding_utf8);
  if (!result) {
    throw Error("The workbook part " + part + " is not well-formed XML (" + result.description() + " at byte " +
                std::to_string(result.offset) + ").");
  }
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() == pugi::node_doctype) {
      throw Error("The workbook part " + part +
                  " contains a document type declaration, which workbooks never have; the file was refused.");
    }
  }
}

std::string_view xmlLocalName(const pugi::xml_node& node) {
  const std::string_view name = node.name();
  const size_t colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node xmlChild(const pugi::xml_node& node, std::string_view localName) {
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element && xmlLocalName(child) == localName) return child;
  }
  return {};
}

}  // namespace quellix
