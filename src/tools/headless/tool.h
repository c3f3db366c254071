// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/options.h"
#include "files/files.h"
#include "services/errors.h"
#include "shell/texts.h"

namespace bumba::tool {

/// The tool's exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitIllegalFunctionCall = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDidNotSettle = 3;

using cli::Arguments;
using cli::Refusal;

/// `draw [--at X,Y] [--out FILE.png] STRING...`: shape strings onto a cleared graphics screen.
int RunDraw(Arguments arguments);
/// `play STRING...`: the tone entries that tone strings queue.
int RunPlay(Arguments arguments);
/// `run [--clock HH:MM:SS.CC] [--shots DIR] [--tones FILE] [--state FILE] SCRIPT`: the game by script.
int RunRun(Arguments arguments);

/// `link [--base URL] SCRIPT`: the link to the page that plays a recording.
int RunLink(Arguments arguments);

/// The text an argument gives (a script, a link): the text itself, `@PATH` for a file (a regular
/// file of at most `max_bytes`, never waited on), `-` for standard input (at most as much).
files::ReadResult ArgumentText(std::string_view argument, std::size_t max_bytes);

/// Where an argument's text came from, as "cannot read the script ..." names it: the file
/// (escaped), "from standard input", or "from the command line".
std::string ArgumentSource(std::string_view argument);

/// Reads --lang's value (en or ru, in any case) into `language`; why not, when it is neither.
Refusal ReadLanguage(const cli::Option& option, std::optional<Language>& language);

/// Prints what was refused (a reason; without one, that no command was given) and a pointer to
/// --help on stderr; returns kExitUsage.
int UsageError(std::string_view reason = {});

/// Prints "Illegal function call" on stderr, and where it happened when that is known.
void ReportIllegalFunctionCall(const IllegalFunctionCall& error);

}  // namespace bumba::tool
