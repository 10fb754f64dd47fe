// The text screen on the page's canvas: the cells the game presented, painted
// where they changed, with the code page's glyphs, blinking and the cursor.
(function (page) {
  'use strict';

  const { COLUMNS, ROWS, CELLS, PALETTE } = page.shared;
  // The VGA blinks characters every 16 frames of its 70 Hz picture and the
  // cursor every 8.
  const BLINK_MS = 16000 / 70;
  const CURSOR_BLINK_MS = 8000 / 70;
  // A text-mode cell on a 4:3 screen is 5 wide to 12 high.
  const CELL_WIDTH_UNIT = 5;
  const CELL_HEIGHT_UNIT = 12;
  const FONT = '"DejaVu Sans Mono", "Liberation Mono", "Noto Mono", "Courier New", monospace';
  const EXTENDED = 0x100;

  // Arms of the box-drawing codes: up, down, left, right; 0 none, 1 a single
  // line, 2 a double one, as the game's own code page table has them
  // (console/cp437.cpp); empty for the other codes.
  let boxArms = null;
  function boxArmsOf(code) {
    if (!boxArms) {
      boxArms = [];
      for (let c = 0; c < 256; ++c) {
        const arms = Module._lexibox_box_arms(c);
        boxArms[c] = arms ? String(arms).padStart(4, '0') : '';
      }
    }
    return boxArms[code];
  }

  // The screen as large as its frame holds it, in cells of whole device
  // pixels, as near the text mode's 5 to 12 as whole pixels come, and placed
  // on whole device pixels: every pixel of the canvas is one of the device's,
  // so the cell edges stay sharp at any size and any pixel ratio.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const frame = document.getElementById('screen-frame');
    const box = frame.getBoundingClientRect();
    const roomWidth = Math.floor(box.width * ratio + 0.01);
    const roomHeight = Math.floor(box.height * ratio + 0.01);
    const shape = CELL_HEIGHT_UNIT / CELL_WIDTH_UNIT;
    const cellWidth = Math.max(1, Math.min(Math.floor(roomWidth / COLUMNS), Math.floor(roomHeight / ROWS / shape)));
    const cellHeight = Math.max(1, Math.min(Math.floor(roomHeight / ROWS), Math.round(cellWidth * shape)));
    const canvas = page.canvas;
    if (cellWidth !== page.cellWidth || cellHeight !== page.cellHeight || canvas.width !== COLUMNS * cellWidth ||
        canvas.height !== ROWS * cellHeight) {
      page.scale = cellWidth / CELL_WIDTH_UNIT;
      page.cellWidth = cellWidth;
      page.cellHeight = cellHeight;
      canvas.width = COLUMNS * cellWidth;
      canvas.height = ROWS * cellHeight;
      page.atlases = [];
      page.shadePatterns = {};
    }
    const left = Math.round(box.left * ratio + (roomWidth - canvas.width) / 2) / ratio - box.left;
    const top = Math.round(box.top * ratio + (roomHeight - canvas.height) / 2) / ratio - box.top;
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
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
    const arms = boxArmsOf(code);
    if (arms) {
      drawBoxGlyph(context, x, y, w, h, arms);
      return true;
    }
    // Halves of whole pixels: the upper and lower half blocks of an odd
    // cell height still meet without a blended row between them.
    const half = Math.floor(w / 2);
    const upper = Math.floor(h / 2);
    switch (code) {
      case 219: context.fillRect(x, y, w, h); return true;
      case 220: context.fillRect(x, y + upper, w, h - upper); return true;
      case 221: context.fillRect(x, y, half, h); return true;
      case 222: context.fillRect(x + half, y, w - half, h); return true;
      case 223: context.fillRect(x, y, w, upper); return true;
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
    if (page.screenChanged) page.screenChanged();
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

  page.cellWidth = CELL_WIDTH_UNIT;
  page.cellHeight = CELL_HEIGHT_UNIT;
  page.paint = paint;
  page.fitCanvas = fitCanvas;
  page.repaintAll = repaintAll;
  page.updateTimers = updateTimers;
})(lexiboxPage);
