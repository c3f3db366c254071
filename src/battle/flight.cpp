// Placeholder so the game links while this screen is being written.
#include "shell/screens.h"

namespace bumba {
ScreenId RunFlight(Services&, GameState&) { return ScreenId::kEnded; }
}  // namespace bumba
