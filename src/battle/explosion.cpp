// Placeholder so the game links while this screen is being written.
#include "shell/screens.h"

namespace bumba {
ScreenId RunExplosion(Services&, GameState&) { return ScreenId::kEnded; }
ScreenId RunOutOfShells(Services&, GameState&) { return ScreenId::kEnded; }
}  // namespace bumba
