// SPDX-License-Identifier: MIT
// bumbarabanovka-headless: the game's drawing, tone and game services without a window, for tests
// and tools. Sub-commands: draw, play, run, link.
#include <cstdio>
#include <string>
#include <vector>

#include "services/escape.h"
#include "tools/headless/tool.h"
#ifdef _WIN32
#include "os/windows/command_line.h"
#include "os/windows/console.h"
#endif

namespace bumba::tool {
namespace {

// The synopsis alone, printed by main just before kHelp. A usage error prints only its reason and
// a pointer to --help, not this text. The adjacent literals join into one string, so each piece
// has to carry its own line end, and the continuation lines their own indent.
constexpr const char* kUsage =
    "usage: bumbarabanovka-headless draw [--at X,Y] [--out FILE.png] [--lang en|ru] [--] STRING...\n"
    "       bumbarabanovka-headless play [--lang en|ru] [--] STRING...\n"
    "       bumbarabanovka-headless run [--lang en|ru] [--clock HH:MM:SS.CC] [--shots DIR] [--tones FILE]\n"
    "                                   [--state FILE] [--max-polls N] [--describe]\n"
    "                                   [--gif FILE.gif [--gif-scale N]\n"
    "                                   [--gif-aspect] [--gif-min-delay CS]] [--video FILE.webm\n"
    "                                   [--video-scale N] [--video-aspect]] (SCRIPT | --link LINK)\n"
    "       bumbarabanovka-headless link [--base URL] SCRIPT\n"
    "       bumbarabanovka-headless -h | --help | --version\n";

// The long part of the help, opening with a blank line because it follows kUsage directly. Its
// limits, defaults and exit statuses are plain text, not built from constants such as
// kMaxScriptBytes, so a change to one has to be made here as well. The text is the same in every
// build: without BUMBA_WITH_LINK it still lists link, and RunLink then refuses.
constexpr const char* kHelp =
    "\n"
    "The game's drawing, tone and game services without a window, in the game's own time.\n"
    "\n"
    "  draw  draws shape strings one after another, with one pen and one colour, on a cleared\n"
    "        graphics screen and prints \"pen X Y colour C\". --at X,Y plots a background point\n"
    "        first; --out FILE.png saves the screen.\n"
    "  play  prints the tone entries (\"HZ TICKS\", 0 Hz for a silence) that tone strings queue,\n"
    "        all with one tone state.\n"
    "  run   plays the whole game by a SCRIPT (the script itself, @FILE, or - for standard input)\n"
    "        and prints its state report (JSON) at the end, or writes it to --state FILE.\n"
    "        --lang en shows every text of the game in English (ru, Russian, is the default;\n"
    "        a script that starts with lang:en or lang:ru says it itself). draw and play take\n"
    "        --lang too, and ignore it.\n"
    "        --clock sets the time of day at the start (12:00:00.00); --shots DIR is where\n"
    "        shot:NAME pictures go (the current folder); --tones FILE lists every tone played as\n"
    "        \"START_TICK HZ TICKS\". The run ends when the game has settled after the last\n"
    "        token, or when the game ends by itself.\n"
    "        --gif FILE.gif writes every picture the game showed as an animated GIF, each for\n"
    "        as long as game time kept it on screen (in hundredths of a second, rounded so that\n"
    "        they add up to the game's time; the last picture always ends it); --gif-scale N\n"
    "        enlarges it N times (1-8); --gif-aspect stretches its rows to 4:3 as the window\n"
    "        shows them; --gif-min-delay CS gives a picture shown for less than CS hundredths\n"
    "        (1-100, default 1) to the one after it (2 for browsers, which slow 1 down).\n"
    "        --video FILE.webm writes the run as a WebM video: every picture the game showed\n"
    "        from the millisecond it showed it (VP9, lossless), and every tone from its own\n"
    "        time, played by the window's square wave (Opus); --video-scale N enlarges it N\n"
    "        times (2, 4, 6 or 8, default 2: each game pixel a whole block of the video's\n"
    "        colour, stored once for 2 x 2 pixels); --video-aspect stretches its rows to 4:3.\n"
    "        A run that ends in an error writes no video.\n"
    "        A script the window recorded (bumbarabanovka --record FILE) replays as @FILE; the\n"
    "        \"# at S.mmm s\" comment that ends each key's line there paces only a window's replay.\n"
    "        --link LINK, in the place of the SCRIPT, runs the script a link holds (--link @FILE\n"
    "        reads the link from a file, --link - from standard input; at most 24 MiB).\n"
    "        A run polls at most 20000000 times (about half a minute of the busiest polling),\n"
    "        then stops (exit status 3); --max-polls N lets it poll N times. Polls that a script\n"
    "        asks of a game that only waits for a key pass at once, as the rest of a wait does.\n"
    "        --describe prints, in the game's language, what the game shows each time that\n"
    "        changes (the screen, its selected item, the aim and the shells left, where a shell\n"
    "        burst against the house), as the web page says it to a screen reader; the state\n"
    "        report then goes only to --state FILE.\n"
    "  link  prints the link that holds a SCRIPT (as for run), for the web page to play it: URL\n"
    "        (--base, the page's address; none: the fragment alone, to put after it), then\n"
    "        #replay= and the script compressed as raw deflate, in base64url. The page reads it\n"
    "        from the fragment, which no browser sends to the server. A link longer than\n"
    "        browsers take in an address (Chromium's limit, 2 MB) is printed with a warning.\n"
    "\n"
    "An option takes its value as the next argument or after '=': --out=FILE.png; a next\n"
    "argument that starts with -- is no value (--state=--x is one). The options of every\n"
    "command come before or after its strings or its script, in any order; -- ends them (what\n"
    "follows is strings, or the script). A refusal says what it refused in one line, then\n"
    "points here.\n"
    "\n"
    "Script tokens, separated by blanks; '#' starts a comment to the end of the line; any case:\n"
    "  up down left right enter esc f1  a key, typed once the game has settled (waits for a key)\n"
    "  f10                              F10: opens the port's menu over the game (and closes it)\n"
    "  char:N                           the key of character code N (1-255; char:13 is Enter)\n"
    "  scan:N                           the extended key of scan code N (0-255; scan:72 is up)\n"
    "  +KEY                             any key above, typed at once without waiting to settle\n"
    "  polls:N                          let the game poll N more times (N up to 1000000; a game\n"
    "                                   that only waits for a key lets the rest pass at once)\n"
    "  wait:MS                          let MS milliseconds of game time pass (up to 4294967295;\n"
    "                                   past its first second, a game that only waits for a key\n"
    "                                   lets the rest pass at once)\n"
    "  clock:HH:MM:SS.CC                set the time of day\n"
    "  lang:en, lang:ru                 the language of the game's texts (first token only)\n"
    "  settings:T,S,F,SOUND             the game starts with these settings: tank 1-3, shell 1-4,\n"
    "                                   fence 1-3, sound 1 on or 2 off (first, or after lang:)\n"
    "  shot:NAME                        once settled, save the screen as NAME.png in the shots\n"
    "                                   folder (NAME of A-Z a-z 0-9 _ . -, not starting with '.')\n"
    "\n"
    "Example: the settings screen as a picture and the state report of the game after it:\n"
    "  bumbarabanovka-headless run --shots=. --state=end.json 'down enter shot:settings esc'\n"
    "\n"
    "Files: --out, --state, --tones, --gif, --video and every shot are written to a temporary\n"
    "file beside their place (beside a link's target: links are followed, and a file keeps its\n"
    "mode) and renamed onto it when complete, so a failure never leaves one half-written; a\n"
    "FIFO, a device or - (standard output, as /dev/stdout) is written to directly. A draw that\n"
    "stops at a bad string still saves the picture of what was drawn before it; a run that\n"
    "stops with \"Illegal function call\" still writes its report and the tones played until\n"
    "then. A script (@FILE) is read only from a regular file of at most 16 MiB. Ctrl+C (SIGINT)\n"
    "or SIGTERM stops a run at the game's next poll: its temporaries are removed and nothing is\n"
    "written.\n"
    "\n"
    "Exit status: 0 done; 1 \"Illegal function call\" (stderr names a bad shape or tone string and\n"
    "the character of the bad command); 2 a usage error, or a file that cannot be read or written;\n"
    "3 the game did not settle, or the run reached its cap of polls; 130 stopped by SIGINT, 143\n"
    "by SIGTERM.\n";

// Compares the whole argument, so --help=x or -help is no request for help. main asks this of the
// command and of the argument right after it.
bool IsHelp(std::string_view argument) { return argument == "-h" || argument == "--help"; }

}  // namespace

// Prints the refusal and returns the status, so a command can refuse with `return
// UsageError(...)`. An empty reason means that no command was given. The reason is printed
// unchanged: a caller that echoes the user's own text escapes it first.
int UsageError(std::string_view reason) {
  // What was refused, in one line, and where to read more, as command-line tools say it.
  if (reason.empty()) reason = "no command: draw, play, run or link";
  // A string_view need not end in a null character, so the length goes along as the precision,
  // which printf takes as an int. For "link needs a script" that is 19 characters.
  std::fprintf(stderr, "bumbarabanovka-headless: %.*s\nTry 'bumbarabanovka-headless --help'.\n",
               static_cast<int>(reason.size()), reason.data());
  // Returned rather than passed to exit(), so that the caller's locals are still destroyed. RunRun
  // may already hold open output files when a movie refuses to start.
  return kExitUsage;
}

// Only prints: unlike UsageError it returns no status and does not point to --help, so the exit
// status is the caller's to choose.
void ReportIllegalFunctionCall(const IllegalFunctionCall& error) {
  // Without a place to name, the second format would leave a stray space at the end of the line.
  if (error.where().empty()) {
    std::fprintf(stderr, "bumbarabanovka-headless: %s\n", error.what());
  } else {
    std::fprintf(stderr, "bumbarabanovka-headless: %s %s\n", error.what(), error.where().c_str());
  }
}

}  // namespace bumba::tool

