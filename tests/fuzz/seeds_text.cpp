// Seeds of the text readers: XML documents in the dialect the game's files use
// (declaration, comments, nesting, attributes, empty elements).

#include <string>

#include "seeds.h"

namespace seeds {

void WriteText() {
    const std::string declaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n";
    SaveText("xml", "table",
             declaration +
                 "<!-- products -->\r\n<itemlist>\r\n"
                 "\t<item name=\"burger\" price=\"2.50\" stock=\"12\"/>\r\n"
                 "\t<item name=\"fries\" price=\"1.00\">\r\n"
                 "\t\t<size value=\"large\"/>\r\n\t</item>\r\n</itemlist>");
    SaveText("xml", "style",
             declaration +
                 "<styleguide>\r\n\t<scene name=\"Shop1\">\r\n"
                 "\t\t<texture name=\"wall\" filter=\"4\" anisot=\"8\"/>\r\n"
                 "\t</scene>\r\n</styleguide>");
    SaveText("xml", "no-declaration", "<a b=\"1\"><c/><c d=\"2\"></c></a>");
}

}  // namespace seeds
