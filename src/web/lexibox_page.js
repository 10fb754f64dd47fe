// The page side of the browser build: the canvas the text screen is painted
// on, the keyboard, WebAudio and the controls beside the screen. The game's
// devices (page_devices.cpp) call into `lexiboxPage`.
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
  // The VGA blinks characters every 16 frames of its 70 Hz picture and the
  // cursor every 8.
  const BLINK_MS = 16000 / 70;
  const CURSOR_BLINK_MS = 8000 / 70;
  // A text-mode cell on a 4:3 screen is 5 wide to 12 high; the page grows in
  // whole multiples of that, so every cell edge falls on a device pixel.
  const CELL_WIDTH_UNIT = 5;
  const CELL_HEIGHT_UNIT = 12;
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Courier New", monospace';
  const EXTENDED = 0x100;
  // Sound: how far ahead of the game's time line tones are placed, so the
  // audio thread always has them in time, and the fade that keeps each run of
  // tones from clicking.
  const AUDIO_LEAD_S = 0.04;
  const FADE_S = 0.0015;
  const VOLUME = 0.12;
  const AUDIO_IDLE_MS = 1000;

  // Arms of the box-drawing codes 179-218: up, down, left, right; 0 none,
  // 1 a single line, 2 a double one.
  const BOX_ARMS = [
    '1100', '1110', '1120', '2210', '0210', '0120', '2220', '2200', '0220', '2020',
    '2010', '1020', '0110', '1001', '1011', '0111', '1101', '0011', '1111', '1102',
    '2201', '2002', '0202', '2022', '0222', '2202', '0022', '2222', '1022', '2011',
    '0122', '0211', '2001', '1002', '0102', '0201', '2211', '1122', '1010', '0101',
  ];

  const page = {
    canvas: null,
    context: null,
    scale: 1,
    cellWidth: CELL_WIDTH_UNIT,
    cellHeight: CELL_HEIGHT_UNIT,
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
    audioRun: null,
    audioOffset: null,
    audioIdle: false,
    audioIdleTimer: 0,
    playing: false,
    puzzleBytes: null,   // the player's own file, or null for the bundled one
    scriptedRandom: null,
    // Test and benchmark readings.
    test: { lockstep: false, waiting: false, tones: [], takenKeys: [], paintTimes: [], firstFrameAt: 0 },
  };

  function module() { return Module; }


  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const frame = document.getElementById('screen-frame');
    const width = frame.clientWidth * ratio;
    const height = frame.clientHeight * ratio;
    const scale = Math.max(1, Math.floor(Math.min(width / (COLUMNS * CELL_WIDTH_UNIT),
                                                  height / (ROWS * CELL_HEIGHT_UNIT))));
    const canvas = page.canvas;
    if (scale !== page.scale || canvas.width !== COLUMNS * CELL_WIDTH_UNIT * scale) {
      page.scale = scale;
      page.cellWidth = CELL_WIDTH_UNIT * scale;
      page.cellHeight = CELL_HEIGHT_UNIT * scale;
      canvas.width = COLUMNS * page.cellWidth;
      canvas.height = ROWS * page.cellHeight;
      page.atlases = [];
      page.shadePatterns = {};
    }
    canvas.style.width = (canvas.width / ratio) + 'px';
    canvas.style.height = (canvas.height / ratio) + 'px';
    repaintAll();
  }

  // Lines of box drawing: each arm runs from the cell's edge to the line it
  // meets, so the arms of neighbouring cells join edge to edge.
  function drawBoxGlyph(context, x0, y0, w, h, arms) {
    const s = page.scale;
    const tv = Math.max(1, Math.round(w / 9));     // width of a vertical line
    const th = Math.max(1, Math.round(h / 16));    // height of a horizontal line
    const cx = Math.floor((w - tv) / 2);
    const cy = Math.floor((h - th) / 2);
    const gx = tv * (s >= 3 ? 2 : 1);
    const gy = th * (s >= 3 ? 2 : 1);
    const up = +arms[0], down = +arms[1], left = +arms[2], right = +arms[3];
    const vs = Math.max(up, down), hs = Math.max(left, right);
    const xs = (style) => (style === 2 ? [cx - gx, cx + gx] : [cx]);
    const ys = (style) => (style === 2 ? [cy - gy, cy + gy] : [cy]);
    const leftmost = vs === 2 ? cx - gx : cx, rightmost = (vs === 2 ? cx + gx : cx) + tv;
    const topmost = hs === 2 ? cy - gy : cy, bottommost = (hs === 2 ? cy + gy : cy) + th;
    const rect = (x, y, rw, rh) => { if (rw > 0 && rh > 0) context.fillRect(x0 + x, y0 + y, rw, rh); };
    for (const y of right ? ys(right) : []) {
      const side = right === 2 ? (y < cy ? up : down) : 0;
      const start = side ? (side === 2 ? cx + gx : cx) : leftmost;
      rect(start, y, w - start, th);
    }
    for (const y of left ? ys(left) : []) {
      const side = left === 2 ? (y < cy ? up : down) : 0;
      const end = side ? (side === 2 ? cx - gx : cx) + tv : rightmost;
      rect(0, y, end, th);
    }
    for (const x of down ? xs(down) : []) {
      const side = down === 2 ? (x < cx ? left : right) : 0;
      const start = side ? (side === 2 ? cy + gy : cy) : topmost;
      rect(x, start, tv, h - start);
    }
    for (const x of up ? xs(up) : []) {
      const side = up === 2 ? (x < cx ? left : right) : 0;
      const end = side ? (side === 2 ? cy - gy : cy) + th : bottommost;
      rect(x, 0, tv, end);
    }
  }

  // Draws glyph `code` in the current fill style at (x, y); false for the
  // shades, which are painted from patterns tied to the canvas instead.
  function drawGlyph(context, code, x, y) {
    const w = page.cellWidth, h = page.cellHeight;
    if (code === 0 || code === 32 || code === 255) return true;
    if (code >= 176 && code <= 178) return false;
    if (code >= 179 && code <= 218) {
      drawBoxGlyph(context, x, y, w, h, BOX_ARMS[code - 179]);
      return true;
    }
    const half = Math.floor(w / 2);
    switch (code) {
      case 219: context.fillRect(x, y, w, h); return true;
      case 220: context.fillRect(x, y + h / 2, w, h / 2); return true;
      case 221: context.fillRect(x, y, half, h); return true;
      case 222: context.fillRect(x + half, y, w - half, h); return true;
      case 223: context.fillRect(x, y, w, h / 2); return true;
      case 254: {
        const side = Math.round(w * 0.6);
        const top = Math.round(h * 0.3);
        context.fillRect(x + Math.floor((w - side) / 2), y + top, side, h - 2 * top);
        return true;
      }
    }
    // Everything else is a character of the monospace face, narrowed to the
    // tall text-mode cell.
    const glyph = page.glyphs[code];
    const size = Math.round(h * 0.78);
    context.font = size + 'px ' + FONT;
    const advance = context.measureText(glyph).width || w;
    const squeeze = Math.min(1, (w * 0.98) / advance);
    context.save();
    context.beginPath();
    context.rect(x, y, w, h);
    context.clip();
    context.translate(x + w / 2, y + h * 0.5);
    context.scale(squeeze, 1);
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    context.fillText(glyph, 0, 0);
    context.restore();
    return true;
  }

  function atlasFor(foreground) {
    let atlas = page.atlases[foreground];
    if (atlas) return atlas;
    atlas = document.createElement('canvas');
    atlas.width = 16 * page.cellWidth;
    atlas.height = 16 * page.cellHeight;
    const context = atlas.getContext('2d');
    context.fillStyle = PALETTE[foreground];
    for (let code = 0; code < 256; ++code)
      drawGlyph(context, code, (code % 16) * page.cellWidth, Math.floor(code / 16) * page.cellHeight);
    page.atlases[foreground] = atlas;
    return atlas;
  }

  // Light, medium and dark shade: a quarter, half and three quarters of the
  // dots, in a pattern that runs on across cells.
  function shadePattern(code, foreground, background) {
    const key = code * 256 + foreground * 16 + background;
    if (page.shadePatterns[key]) return page.shadePatterns[key];
    const dot = Math.max(1, Math.round(page.scale / 2));
    const tile = document.createElement('canvas');
    tile.width = 4 * dot;
    tile.height = 2 * dot;
    const context = tile.getContext('2d');
    const lit = (x, y) => {
      const quarter = (x === 0 && y === 0) || (x === 2 && y === 1);
      if (code === 176) return quarter;
      if (code === 177) return (x + y) % 2 === 0;
      return !quarter;
    };
    for (let y = 0; y < 2; ++y)
      for (let x = 0; x < 4; ++x) {
        context.fillStyle = PALETTE[lit(x, y) ? foreground : background];
        context.fillRect(x * dot, y * dot, dot, dot);
      }
    return (page.shadePatterns[key] = page.context.createPattern(tile, 'repeat'));
  }

  function paintCell(index) {
    const context = page.context;
    const value = page.cells[index];
    const code = value & 0xff, attribute = value >> 8;
    const foreground = attribute & 0x0f, background = (attribute >> 4) & 0x07;
    const blinking = (attribute & 0x80) !== 0;
    const w = page.cellWidth, h = page.cellHeight;
    const row = Math.floor(index / COLUMNS), column = index % COLUMNS;
    const x = column * w, y = row * h;
    const hidden = blinking && !page.blinkOn;
    if (!hidden && code >= 176 && code <= 178) {
      context.fillStyle = shadePattern(code, foreground, background);
      context.fillRect(x, y, w, h);
    } else {
      context.fillStyle = PALETTE[background];
      context.fillRect(x, y, w, h);
      if (!hidden && code !== 0 && code !== 32 && code !== 255) {
        const atlas = atlasFor(foreground);
        context.drawImage(atlas, (code % 16) * w, Math.floor(code / 16) * h, w, h, x, y, w, h);
      }
    }
    const cursor = page.cursor;
    if (cursor.shape && page.cursorOn && row === cursor.row - 1 && column === cursor.column - 1) {
      // A line under the character in overwrite mode, the whole cell in insert mode.
      context.fillStyle = PALETTE[cursor.colour];
      if (cursor.shape === 2) context.fillRect(x, y, w, h);
      else context.fillRect(x, y + Math.round(h * 13 / 16), w, Math.max(1, Math.round(h * 2 / 16)));
    }
    page.painted[index] = value;
  }

  function cursorIndex(cursor) { return (cursor.row - 1) * COLUMNS + (cursor.column - 1); }

  function repaintAll() {
    if (!page.context) return;
    for (let i = 0; i < CELLS; ++i) paintCell(i);
    rememberCursor();
  }

  function rememberCursor() {
    const c = page.cursor;
    page.paintedCursor = { row: c.row, column: c.column, shape: c.shape, colour: c.colour, on: page.cursorOn };
  }

  function anyBlinking() {
    for (let i = 0; i < CELLS; ++i) if (page.cells[i] & 0x8000) return true;
    return false;
  }

  // Only the cells that differ from what is on the canvas are painted, and the
  // cells the cursor leaves and enters.
  function paint(cells, row, column, shape) {
    const started = performance.now();
    page.cells.set(cells);
    const before = page.paintedCursor;
    page.cursor = { row: row, column: column, shape: shape & 15, colour: (shape >> 4) & 15 };
    for (let i = 0; i < CELLS; ++i) if (page.cells[i] !== page.painted[i]) paintCell(i);
    const now = page.cursor;
    if (before.shape !== now.shape || before.row !== row || before.column !== column || before.colour !== now.colour) {
      if (before.shape) paintCell(cursorIndex(before));
      if (now.shape) paintCell(cursorIndex(now));
    }
    rememberCursor();
    updateTimers();
    const took = performance.now() - started;
    if (page.test.paintTimes.length < 100000) page.test.paintTimes.push(took);
    if (!page.test.firstFrameAt) page.test.firstFrameAt = performance.now();
  }

  // The timers run only while something on the page blinks.
  function updateTimers() {
    const blinking = anyBlinking();
    if (blinking && !page.blinkTimer) {
      page.blinkTimer = setInterval(() => {
        page.blinkOn = !page.blinkOn;
        for (let i = 0; i < CELLS; ++i) if (page.cells[i] & 0x8000) paintCell(i);
      }, BLINK_MS);
    } else if (!blinking && page.blinkTimer) {
      clearInterval(page.blinkTimer);
      page.blinkTimer = 0;
      page.blinkOn = true;
    }
    if (page.cursor.shape && !page.cursorTimer) {
      page.cursorOn = true;
      page.cursorTimer = setInterval(() => {
        page.cursorOn = !page.cursorOn;
        paintCell(cursorIndex(page.cursor));
        rememberCursor();
      }, CURSOR_BLINK_MS);
    } else if (!page.cursor.shape && page.cursorTimer) {
      clearInterval(page.cursorTimer);
      page.cursorTimer = 0;
      page.cursorOn = true;
    }
  }


  const NAMED_KEYS = {
    Enter: 13, Backspace: 8, Tab: 9, Escape: 27,
    Home: EXTENDED | 71, ArrowUp: EXTENDED | 72, PageUp: EXTENDED | 73, ArrowLeft: EXTENDED | 75,
    ArrowRight: EXTENDED | 77, End: EXTENDED | 79, ArrowDown: EXTENDED | 80, PageDown: EXTENDED | 81,
    Insert: EXTENDED | 82, Delete: EXTENDED | 83,
  };
  // Keys the game hears that the browser keeps as well: reload, full screen
  // and the developer tools.
  const SHARED_WITH_BROWSER = { F5: true, F11: true, F12: true };

  function functionKeyCode(number, shifted) {
    if (number <= 10) return EXTENDED | ((shifted ? 84 : 59) + number - 1);
    return EXTENDED | ((shifted ? 135 : 133) + number - 11);
  }

  // The PC key of a keyboard event, or 0 for keys the game does not take.
  function pcKeyOf(event) {
    if (event.isComposing) return 0;
    // AltGr gives characters on many layouts (and reports Ctrl and Alt with
    // them on some systems): those are typed characters, not shortcuts.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (!altGraph && (event.metaKey || event.altKey)) return 0;
    if (event.ctrlKey && !altGraph) {
      // Ctrl-C is the game's break key; every other Ctrl shortcut stays the browser's.
      return (event.key === 'c' || event.key === 'C') && !event.shiftKey ? 3 : 0;
    }
    const key = event.key;
    if (key === 'Tab' && event.shiftKey) return EXTENDED | 15;
    if (NAMED_KEYS[key]) return NAMED_KEYS[key];
    const f = /^F([1-9]|1[0-2])$/.exec(key);
    if (f) return functionKeyCode(+f[1], event.shiftKey);
    const characters = Array.from(key);
    if (characters.length !== 1) return 0;
    return module()._lexibox_typed_code(characters[0].codePointAt(0));
  }

  function onKeyDown(event) {
    if (event.target && event.target.closest && event.target.closest('#controls')) return;
    startAudio();
    // Between games the keys are the page's own: Enter on "Start a new game".
    if (!page.playing) return;
    const key = pcKeyOf(event);
    if (!key) return;
    if (!SHARED_WITH_BROWSER[event.key]) event.preventDefault();
    page.keys.push(key);
    if (page.keyWaiter) page.keyWaiter();
  }

  function takeKey() {
    if (!page.keys.length) return 0;
    ++page.keysTaken;
    const key = page.keys.shift();
    if (page.test.takenKeys.length < 100000) page.test.takenKeys.push(key);
    return key;
  }

  function waitForKey(milliseconds) {
    return new Promise((resolve) => {
      let timer = 0;
      const done = () => {
        if (timer) clearTimeout(timer);
        page.keyWaiter = null;
        page.test.waiting = false;
        resolve();
      };
      page.keyWaiter = done;
      page.test.waiting = true;
      // In lockstep (under test) a wait lasts until the next key, so a test
      // can compare what each wait shows with the same game on the fakes.
      if (!page.test.lockstep) timer = setTimeout(done, milliseconds);
    });
  }

  // A timer alone can wake several milliseconds late; the last stretch is
  // waited out with messages, which come back at once.
  const channel = new MessageChannel();
  const messageWaiters = [];
  channel.port1.onmessage = () => { const next = messageWaiters.shift(); if (next) next(); };
  function nextMessage() {
    return new Promise((resolve) => { messageWaiters.push(resolve); channel.port2.postMessage(0); });
  }
  async function sleep(milliseconds) {
    const until = performance.now() + milliseconds;
    if (milliseconds > 6) await new Promise((resolve) => setTimeout(resolve, milliseconds - 4));
    do await nextMessage(); while (performance.now() < until);
  }


  function startAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType || page.audioIdle) return;
    try {
      if (!page.audio) page.audio = new AudioContextType();
      if (page.audio.state === 'suspended') page.audio.resume();
      idleAudioLater(0);
    } catch (error) {
      page.audio = null;
    }
  }

  // A running audio context renders silence all the time it has nothing to
  // play, so it is put to rest a second after the last sound and woken by the
  // next; the tone's lead covers the waking.
  function idleAudioLater(seconds) {
    clearTimeout(page.audioIdleTimer);
    page.audioIdleTimer = setTimeout(() => {
      if (page.audio && page.audio.state === 'running') {
        page.audioIdle = true;
        page.audio.suspend();
      }
    }, seconds * 1000 + AUDIO_IDLE_MS);
  }

  // The context, running, unless browsers allow no sound yet or there is none.
  function runningAudio() {
    const audio = page.audio;
    if (!audio) return null;
    if (page.audioIdle) {
      page.audioIdle = false;
      audio.resume();
      return audio;
    }
    return audio.state === 'running' ? audio : null;
  }

  // One oscillator plays each run of back-to-back tones, its frequency set
  // at each tone's start, so the wave never breaks between tones.
  function tone(frequency, startMs, endMs) {
    const record = { frequency: frequency, start: startMs, end: endMs, keysTaken: page.keysTaken,
                     audioStart: null, audioEnd: null };
    if (page.test.tones.length < 100000) page.test.tones.push(record);
    const audio = runningAudio();
    if (!audio) return;
    let run = page.audioRun;
    const now = audio.currentTime;
    if (!run || Math.abs(run.endMs - startMs) > 0.001 || run.end < now) {
      if (run) finishRun(run);
      // The game's time line keeps its place on the audio clock while it
      // can, so rests inside a tune keep their lengths too; a tone that would
      // land in the past places the time line anew.
      // The two clocks drift apart a little over a long game, so a time line
      // that has wandered far from its lead is placed anew as well.
      const fresh = now + AUDIO_LEAD_S - performance.now() / 1000;
      let offset = page.audioOffset;
      if (offset === null || startMs / 1000 + offset < now + FADE_S || Math.abs(offset - fresh) > 0.1)
        offset = fresh;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.connect(gain);
      gain.connect(audio.destination);
      run = page.audioRun = { oscillator: oscillator, gain: gain, offset: offset, end: 0, endMs: 0 };
      const at = startMs / 1000 + offset;
      page.audioOffset = offset;
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
      oscillator.frequency.setValueAtTime(frequency, at);
      oscillator.start(at);
    } else {
      run.gain.gain.cancelScheduledValues(run.end - FADE_S);
      run.gain.gain.setValueAtTime(VOLUME, run.end - FADE_S);
    }
    const at = startMs / 1000 + run.offset;
    const end = endMs / 1000 + run.offset;
    run.oscillator.frequency.setValueAtTime(frequency, at);
    run.gain.gain.setValueAtTime(VOLUME, end - FADE_S);
    run.gain.gain.linearRampToValueAtTime(0, end);
    run.oscillator.stop(end);
    run.end = end;
    run.endMs = endMs;
    record.audioStart = at * 1000;
    record.audioEnd = end * 1000;
    idleAudioLater(end - audio.currentTime);
  }

  function finishRun(run) {
    run.oscillator.onended = () => { run.oscillator.disconnect(); run.gain.disconnect(); };
  }

  function bell() {
    const audio = runningAudio();
    if (!audio) return;
    idleAudioLater(0.2);
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    const at = audio.currentTime + 0.01;
    oscillator.type = 'square';
    oscillator.frequency.setValueAtTime(800, at);
    gain.gain.setValueAtTime(0, at);
    gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
    gain.gain.setValueAtTime(VOLUME, at + 0.2 - FADE_S);
    gain.gain.linearRampToValueAtTime(0, at + 0.2);
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(at);
    oscillator.stop(at + 0.2);
  }


  const PUZZLE_PATH = '/puzzles/kestro.one';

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
    page.test.takenKeys = [];
    page.playing = true;
    showEnded(false);
    page.canvas.focus();
    await module().ccall('lexibox_play', 'number', [], [], { async: true });
    page.playing = false;
    page.keyWaiter = null;
    page.test.waiting = false;
    // The last screen goes with the game: what is left is the notice.
    page.cells.fill(0x0720);
    page.cursor = { row: 1, column: 1, shape: 0, colour: 7 };
    updateTimers();
    repaintAll();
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
    fitCanvas();
    window.addEventListener('resize', fitCanvas);
    window.addEventListener('keydown', onKeyDown, true);
    window.addEventListener('pointerdown', startAudio, true);
    document.getElementById('puzzle-file').addEventListener('change', (event) => {
      const file = event.target.files && event.target.files[0];
      if (file) usePlayerFile(file);
      event.target.value = '';
      page.canvas.focus();
    });
    // The keys go back to the game once a control has done its work.
    document.getElementById('bundled').addEventListener('click', () => { useBundled(); page.canvas.focus(); });
    document.getElementById('new-game').addEventListener('click', () => play());
    if (!window.lexiboxHold) play();
  }

  // Test readings: the cells as last presented, and a way to fix the game's
  // random numbers and puzzle file before a game starts.
  page.test.cells = () => Array.from(page.cells);
  page.test.cursor = () => Object.assign({}, page.cursor);
  page.test.palette = () => PALETTE.slice();
  page.test.setRandom = (values) => { page.scriptedRandom = values && values.length ? values.slice() : null; };
  page.test.removePuzzleFile = () => { try { module().FS.unlink(PUZZLE_PATH); } catch (error) { /* gone */ } };
  page.test.play = () => play();
  // Paints a page of the test's own, as the display does, while no game runs.
  page.test.paint = (cells) => { if (!page.playing) paint(Uint16Array.from(cells), 1, 1, 0); };
  page.test.state = () => ({ playing: page.playing, waiting: page.test.waiting, keysTaken: page.keysTaken,
                              keysQueued: page.keys.length, blinkOn: page.blinkOn, scale: page.scale });

  page.paint = paint;
  page.bell = bell;
  page.takeKey = takeKey;
  page.waitForKey = waitForKey;
  page.sleep = sleep;
  page.tone = tone;
  page.start = start;
  return page;
})();

Module['onRuntimeInitialized'] = function () {
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', lexiboxPage.start);
  else lexiboxPage.start();
};
