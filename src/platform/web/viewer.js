// SPDX-License-Identifier: MIT
// The timeline of a replay under the picture, fetched with the recording's dialog (later.js) when
// the game first says where its replay stands: where it stands and how long it is, its speed, the
// shots as marks; a tap or a drag on it seeks there (the game runs to that moment unseen and plays
// on). The viewer's keys (Space, the cursor keys, Page Up and Down, Home) go to the game as ever.
(function (page) {
  "use strict";
  var viewer = page.viewer;  // the page's (index.html), which the game tells of its landings
  page.addWords({ ru: { timeline: "Место в записи" }, en: { timeline: "Place in the recording" } });
  var bar = null, range = null, time = null, marks = null;
  var SEEK = 7;  // the event that seeks (page.h)

  function clock(ms) {
    var seconds = Math.floor(ms / 1000);
    return Math.floor(seconds / 60) + ":" + String(seconds % 60).padStart(2, "0");
  }
  function build() {
    bar = document.createElement("p");
    bar.id = "timeline";
    range = document.createElement("input");
    range.type = "range";
    range.min = "0";
    range.step = "100";
    range.setAttribute("list", "timeline-shots");
    range.setAttribute("aria-label", page.word("timeline"));
    marks = document.createElement("datalist");
    marks.id = "timeline-shots";
    time = document.createElement("span");
    time.id = "timeline-time";
    bar.append(range, marks, time);
    // In the line under the picture, beside what the recording does: its height is the line's, so
    // nothing moves when it comes.
    // On a touch screen it takes a row of its own, kept while the page lives: nothing moves again
    // when the replay ends.
    document.body.classList.add("timed");
    var line = document.getElementById("replay-line");
    line.parentNode.insertBefore(bar, line.nextSibling);
    // Moved by the player, it seeks; the game's own moves go the other way.
    range.addEventListener("input", function () {
      page.events.push([SEEK, Number(range.value), 0, 0, 0, 0, 0, 0]);
      page.wakeGame();
    });
    // Its keys are the viewer's, which the page hands to the game.
    range.addEventListener("keydown", function (event) { event.preventDefault(); });
  }
  function show() {
    if (!bar) build();
    bar.hidden = page.replay.ended;  // a status told before the replay ended, shown after it
    var text = clock(viewer.positionMs) + " / " + clock(viewer.lengthMs) + " · " + (viewer.paused ? page.word("paused") : viewer.speed);
    time.textContent = text;
    range.max = String(viewer.lengthMs);
    range.value = String(viewer.positionMs);
    range.setAttribute("aria-valuetext", text);
  }
  page.viewerStatus = function (position, length, num, den, paused) {
    viewer.positionMs = position;
    viewer.lengthMs = length;
    viewer.speed = (den === 1 ? String(num) : num + "/" + den) + "x";
    viewer.paused = paused;
    show();
  };
  page.viewerShots = function (list) {
    viewer.shots = list;
    if (!bar) build();
    marks.textContent = "";
    list.forEach(function (ms) {
      var mark = document.createElement("option");
      mark.value = String(ms);
      marks.append(mark);
    });
  };
  // The replay over, the timeline goes.
  var playing = page.replayPlaying;
  page.replayPlaying = function (on) {
    playing(on);
    if (!on && bar) bar.hidden = true;
  };
})(bumbaPage);
