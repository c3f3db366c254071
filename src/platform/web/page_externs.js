// SPDX-License-Identifier: MIT
// What the game's script shares with index.html, named here so that the optimizer that writes
// bumbarabanovka.js keeps these names: window.bumbaPage, which index.html defines, with what the
// game's imports (library.js) call on it and what recordings.js reads and adds; and the recording
// it holds. The page, what it fetches later (later.js) and its tests read them by these names.
/** @externs */
var bumbaPage;
bumbaPage.canvas;
bumbaPage.sleep;
bumbaPage.nextEvent;
bumbaPage.toneClockMs;
bumbaPage.tone;
bumbaPage.present;
bumbaPage.screenshot;
bumbaPage.localHundredths;
bumbaPage.language;
bumbaPage.keyRepeat;
bumbaPage.freeze;
bumbaPage.hold;
bumbaPage.frozenMs;
bumbaPage.choices;
bumbaPage.choose;
bumbaPage.keepSettings;
bumbaPage.ended;
bumbaPage.failed;
bumbaPage.explosions;
bumbaPage.wakeGame;
bumbaPage.onPress;
bumbaPage.download;
bumbaPage.record;
bumbaPage.recording;
bumbaPage.recordingText;
bumbaPage.recordingStarted;
bumbaPage.lastLink;
bumbaPage.lastSaved;
bumbaPage.replay;
bumbaPage.replayRefused;
bumbaPage.replayMark;
bumbaPage.maxScriptBytes;
bumbaPage.replayPlaying;
bumbaPage.word;
bumbaPage.say;
bumbaPage.stamp;
bumbaPage.openDialog;
bumbaPage.describe;
bumbaPage.speak;
// bumbaPage.replay
bumbaPage.waiting;
bumbaPage.bytes;
bumbaPage.refusal;
bumbaPage.playing;
bumbaPage.length;
bumbaPage.events;
bumbaPage.viewer;
bumbaPage.viewerStatus;
bumbaPage.viewerShots;
// bumbaPage.viewer
bumbaPage.positionMs;
bumbaPage.lengthMs;
bumbaPage.speed;
bumbaPage.paused;
bumbaPage.shots;
bumbaPage.landings;
bumbaPage.onLanded;
