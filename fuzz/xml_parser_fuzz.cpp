// The XML pull parser and the configuration reader over arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "config/config.h"
#include "config/xml_parser.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const nurax::fuzz::FuzzInputFile input;
  if (!input.Write(data, size)) return 0;

  Lark::XMLParser parser;
  if (!parser.OpenFile(input.path())) return 0;
  Lark::XMLElement element;
  // The parser goes on after an error; every call consumes at least one
  // character, so the input bounds the calls.
  for (std::size_t calls = 0; calls <= size + 1; ++calls) {
    parser.mHasFailed = false;
    if (!parser.NextElement(&element) && !parser.mHasFailed) break;
    const Lark::XMLElement copy = element;
    for (const auto* entry : copy.mAttributeOrder) {
      if (copy.mAttributes.find(entry->first) == copy.mAttributes.end()) __builtin_trap();
    }
  }

  nurax::lark::Config config;
  if (config.load(input.path())) config.to_xml();
  return 0;
}
