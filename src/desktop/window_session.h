// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/desktop_config.h"
#include "desktop/options.h"
#include "files/files.h"
#include "session/script.h"
#include "session/script_recorder.h"
#include "shell/game_state.h"

namespace bumba::desktop {

/// What the window's session records into and replays.
struct WindowSession {
  std::optional<Script> replay;                // read before any window opens
  std::string replay_length;                   // how long it plays, said before it does
  std::unique_ptr<files::GrowingFile> record;  // created once the window is open
  std::string record_path;
  std::string record_error;  // why the recording stopped short
};

// Each step below returns what went wrong, for the player to read after the program's name, or
// an empty text when all is well.

/// Reads the script to replay: a regular file of at most kMaxScriptBytes, never waited on.
std::string ReadReplay(const std::string& path, WindowSession& session);
/// Makes sure the recording can be made before any window opens: not over a file unasked, only
/// as a regular file (a FIFO or a device would stall the game), not one another game is
/// recording, into a folder that is there.
std::string CheckRecordingPlace(const std::string& path, bool overwrite);
/// Says so when --lang names another language than the one the replay was recorded in.
std::string LanguageDisagreement(const Options& options, const WindowSession& session);
/// Reads the script to replay and checks the place of the recording, before any window opens;
/// `told` hears what is being done (the replay and how long it plays).
std::string PrepareSession(const Options& options, WindowSession& session,
                           const std::function<void(const std::string&)>& told);
/// Creates the recording, never over a file that appeared since it was looked for (unless
/// --record-overwrite) and only as a regular file.
std::string CreateRecording(const Options& options, WindowSession& session);

/// The language of the game's texts: a replay's own, else --lang, else the settings file's.
Language GameLanguage(const Options& options, const DesktopConfig& config, const WindowSession& session);

/// The recorder of the session's recording, its first lines written (the game's language and
/// the settings it starts with, if kept): each line goes whole into the
/// file; the first failure is told through `told` (the game goes on without the recording).
/// Null when nothing is recorded.
std::unique_ptr<ScriptRecorder> StartRecorder(WindowSession& session, std::string_view version,
                                              Language language, const std::optional<GameSettings>& settings,
                                              ScriptRecorder::Milliseconds now_ms,
                                              std::function<void(const std::string&)> told);
/// Ends the recording, if any; what is wrong when it is incomplete.
std::string FinishRecording(ScriptRecorder* recorder, const WindowSession& session);

}  // namespace bumba::desktop
