// Placeholder so the game links while this screen is being written.
#include "shell/screens.h"

namespace bumba {
ScreenId RunBattlefield(Services&, GameState&) { return ScreenId::kEnded; }
ScreenId RunBattleFrame(Services&, GameState&) { return ScreenId::kEnded; }
}  // namespace bumba
