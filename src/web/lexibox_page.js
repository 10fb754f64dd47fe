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
    puzzleBytes: null,   // the player's own file, or null for the bundled one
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

  function setStatus(text) { document.getElementById('status').textContent = text; }

  function showEnded(ended) {
    document.getElementById('ended').hidden = !ended;
    if (ended) document.getElementById('new-game').focus();
  }

  async function play() {
    if (page.playing) return;
    placePuzzleFile();
    page.keys = [];
    page.keysTaken = 0;
    page.playing = true;
    showEnded(false);
    page.canvas.focus();
    await module().ccall('lexibox_play', 'number', [], [], { async: true });
    page.playing = false;
    page.keyWaiter = null;
    // The last screen goes with the game: what is left is the notice.
    page.cells.fill(0x0720);
    page.cursor = { row: 1, column: 1, shape: 0, colour: 7 };
    page.updateTimers();
    page.repaintAll();
    showEnded(true);
  }

  // The player's own file stays in memory only; the game reads it as its
  // kestro.one from the next round on, and every new game gets it afresh.
  async function usePlayerFile(file) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    page.puzzleBytes = bytes;
    if (page.playing) placePuzzleFile();
    setStatus('Playing with your ' + file.name + ' (' + bytes.length + ' bytes) from the next round.');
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
    page.fitCanvas();
    window.addEventListener('resize', page.fitCanvas);
    window.addEventListener('keydown', page.onKeyDown, true);
    document.getElementById('puzzle-file').addEventListener('change', (event) => {
      const file = event.target.files && event.target.files[0];
      if (file) usePlayerFile(file);
      event.target.value = '';
      page.canvas.focus();
    });
    // The keys go back to the game once a control has done its work.
    document.getElementById('bundled').addEventListener('click', () => { useBundled(); page.canvas.focus(); });
    document.getElementById('mute').addEventListener('click', () => { page.setMuted(!page.muted); page.canvas.focus(); });
    document.getElementById('new-game').addEventListener('click', () => page.play());
    if (!window.lexiboxHold) page.play();
  }

  page.start = start;
  page.play = play;
  return page;
})();

Module['onRuntimeInitialized'] = function () {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', lexiboxPage.start);
  else lexiboxPage.start();
};
