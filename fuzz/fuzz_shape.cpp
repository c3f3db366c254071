// SPDX-License-Identifier: MIT
// Any byte string as a shape string: it is drawn, or it stops with IllegalFunctionCall. A crash, a
// hang, a leak or undefined behaviour is a fault of the interpreter.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "services/display.h"
#include "services/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto display = std::make_unique<bumba::Display>();
  display->EnterGraphicsScreen();
  display->ClearScreen();
  display->PlotBackground(20, 149);  // where the game anchors the tank
  const std::string_view shape(reinterpret_cast<const char*>(data), size);
  try {
    display->DrawShape(shape);
  } catch (const bumba::IllegalFunctionCall&) {
    // A malformed string is the program's one error; whatever was drawn before it stays.
  }
  return 0;
}
