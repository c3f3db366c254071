// SPDX-License-Identifier: MIT
// The draw and play sub-commands: shape strings and tone strings on their own.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "image/png_writer.h"
#include "services/display.h"
#include "services/errors.h"
#include "services/escape.h"
#include "services/numbers.h"
#include "services/real_text.h"
#include "services/tones.h"
#include "shell/texts.h"
#include "tools/headless/tool.h"

namespace bumba::tool {
namespace {

// Runs shape strings on a screen in memory, or tone strings through the tone interpreter, and
// prints what comes out. Each command first reads its options, then feeds the remaining strings in
// order to one Display or one ToneState, so what one string sets holds for the next. An illegal
// function call stops the run but keeps what came before it: the picture so far, or the entries
// already printed.
struct Point {
  float x = 0;
  float y = 0;
};

// Splits at the first comma: "10,20" gives x 10 and y 20. Without a comma, or if ParseReal refuses
// either side, the result is empty.
std::optional<Point> ParsePoint(std::string_view text) {
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = ParseReal(text.substr(0, comma));
  const auto y = ParseReal(text.substr(comma + 1));
  if (!x || !y) return std::nullopt;
  return Point{*x, *y};
}

/// True for a point the services can address: each coordinate rounds into 16 bits.
bool OnTheGrid(const Point& point) {
  try {
    (void)ToCoordinate(point.x);
    (void)ToCoordinate(point.y);
    return true;
  } catch (const IllegalFunctionCall&) {
    return false;
  }
}

struct DrawOptions {
  std::optional<Point> at;
  std::string out;
  std::vector<std::string_view> shapes;
};

/// Sets what one of draw's options gives; why not, when it is none of them or its value is not
/// right. --lang is taken, as by run, and unused: the drawing has no texts.
Refusal ApplyDrawOption(const cli::Option& option, DrawOptions& options) {
  std::optional<Language> unused;
  if (option.name == "--lang") return ReadLanguage(option, unused);
  if (option.name == "--out") {
    options.out = std::string(option.value);
    if (options.out.empty()) return std::string("--out needs a file name");
    return std::nullopt;
  }
  if (option.name != "--at") return "unknown option " + Escaped(option.name);
  options.at = ParsePoint(option.value);
  if (!options.at) return "--at: " + Escaped(option.value) + " is not X,Y";
  if (!OnTheGrid(*options.at)) {
    return "--at: " + Escaped(option.value) + " is off the grid of coordinates (each from -32768 to 32767)";
  }
  return std::nullopt;
}

/// The strings of draw or play, in order, each option among them taken by `apply`; why not, when
/// an option is not right or there is no string (`needs` says what there must be).
Refusal ReadStrings(Arguments arguments, const std::function<Refusal(const cli::Option&)>& apply,
                    std::string_view needs, std::vector<std::string_view>& strings) {
  const cli::ArgumentReader reader{{}, nullptr, apply, [&strings](std::string_view string) {
                                     strings.push_back(string);
                                     return Refusal();
                                   }};
  if (Refusal refusal = cli::ReadArguments(arguments, reader)) return refusal;
  if (strings.empty()) return std::string(needs);
  return std::nullopt;
}

bool SaveScreen(const Display& display, const std::string& path) {
  // Without --out there is nothing to save, which counts as success.
  if (path.empty()) return true;
  std::string why;
  if (files::WriteWholeFile(files::PathFromUtf8(path), EncodeScreenPng(display), why)) return true;
  std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s (%s)\n", EscapedPath(path).c_str(),
               why.c_str());
  return false;
}

}  // namespace

int RunDraw(Arguments arguments) {
  DrawOptions draw;
  if (const Refusal refusal = ReadStrings(
          arguments, [&draw](const cli::Option& option) { return ApplyDrawOption(option, draw); },
          "draw needs a shape string", draw.shapes)) {
    return UsageError(*refusal);
  }
  Display display;
  display.EnterGraphicsScreen();
  display.ClearScreen();
  try {
    if (draw.at) display.PlotBackground(draw.at->x, draw.at->y);
    for (const std::string_view shape : draw.shapes) display.DrawShape(shape);
  } catch (const IllegalFunctionCall& error) {
    // What was drawn before the fault stays drawn, and the picture shows it.
    SaveScreen(display, draw.out);
    ReportIllegalFunctionCall(error);
    return kExitIllegalFunctionCall;
  }
  if (!SaveScreen(display, draw.out)) return kExitUsage;
  const Pen pen = display.pen();
  std::printf("pen %d %d colour %d\n", pen.x, pen.y, display.drawing_colour());
  return kExitOk;
}

int RunPlay(Arguments arguments) {
  // --lang is taken, as by run, and unused: tones have no language.
  std::optional<Language> unused;
  std::vector<std::string_view> tone_strings;
  if (const Refusal refusal = ReadStrings(
          arguments,
          [&unused](const cli::Option& option) {
            if (option.name != "--lang") return Refusal("unknown option " + Escaped(option.name));
            return ReadLanguage(option, unused);
          },
          "play needs a tone string", tone_strings)) {
    return UsageError(*refusal);
  }
  ToneState state;
  try {
    for (const std::string_view tones : tone_strings) {
      InterpretTones(tones, state,
                     [](ToneEntry entry) { std::printf("%u %u\n", entry.frequency_hz, entry.ticks); });
    }
  } catch (const IllegalFunctionCall& error) {
    std::fflush(stdout);
    ReportIllegalFunctionCall(error);
    return kExitIllegalFunctionCall;
  }
  return kExitOk;
}

}  // namespace bumba::tool
