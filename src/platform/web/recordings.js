// SPDX-License-Identifier: MIT
// Recordings in the page. Every game is recorded as the run script the window's --record writes.
// Share gives a link to this page that holds it: the fragment "#replay=" and the script packed as
// deflate-raw, in base64url (a browser never sends the fragment to the server); Save gives it as a
// .script file; the three are one dialog. A page opened with such a link, or given a .script file
// (dropped on it or picked with Open: it becomes the page's link), plays that recording first, in
// real time, and then the keys play on. The game takes it through BumbaReplay* (library.js).
(function (page) {
  "use strict";
  var MAX_BYTES = 16 << 20;  // the longest script the game reads
  var MARK = "#replay=";
  var replay = page.replay = { waiting: true, bytes: null, refusal: null, playing: false, ended: false, length: "" };
  // Chromium takes at most 2 MB in an address (2 * 1024 * 1024 characters); other browsers take
  // less or cut the link: a longer one is no link to share.
  var MAX_LINK_CHARS = 2 << 20;
  page.recording = [];  // the run script of this game so far, in the pieces the game wrote
  page.lastLink = page.lastSaved = null;
  page.record = function (text) { page.recording.push(text); };
  page.recordingText = function () { return page.recording.join(""); };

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

  // --- base64url and deflate-raw ------------------------------------------------------------------
  function base64Url(bytes) {
    var binary = "";
    for (var i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
  }
  function fromBase64Url(text) {
    var bad = text.search(/[^\w-]/);
    if (bad >= 0) throw damaged("is not base64url (character " + (bad + 1) + " is '" + text.charAt(bad) + "')");
    if (text.length % 4 === 1) throw damaged("is cut short");
    var binary = atob(text.replace(/-/g, "+").replace(/_/g, "/") + "===".slice((text.length + 3) % 4));
    return Uint8Array.from(binary, function (c) { return c.charCodeAt(0); });
  }
  function through(bytes, transform) { return new Blob([bytes]).stream().pipeThrough(transform); }
  function pack(bytes) {
    return new Response(through(bytes, new CompressionStream("deflate-raw"))).arrayBuffer().then(function (packed) {
      return base64Url(new Uint8Array(packed));
    });
  }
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

  // --- the recording's dialog: Share (its link, copied), Save, Open; a dropped file -----------------
  var note = element("link-note"), box = element("link");
  // Copies the link shown; says whether that worked (a browser may refuse the clipboard).
  function copy() {
    box.select();
    return navigator.clipboard.writeText(box.value).then(function () { note.textContent = page.word("copied"); },
      function () { note.textContent = page.word("copyHere"); });
  }
  function share() {
    note.textContent = "";
    box.value = "";
    page.openDialog(element("recording"));
    pack(new TextEncoder().encode(page.recordingText())).then(function (payload) {
      var link = location.href.split("#")[0] + MARK + payload;
      if (link.length > MAX_LINK_CHARS) {
        box.value = "";
        note.textContent = page.word("tooLong") + link.length + page.word("tooLongWhy");
        return;
      }
      box.value = page.lastLink = link;
      return copy();
    }).catch(function (error) { note.textContent = page.word("noLink") + error.message; });
  }
  function save() {
    var name = "bumbarabanovka-" + page.stamp() + ".script";
    page.download(page.lastSaved = new Blob([page.recordingText()]), name);
    note.textContent = page.word("saved") + name;
    page.say(note.textContent);
  }
  // A recording opened becomes the page's link, and the page a fresh game that plays it.
  function open(file) {
    if (!file) return page.replayRefused("no file was given");
    if (file.size > MAX_BYTES) return page.replayRefused("the file is longer than 16 MiB");
    file.arrayBuffer().then(pack).then(function (payload) {
      if (location.hash === MARK + payload) location.reload();
      location.hash = MARK + payload;
    }).catch(function (error) { page.replayRefused(error.message); });
  }

  page.onPress("share", share);
  page.onPress("copy", copy);
  page.onPress("save", save);
  var picker = element("open-file");
  page.onPress("open", function () { picker.click(); });
  picker.addEventListener("change", function () { open(picker.files[0]); });
  window.addEventListener("dragover", function (event) { event.preventDefault(); });
  window.addEventListener("drop", function (event) {
    event.preventDefault();
    open(event.dataTransfer && event.dataTransfer.files[0]);
  });
})(bumbaPage);
