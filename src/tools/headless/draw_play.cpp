// SPDX-License-Identifier: MIT
// The draw and play sub-commands: shape strings and tone strings on their own.
#include <cstdio>
#include <optional>
#include <string>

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

struct Point {
  float x = 0;
  float y = 0;
};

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
  Arguments shapes;
};

std::optional<DrawOptions> ReadDrawOptions(Arguments arguments, OptionError& error) {
  DrawOptions options;
  std::size_t i = 0;
  while (i < arguments.size()) {
    if (arguments[i] == "--") {
      ++i;
      break;
    }
    const auto option = NextOption(arguments, i, arguments.size(), error);
    if (!error.empty()) return std::nullopt;
    if (!option) break;
    if (option->name == "--out") {
      options.out = std::string(option->value);
      if (options.out.empty()) error = "--out needs a file name";
    } else if (option->name == "--lang") {
      if (!ParseLanguage(option->value)) error = "--lang: " + Escaped(option->value) + " is not en or ru";
    } else if (option->name != "--at") {
      error = "unknown option " + Escaped(option->name);
    } else if (!(options.at = ParsePoint(option->value))) {
      error = "--at: " + Escaped(option->value) + " is not X,Y";
    } else if (!OnTheGrid(*options.at)) {
      error =
          "--at: " + Escaped(option->value) + " is off the grid of coordinates (each from -32768 to 32767)";
    }
    if (!error.empty()) return std::nullopt;
  }
  options.shapes = arguments.subspan(i);
  if (options.shapes.empty()) error = "draw needs a shape string";
  if (options.shapes.empty()) return std::nullopt;
  return options;
}

bool SaveScreen(const Display& display, const std::string& path) {
  if (path.empty()) return true;
  std::string why;
  if (files::WriteWholeFile(files::PathFromUtf8(path), EncodeScreenPng(display), why)) return true;
  std::fprintf(stderr, "bumbarabanovka-headless: cannot write %s (%s)\n", EscapedPath(path).c_str(),
               why.c_str());
  return false;
}

}  // namespace

int RunDraw(Arguments arguments) {
  OptionError why;
  const auto options = ReadDrawOptions(arguments, why);
  if (!options) return UsageError(why);
  Display display;
  display.EnterGraphicsScreen();
  display.ClearScreen();
  try {
    if (options->at) display.PlotBackground(options->at->x, options->at->y);
    for (const std::string_view shape : options->shapes) display.DrawShape(shape);
  } catch (const IllegalFunctionCall& error) {
    // What was drawn before the fault stays drawn, and the picture shows it.
    SaveScreen(display, options->out);
    ReportIllegalFunctionCall(error);
    return kExitIllegalFunctionCall;
  }
  if (!SaveScreen(display, options->out)) return kExitUsage;
  const Pen pen = display.pen();
  std::printf("pen %d %d colour %d\n", pen.x, pen.y, display.drawing_colour());
  return kExitOk;
}

int RunPlay(Arguments arguments) {
  // --lang is accepted, as by run, and unused: tones have no language.
  std::size_t first = 0;
  OptionError why;
  while (const auto option = NextOption(arguments, first, arguments.size(), why)) {
    if (option->name != "--lang" || !ParseLanguage(option->value)) {
      return UsageError(option->name == "--lang" ? "--lang: " + Escaped(option->value) + " is not en or ru"
                                                 : "unknown option " + Escaped(option->name));
    }
  }
  if (!why.empty()) return UsageError(why);
  arguments = arguments.subspan(first);
  if (arguments.empty()) return UsageError("play needs a tone string");
  ToneState state;
  try {
    for (const std::string_view tones : arguments) {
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
