// Placeholder so the game links while this screen is being written.
#include "shell/screens.h"

namespace bumba {
ScreenId RunStartUp(Services&, GameState&) { return ScreenId::kEnded; }
ScreenId RunMainMenu(Services&, GameState&) { return ScreenId::kEnded; }
}  // namespace bumba
