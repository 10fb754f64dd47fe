// The page side of the browser build: the canvas the text screen is painted
// on, the keyboard, WebAudio and the controls beside the screen. The game's
// devices (page_devices.cpp) call into `lexiboxPage`. This file holds the
// page's state, its controls and the game's start; the screen
// (page_screen.js), the keys (page_keys.js) and the sound (page_audio.js) each
// add their part to it.
var lexiboxPage = (function () {
  'use strict';

  const COLUMNS = 80;
  const ROWS = 25;
  const CELLS = COLUMNS * ROWS;
  // The PC's sixteen text colours as the VGA shows them.
  const PALETTE = [
    '#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
    '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff',
  ];

  const page = {
    canvas: null,
    context: null,
    scale: 1,
    cellWidth: 0,        // set by the screen
    cellHeight: 0,
    glyphs: [],          // code -> Unicode character
    atlases: [],         // foreground -> canvas of the 256 glyphs in that colour
    shadePatterns: {},
    cells: new Uint16Array(CELLS),   // what the game presented last
    painted: new Uint16Array(CELLS), // what the canvas shows
    cursor: { row: 1, column: 1, shape: 0, colour: 7 },
    paintedCursor: { row: 1, column: 1, shape: 0, colour: 7, on: false },
    blinkOn: true,
    cursorOn: true,
    blinkTimer: 0,
    cursorTimer: 0,
    keys: [],
    keysTaken: 0,
    keyWaiter: null,
    audio: null,
    audioIdle: false,
    audioIdleTimer: 0,
    playing: false,
    computer: null,      // the computer's level in a game against it, or null
    nextGame: null,      // the game to start once the one playing has ended
    request: null,       // what the screen on view asks for (the game's KeyRequest)
    requestRead: true,   // whether the screen of `request` has been seen yet
    puzzleBytes: null,   // the player's own file, or null for the bundled one
    puzzleName: '',
    starters: [],        // what the page's other parts set up once the game is loaded
  };
  const PUZZLE_PATH = '/puzzles/kestro.one';
  page.shared = { COLUMNS: COLUMNS, ROWS: ROWS, CELLS: CELLS, PALETTE: PALETTE, PUZZLE_PATH: PUZZLE_PATH };

  function module() { return Module; }

  function placePuzzleFile() {
    const fs = module().FS;
    try { fs.mkdir('/puzzles'); } catch (error) { /* already there */ }
    const bytes = page.puzzleBytes || fs.readFile('/bundled/kestro.one');
    fs.writeFile(PUZZLE_PATH, bytes);
  }

  function setStatus(text) {
    document.getElementById('status').textContent = text;
    if (page.announce) page.announce(text);
  }

  function showEnded(ended) {
    document.getElementById('ended').hidden = !ended;
    if (ended) document.getElementById('new-game').focus();
  }

  // A game of two people, or with `options.computer` the level of the
  // computer that takes player 2. Asked for while a game plays, it ends that
  // game as Ctrl-C does and starts once it has ended.
  async function play(options = {}) {
    if (page.playing) {
      page.nextGame = options;
      page.pushKey(3);
      return;
    }
    placePuzzleFile();
    page.keys = [];
    page.keysTaken = 0;
    page.playing = true;
    page.computer = options.computer || null;
    showEnded(false);
    page.padFollow(null);
    page.canvas.focus();
    if (page.computer)
      await module().ccall('lexibox_play_against', 'number', ['string'], [page.computer], { async: true });
    else
      await module().ccall('lexibox_play', 'number', [], [], { async: true });
    page.playing = false;
    page.keyWaiter = null;
    page.request = null;
    page.requestRead = true;
    // The last screen goes with the game: what is left is the notice.
    page.cells.fill(0x0720);
    page.cursor = { row: 1, column: 1, shape: 0, colour: 7 };
    page.updateTimers();
    page.repaintAll();
    page.padFollow(null);
    page.readerGameEnded();
    if (page.nextGame) {
      const next = page.nextGame;
      page.nextGame = null;
      page.play(next);
      return;
    }
    showEnded(true);
  }

  // A key from the page's own controls (the key pad, the text field), into
  // the same queue the keyboard's keys go to.
  function pushKey(key) {
    if (!page.playing || !key) return;
    page.keys.push(key);
    if (page.keyWaiter) page.keyWaiter();
  }

  // What the screen asks for, from the game's key source, before the screen
  // is on view. The key pad follows it at once; the reader looks at the
  // screen once it has been presented: at the page's next turn, or when the
  // next request comes first (keys typed ahead answer a screen without a wait).
  function expect(request) {
    readRequest();
    page.request = request;
    page.requestRead = false;
    page.padFollow(request);
    page.readerBefore(request);
    queueMicrotask(readRequest);
  }

  function readRequest() {
    if (page.requestRead || !page.request) return;
    page.requestRead = true;
    page.readerAfter(page.request);
  }

  // The player's own file stays in memory only; the game reads it as its
  // kestro.one from the next round on, and every new game gets it afresh.
  // An empty file is no puzzle file: the puzzles in use stay.
  async function usePlayerFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    if (!bytes.length) {
      setStatus('Your ' + file.name + ' is empty: still playing with ' + puzzlesInUse() + '.');
      return;
    }
    page.puzzleBytes = bytes;
    page.puzzleName = file.name;
    if (page.playing) placePuzzleFile();
    setStatus('Playing with your ' + file.name + ' (' + bytes.length + ' bytes) from the next round.');
  }

  function puzzlesInUse() {
    return page.puzzleBytes ? 'your ' + page.puzzleName : 'the bundled puzzles';
  }

  function useBundled() {
    page.puzzleBytes = null;
    if (page.playing) placePuzzleFile();
    setStatus('Playing with the bundled puzzles.');
  }

  function start() {
    page.canvas = document.getElementById('screen');
    page.context = page.canvas.getContext('2d', { alpha: false });
    for (let code = 0; code < 256; ++code) page.glyphs[code] = String.fromCodePoint(module()._lexibox_glyph(code));
    page.cells.fill(0x0720);
    page.painted.fill(0xffff);
    for (const begin of page.starters) begin();
    page.layout();
    window.addEventListener('resize', page.layout);
    window.addEventListener('keydown', page.onKeyDown, true);
    const fileInput = document.getElementById('puzzle-file');
    fileInput.addEventListener('change', (event) => {
      const file = event.target.files && event.target.files[0];
      if (file) usePlayerFile(file);
      event.target.value = '';
      page.canvas.focus();
    });
    // A button rather than the input's label, so that Tab reaches it and
    // Enter opens the chooser as a click does.
    document.getElementById('puzzle-button').addEventListener('click', () => fileInput.click());
    // The keys go back to the game once a control has done its work.
    document.getElementById('bundled').addEventListener('click', () => { useBundled(); page.canvas.focus(); });
    document.getElementById('mute').addEventListener('click', () => { page.setMuted(!page.muted); page.canvas.focus(); });
    document.getElementById('new-game').addEventListener('click', () => page.play());
    document.getElementById('computer-game').addEventListener('click', () => {
      page.play({ computer: document.getElementById('computer-level').value });
    });
    document.getElementById('end-game').addEventListener('click', () => page.pushKey(3));
    if (!window.lexiboxHold) page.play();
  }

  page.start = start;
  page.play = play;
  page.pushKey = pushKey;
  page.expect = expect;
  return page;
})();

// The page's WebAssembly comes inlined as base64. Instantiated from those
// bytes here, it is never fetched from its data: URL, which the page's
// Content-Security-Policy refuses (and reports in the console) before the
// loader falls back to the same bytes.
Module['instantiateWasm'] = function (imports, receive) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports)
    .then((result) => receive(result.instance, result.module), (error) => abort(error));
  return {};
};

Module['onRuntimeInitialized'] = function () {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', lexiboxPage.start);
  else lexiboxPage.start();
};
