// The readings of a page under test or under the benchmark, built only into
// the page's test build (-DLEXIBOX_PAGE_TEST_READINGS=ON): the player's page
// carries none of it. It wraps the page's own parts from outside, so they run
// as they do for a player, and adds `lexiboxPage.test`:
//   cells(), cursor(), palette()  what the game presented last, the colours;
//   state()                       playing, waiting, the keys taken and queued;
//   waiting                       whether the game waits for a key now;
//   lockstep                      set: a wait for a key lasts until the key,
//                                 so a test can compare what each wait shows
//                                 with the same game on the fakes;
//   setRandom(values)             the game's random numbers, from the next game
//                                 on (nothing or [] for the page's own);
//   removePuzzleFile(), play()    the puzzle file gone, a new game;
//   paint(cells)                  paints cells of the test's own while no game runs;
//   takenKeys, tones, bells       the keys the game took; every tone handed to
//                                 the sound, where the game placed it (start,
//                                 end) and where it went on the audio clock
//                                 (audioStart, audioEnd, null when unheard),
//                                 and the audio clock then (audioNow);
//                                 every bell, when the game rang it (at) and
//                                 where it went (audioStart, audioEnd);
//   paintTimes, firstFrameAt      how long each frame took to paint, and when
//                                 the first was done.
(function (page) {
  'use strict';

  const KEEP = 100000;
  // setTimeout's longest wait: a wait in lockstep is, in effect, endless.
  const LONGEST_WAIT_MS = 2147483647;

  const test = {
    lockstep: false, waiting: false, scriptedRandom: null,
    takenKeys: [], tones: [], bells: [], paintTimes: [], firstFrameAt: 0,
  };
  page.test = test;

  test.cells = () => Array.from(page.cells);
  test.cursor = () => Object.assign({}, page.cursor);
  test.palette = () => page.shared.PALETTE.slice();
  test.setRandom = (values) => { test.scriptedRandom = values && values.length ? values.slice() : null; };
  test.removePuzzleFile = () => { try { Module.FS.unlink(page.shared.PUZZLE_PATH); } catch (error) { /* gone */ } };
  test.play = () => page.play();
  test.paint = (cells) => { if (!page.playing) page.paint(Uint16Array.from(cells), 1, 1, 0); };
  test.state = () => ({ playing: page.playing, waiting: test.waiting, keysTaken: page.keysTaken,
                        keysQueued: page.keys.length, blinkOn: page.blinkOn, scale: page.scale });

  const play = page.play;
  page.play = async (options) => {
    test.takenKeys = [];
    try {
      await play(options);
    } finally {
      test.waiting = false;
    }
  };

  const takeKey = page.takeKey;
  page.takeKey = () => {
    const key = takeKey();
    if (key && test.takenKeys.length < KEEP) test.takenKeys.push(key);
    return key;
  };

  const waitForKey = page.waitForKey;
  page.waitForKey = async (milliseconds) => {
    test.waiting = true;
    try {
      await waitForKey(test.lockstep ? LONGEST_WAIT_MS : milliseconds);
    } finally {
      test.waiting = false;
    }
  };

  const tone = page.tone;
  page.tone = (frequency, startMs, endMs) => {
    const audioNow = page.audio ? page.audio.currentTime * 1000 : null;
    const placed = tone(frequency, startMs, endMs);
    if (test.tones.length < KEEP) {
      test.tones.push({ frequency: frequency, start: startMs, end: endMs, keysTaken: page.keysTaken,
                        audioStart: placed ? placed.start : null, audioEnd: placed ? placed.end : null,
                        audioNow: audioNow });
    }
    return placed;
  };

  const bell = page.bell;
  page.bell = () => {
    const at = page.gameNow();
    const placed = bell();
    if (test.bells.length < KEEP) {
      test.bells.push({ at: at, keysTaken: page.keysTaken,
                        audioStart: placed ? placed.start : null, audioEnd: placed ? placed.end : null });
    }
    return placed;
  };

  const paint = page.paint;
  page.paint = (cells, row, column, shape) => {
    const started = performance.now();
    paint(cells, row, column, shape);
    const done = performance.now();
    if (test.paintTimes.length < KEEP) test.paintTimes.push(done - started);
    if (!test.firstFrameAt) test.firstFrameAt = done;
  };
})(lexiboxPage);