// Turns the command line into string views, takes the first as the command and hands the others to
// it. What the command returns becomes the exit status of the process. Options are not looked at
// here, apart from help and version: each command reads its own. The Windows branch does not use
// argc and argv, hence the attributes.
int main([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
  using namespace bumba::tool;
#ifdef _WIN32
  // Pictures and reports byte for byte, as on Linux; on a console, their Cyrillic as it is.
  bumba::windows::UseBinaryStandardStreams();
  // Named so that it lives until main returns; an unnamed temporary would be gone at the end of
  // this statement, before a command prints anything.
  const bumba::windows::Utf8ConsoleOutput utf8_console;
  // Every path and text as UTF-8, as the file calls take them: argv has them in the ANSI code page.
  const std::vector<std::string> utf8 = bumba::windows::Utf8Arguments();
  // The views point into the strings of utf8, which therefore has to stay alive and unchanged as
  // long as they are used. The first string, the program's name, is skipped; with an empty list,
  // stepping over it would go past the end, so the offset is then 0.
  const std::vector<std::string_view> arguments(utf8.begin() + (utf8.empty() ? 0 : 1), utf8.end());
#else
  // Skips the program's name: for `draw --lang en X`, argc is 5 and four views remain. They point
  // into argv, which lasts as long as the program.
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
#endif
  // Has to come before front() and subspan(1), neither of which may be called on an empty list.
  if (arguments.empty()) return UsageError();
  // The command must come first: in `--lang en draw` the command is "--lang", which ends below as
  // unknown.
  const std::string_view command = arguments.front();
  // Empty when the command stands alone. That is left for the command to judge: a lone `link` is
  // refused by RunLink with "link needs a script".
  const Arguments rest = Arguments(arguments).subspan(1);
  // No shape, tone string or script begins with a dash, so `draw --help` asks for help too.
  if (IsHelp(command) || (!rest.empty() && IsHelp(rest.front()))) {
    // The command's name has not been checked yet, so an unknown one followed by --help gets the
    // help too. In `link SCRIPT --help` the request is not the first argument after the command,
    // so it goes to RunLink as an option.
    std::printf("%s%s", kUsage, kHelp);
    return kExitOk;
  }
  // Whatever follows --version is ignored, except a help request, which was answered above.
  if (command == "--version") {
    std::printf("bumbarabanovka-headless %s\n", BUMBA_VERSION);
    return kExitOk;
  }
  if (command == "draw") return RunDraw(rest);
  if (command == "play") return RunPlay(rest);
  // Besides the kExit values this can return 128 plus the number of the signal that stopped the
  // run: 130 for SIGINT, which is 2.
  if (command == "run") return RunRun(rest);
  // Called in every build; whether links can be made is decided inside, after the arguments are
  // read, so a wrong option is reported first.
  if (command == "link") return RunLink(rest);
  // Names match exactly, case included, so `Draw` ends here. The joined string is a temporary that
  // lives until UsageError has returned, long enough for the view it takes.
  return UsageError("unknown command '" + bumba::Escaped(command) + "'");
}
