// SPDX-License-Identifier: MIT
// Recordings in the page. Every game is recorded as the run script the window's --record writes,
// which the recording's dialog (share.js) shares as a link to this page: the fragment "#replay="
// and the script packed as deflate-raw, in base64url (a browser never sends the fragment to the
// server), or saves as a .script file. A page opened with such a link, or given a .script file
// (dropped on it or picked with Open: it becomes the page's link), plays that recording first, in
// real time, and then the keys play on. The game takes it through BumbaReplay* (library.js).
(function (page) {
  "use strict";
  var MAX_BYTES = 16 << 20;  // the longest script the game reads
  var MARK = page.replayMark = "#replay=";
  page.maxScriptBytes = MAX_BYTES;
  var replay = page.replay = { waiting: true, bytes: null, refusal: null, playing: false, ended: false, length: "" };
  // The run script of this game so far: its lines joined in pieces of a few thousand, so that a
  // long game holds its text rather than millions of small strings. It is kept up to the longest
  // script the game reads, which a longer one could not be played again as; past that the page
  // keeps no more of it, and says so.
  var PIECE_LINES = 4096;
  var lines = [], kept = 0;
  page.recording = [];
  page.lastLink = page.lastSaved = null;
  page.record = function (text) {
    if (kept + text.length > MAX_BYTES) {
      if (kept <= MAX_BYTES) page.say(page.word("recordingFull"));
      kept = MAX_BYTES + 1;
      return;
    }
    kept += text.length;
    lines.push(text);
    if (lines.length >= PIECE_LINES) { page.recording.push(lines.join("")); lines = []; }
  };
  page.recordingText = function () { return page.recording.join("") + lines.join(""); };
  page.recordingStarted = function () { page.recording.length = 0; lines = []; kept = 0; };

  function element(id) { return document.getElementById(id); }
  function showLine(text, kind) {
    var line = element("replay-line");
    line.textContent = text;
    line.className = kind;
    line.hidden = false;
  }
  page.replayRefused = function (reason) {
    showLine(page.word("refused") + (replay.refusal = String(reason)), "refused");
  };
  page.replayPlaying = function (playing) {
    replay.ended = !(replay.playing = playing);
    var length = replay.length ? " (" + replay.length + ")" : "";
    showLine(playing ? page.word("playing") + length + page.word("escTwice") : page.word("replayOver"), "");
  };
  function damaged(what) { return new Error("the recording in the link " + what); }

  // --- the link's recording unpacked: base64url and deflate-raw -----------------------------------
  function fromBase64Url(text) {
    var bad = text.search(/[^\w-]/);
    if (bad >= 0) throw damaged("is not base64url (character " + (bad + 1) + " is '" + text.charAt(bad) + "')");
    if (text.length % 4 === 1) throw damaged("is cut short");
    var binary = atob(text.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((text.length + 3) % 4));
    return Uint8Array.from(binary, function (c) { return c.charCodeAt(0); });
  }
  function through(bytes, transform) { return new Blob([bytes]).stream().pipeThrough(transform); }
  // Unpacks no more than the longest script: a small link must not fill the memory.
  function unpack(bytes) {
    var reader = through(bytes, new DecompressionStream("deflate-raw")).getReader(), parts = [], total = 0;
    function next() {
      return reader.read().then(function (step) {
        if (step.done) return new Blob(parts).arrayBuffer();
        if ((total += step.value.length) > MAX_BYTES) {
          reader.cancel().catch(function () {});
          throw damaged("unpacks to more than 16 MiB");
        }
        parts.push(step.value);
        return next();
      }, function () { throw damaged("is not deflate data, or not all of it"); });
    }
    return next();
  }

  // --- the recording to play, read before the game starts -----------------------------------------
  function readReplay(payload) {
    return new Promise(function (done) {
      if (payload === "") throw new Error("the link holds no recording (nothing after #replay=)");
      done(unpack(fromBase64Url(payload)));
    });
  }
  function start(bytes) {
    replay.bytes = bytes && new Uint8Array(bytes);
    replay.waiting = false;
    page.wakeGame();
  }
  if (location.hash.indexOf(MARK) === 0) {
    readReplay(location.hash.slice(MARK.length)).then(start, function (error) {
      page.replayRefused(error.message);
      start(null);
    });
  } else {
    start(null);
  }
  // Another recording's link typed into the address bar changes only the fragment: a fresh game.
  window.addEventListener("hashchange", function () { if (location.hash.indexOf(MARK) === 0) location.reload(); });
})(bumbaPage);
