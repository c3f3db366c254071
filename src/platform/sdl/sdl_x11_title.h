// SPDX-License-Identifier: MIT
#pragma once

#include <SDL.h>

#include <string>

namespace bumba::sdl {

/// Sets the X window's names to `title_utf8`: _NET_WM_NAME as UTF-8, and the legacy WM_NAME in
/// the encoding that property allows (ISO 8859-1 where the text fits, else compound text). The
/// host library stores the locale's bytes in WM_NAME under the ISO 8859-1 label, which window
/// lists and older tools show as garbage, and in the C locale it stops updating _NET_WM_NAME
/// once the title holds a character the locale lacks. Does nothing off X11.
void SetX11Title(SDL_Window* window, const std::string& title_utf8);

}  // namespace bumba::sdl
