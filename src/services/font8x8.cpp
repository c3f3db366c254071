// Placeholder until the generated font table is committed.
#include "services/font.h"

namespace bumba {
const std::array<Glyph, 256>& Font8x8() {
  static const std::array<Glyph, 256> kFont{};
  return kFont;
}
}  // namespace bumba
