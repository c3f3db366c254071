// Placeholder bodies so the tree links while the display services are being written.
#include "services/display.h"
#include "services/errors.h"

namespace bumba {
void Display::EnterGraphicsScreen() {}
void Display::EnterTextScreen() {}
void Display::ClearScreen() {}
void Display::SetTextCursor(float, float) {}
void Display::SetTextColour(float) {}
void Display::SetTextColour(float, float) {}
void Display::PrintText(std::string_view, bool) {}
void Display::PrintNumber(float) {}
void Display::DrawBox(float, float, float, float, float) {}
void Display::FillBox(float, float, float, float, float) {}
void Display::DrawLine(float, float, float, float, float) {}
void Display::PlotPoint(float, float, float) {}
void Display::PlotBackground(float, float) {}
void Display::DrawCircle(float, float, float, float) {}
void Display::DrawArc(float, float, float, float, float, float) {}
void Display::FloodFill(float, float, float) {}
void Display::FloodFill(float, float, float, float) {}
void Display::DrawShape(std::string_view) {}
void Display::RequireGraphics() const {}
void Display::PrintCharacter(std::uint8_t) {}
void Display::BreakLine() {}
void Display::ScrollUp() {}
void Display::PrintPiece(std::string_view) {}
}  // namespace bumba
