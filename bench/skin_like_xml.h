// The XML that the parsing benchmarks read: screens of controls with
// attributes, texts, entities and comments, as the game's skin has them.
#pragma once

#include <cstdio>
#include <string>

namespace nurax::bench {

inline std::string skin_like_xml(std::size_t at_least) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<skin>\r\n";
  char buffer[1024];
  for (int screen = 0; xml.size() < at_least; ++screen) {
    std::snprintf(buffer, sizeof buffer,
                  "  <!-- screen %d -->\r\n  <screen name=\"menu_%d\" image=\"data/img/menu_%d.png\" x=\"%d\" "
                  "y=\"%d\">\r\n",
                  screen, screen, screen, screen * 3, screen * 7);
    xml += buffer;
    for (int control = 0; control < 8; ++control) {
      std::snprintf(buffer, sizeof buffer,
                    "    <button id=\"b%d_%d\" x=\"%d\" y=\"%d\" w=\"120\" h=\"40\" font=\"fonts/main.fnt\" "
                    "text=\"Play &amp; win\" sound=\"click\"/>\r\n"
                    "    <text id=\"t%d_%d\" align=\"center\">Some   label text &lt;%d&gt;</text>\r\n",
                    screen, control, control * 10, control * 20, screen, control, control);
      xml += buffer;
    }
    xml += "  </screen>\r\n";
  }
  xml += "</skin>\r\n";
  return xml;
}

}  // namespace nurax::bench
