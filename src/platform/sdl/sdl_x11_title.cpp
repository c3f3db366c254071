// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_x11_title.h"

#if BUMBA_HAVE_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace bumba::sdl {

// Writes the title straight to the window's X properties over SDL's own display connection,
// replacing what SDL_SetWindowTitle left there. It returns early on another video driver, and
// info.version must be filled in before SDL is asked. The final flush sends the requests without
// waiting for later X traffic.
void SetX11Title(SDL_Window* window, const std::string& title_utf8) {
#if BUMBA_HAVE_X11 && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  char* list[] = {const_cast<char*>(title_utf8.c_str())};
  XTextProperty property{};
  // Only negative results are failures; a positive one counts characters that could not be
  // converted, and the property is still usable.
  if (Xutf8TextListToTextProperty(info.info.x11.display, list, 1, XStdICCTextStyle, &property) < Success) {
    return;
  }
  Display* display = info.info.x11.display;
  XSetWMName(display, info.info.x11.window, &property);
  XFree(property.value);
  const Atom net_wm_name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8_string = XInternAtom(display, "UTF8_STRING", False);
  XChangeProperty(display, info.info.x11.window, net_wm_name, utf8_string, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title_utf8.data()),
                  static_cast<int>(title_utf8.size()));
  XFlush(display);
#else
  (void)window;
  (void)title_utf8;
#endif
}

}  // namespace bumba::sdl
