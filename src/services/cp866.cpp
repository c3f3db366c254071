// SPDX-License-Identifier: MIT
#include "services/cp866.h"

namespace bumba {

// Maps each byte through the code page table and writes the character as one, two or three UTF-8
// bytes, depending on its size.
std::string Cp866ToUtf8(std::string_view cp866) {
  std::string utf8;
  utf8.reserve(cp866.size() * 2);
  for (const char byte : cp866) {
    char32_t c = kCp866ToUnicode[static_cast<unsigned char>(byte)];
    if (c == 0) c = U' ';
    if (c < 0x80) {
      utf8.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // Code 0x80 maps to 0x0410: 0xC0 | 0x10 gives 0xD0, then 0x80 | 0x10 gives 0x90.
      utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
      utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return utf8;
}

}  // namespace bumba
