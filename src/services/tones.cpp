// Placeholder until the tone language is written.
#include "services/tones.h"

namespace bumba {
std::uint32_t NoteFrequencyHz(int, int) { return 0; }
void InterpretTones(std::string_view, ToneState&, const std::function<void(ToneEntry)>&) {}
}  // namespace bumba
