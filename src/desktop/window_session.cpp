// SPDX-License-Identifier: MIT
#include "desktop/window_session.h"

#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

#include "desktop/desktop_places.h"
#include "services/escape.h"
#include "shell/texts.h"

namespace bumba::desktop {
namespace {

/// A path as messages show it.
std::string Shown(const std::string& path) { return EscapedPath(path); }

/// The date and time now, in UTC, for the recording's first line.
std::string UtcNow() {
  // The false asks for UTC, which the format below states in fixed text; the two must change
  // together.
  const std::tm utc = CalendarTime(std::time(nullptr), false);
  // With a four-digit year the text takes 23 characters and its terminator, so 32 leaves room.
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

}  // namespace

// Returns the message to show, or an empty string on success. The session is filled only once the
// script has been parsed: if ReadScript throws, session.replay keeps its former value.
std::string ReadReplay(const std::string& path, WindowSession& session) {
  files::ReadResult read = files::ReadRegularFile(files::PathFromUtf8(path), kMaxScriptBytes);
  // Gives a missing file its own wording inside the brackets of the message built next.
  if (read.status == files::ReadStatus::kMissing) read.error = "no such file";
  if (read.status != files::ReadStatus::kRead) return "cannot read " + Shown(path) + " (" + read.error + ")";
  try {
    session.replay = ReadScript(read.text);
  } catch (const ScriptError& error) {
    return Shown(path) + ": " + error.what();
  }
  session.replay_length = RecordingLength(*session.replay, Language::kEnglish);  // the window speaks English
  return "";
}

std::string CheckRecordingPlace(const std::string& path, bool overwrite) {
  const std::filesystem::path place = files::PathFromUtf8(path);
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone still counts as
  // existing and is refused without overwrite. With the error code it does not throw; a status
  // that cannot be read counts as not existing, and the later checks decide.
  if (!overwrite && std::filesystem::exists(std::filesystem::symlink_status(place, error))) {
    return Shown(path) + " already exists (--record-overwrite replaces it)";
  }
  // From here on the checks hold with --record-overwrite too.
  if (const std::string why = files::NotRegularReason(place); !why.empty()) {
    return "cannot record into " + Shown(path) + ": it " + why + ", not a file";
  }
  if (files::GrowingFile::HeldElsewhere(place)) {
    return "cannot record into " + Shown(path) + ": " + std::string(files::kRecordedElsewhere);
  }
  // Links are followed first, so the folder tested is the one the file would really land in. A
  // bare file name has an empty parent, which stands for the current folder.
  const std::filesystem::path folder = files::FollowLinks(place).parent_path();
  if (!std::filesystem::is_directory(folder.empty() ? "." : folder, error)) {
    return "cannot write " + Shown(path) + " (no such folder)";
  }
  return "";
}

// Empty unless both languages are known and differ: without a replay, without a language in the
// script or without --lang there is nothing to disagree about.
std::string LanguageDisagreement(const Options& options, const WindowSession& session) {
  const std::optional<Language> recorded = session.replay ? ScriptLanguage(*session.replay) : std::nullopt;
  if (!recorded || !options.language || recorded == options.language) return "";
  return Shown(options.replay_path) + " was recorded with lang:" + std::string(LanguageCode(*recorded)) +
         ", not " + std::string(LanguageCode(*options.language));
}

// The replay is read first because the language check needs its script and the message its length.
// The first problem ends the preparation. The recording's place is only examined here;
// CreateRecording opens the file.
std::string PrepareSession(const Options& options, WindowSession& session,
                           const std::function<void(const std::string&)>& told) {
  if (!options.replay_path.empty()) {
    if (std::string problem = ReadReplay(options.replay_path, session); !problem.empty()) return problem;
    told("replaying " + Shown(options.replay_path) + " (" + session.replay_length + ")");
  }
  if (std::string problem = LanguageDisagreement(options, session); !problem.empty()) return problem;
  if (options.record_path.empty()) return "";
  return CheckRecordingPlace(options.record_path, options.record_overwrite);
}

std::string CreateRecording(const Options& options, WindowSession& session) {
  if (options.record_path.empty()) return "";
  std::string error;
  // Kept for FinishRecording, which gets the session but not the options.
  session.record_path = options.record_path;
  session.record =
      files::GrowingFile::Open(files::PathFromUtf8(options.record_path), options.record_overwrite, error);
  // A null record is the sign of failure; an empty result means either that the file is open or
  // that no recording was asked for.
  if (session.record != nullptr) return "";
  return "cannot write " + Shown(options.record_path) + " (" + error + ")";
}

// The recording's language comes first, then --lang, then the settings file's.
Language GameLanguage(const Options& options, const DesktopConfig& config, const WindowSession& session) {
  const std::optional<Language> recorded = session.replay ? ScriptLanguage(*session.replay) : std::nullopt;
  return recorded.value_or(options.language.value_or(config.language));
}

std::unique_ptr<ScriptRecorder> StartRecorder(WindowSession& session, std::string_view version,
                                              Language language, const std::optional<GameSettings>& settings,
                                              ScriptRecorder::Milliseconds now_ms,
                                              std::function<void(const std::string&)> told) {
  // A null recorder stands for "not recording", and FinishRecording accepts it.
  if (session.record == nullptr) return nullptr;
  // The sink holds the session by reference, so the session must outlive the recorder. On a failed
  // write it stores the reason for FinishRecording, reports it and returns false.
  auto sink = [&session, told = std::move(told)](std::string_view text) {
    if (session.record->Append(text)) return true;
    session.record_error = session.record->error();
    told(session.record_error);
    return false;
  };
  auto recorder = std::make_unique<ScriptRecorder>(std::move(sink), std::move(now_ms));
  // The header goes through the sink at once, so a failed write can call told before this function
  // returns.
  recorder->WriteHeader(version, UtcNow(), language, settings);
  return recorder;
}

std::string FinishRecording(ScriptRecorder* recorder, const WindowSession& session) {
  if (recorder == nullptr) return "";
  // Finish comes before the test, so that a failure while finishing is counted as well.
  recorder->Finish();
  if (!recorder->failed()) return "";
  return "the recording " + Shown(session.record_path) + " is incomplete (" + session.record_error + ")";
}

}  // namespace bumba::desktop
