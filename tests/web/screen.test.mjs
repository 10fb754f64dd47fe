// The canvas as a screenshot shows it: box lines and blocks that join without
// seams at two window sizes and two pixel ratios, the VGA red of the board's panel, blinking text, and a
// page that is painted anew at its new size after a resize.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { launchAtRatio, openPage, takeScreenshot, shotRegion, typeKeys, waitForText, TO_THE_BOARD, TEST_TIMEOUT } from './game_page.js';

const VGA_RED = '#aa0000';

// The first cell (row, column from 1) whose code and attribute pass `test`.
async function findCell(page, test) {
  return page.evaluate((source) => {
    const match = eval(source);
    const cells = lexiboxPage.test.cells();
    for (let i = 0; i < cells.length; ++i)
      if (match(cells[i] & 0xff, cells[i] >> 8, i, cells)) return { row: Math.floor(i / 80) + 1, column: (i % 80) + 1 };
    return null;
  }, test.toString());
}

async function cellSize(page) {
  return page.evaluate(() => ({ width: lexiboxPage.cellWidth, height: lexiboxPage.cellHeight }));
}

// Every line that reaches the right edge of a cell goes on in its right
// neighbour's first pixel column, and likewise downwards.
function assertJoins(shot, row, column, size, direction) {
  const { width: w, height: h } = size;
  // The two cells side by side (or one above the other), as pixels.
  const pixels = direction === 'right'
    ? shotRegion(shot, (column - 1) * w, (row - 1) * h, 2 * w, h)
    : shotRegion(shot, (column - 1) * w, (row - 1) * h, w, 2 * h);
  // A line that reaches the edge on one side and not on the other is a seam.
  const background = pixels[0][0];
  const breaks = (a, b) => a !== b && (a === background || b === background);
  const seam = [];
  if (direction === 'right') {
    pixels.forEach((line, y) => { if (breaks(line[w - 1], line[w])) seam.push(y); });
  } else {
    pixels[h - 1].forEach((colour, x) => { if (breaks(colour, pixels[h][x])) seam.push(x); });
  }
  assert.deepEqual(seam, [], `seam ${direction} of row ${row} column ${column}`);
}

async function checkBoard(page) {
  const size = await cellSize(page);
  const shot = await takeScreenshot(page);
  assert.deepEqual({ width: shot.width, height: shot.height }, { width: 80 * size.width, height: 25 * size.height });
  assert.ok(Math.abs(size.height - size.width * 12 / 5) <= 0.5, `4:3 text-mode proportions: cells of ${size.width} x ${size.height}`);

  // The answer box's top left corner joins the double line on its right and below.
  const corner = await findCell(page, '(code) => code === 201');
  assert.ok(corner, 'the board has a box corner');
  assertJoins(shot, corner.row, corner.column, size, 'right');
  assertJoins(shot, corner.row, corner.column, size, 'down');

  // A run of full blocks is one solid area: every pixel of two neighbours.
  const block = await findCell(page, '(code, attribute, i, cells) => code === 219 && (cells[i + 1] & 0xff) === 219 && (cells[i + 1] >> 8) === attribute');
  assert.ok(block, 'the board has a run of full blocks');
  const run = shotRegion(shot, (block.column - 1) * size.width, (block.row - 1) * size.height, 2 * size.width, size.height);
  assert.equal(new Set(run.flat()).size, 1, 'a full-block run has no seam');

  // The panel in the middle of the board is VGA red.
  const panel = await findCell(page, '(code, attribute) => ((attribute >> 4) & 7) === 4 && (code === 0 || code === 32)');
  assert.ok(panel, 'the board has its red panel');
  assert.equal(shot.pixel((panel.column - 0.5) * size.width | 0, (panel.row - 0.5) * size.height | 0), VGA_RED);
}

for (const deviceScaleFactor of [1, 1.5]) {
test(`box lines and blocks join, the panel is VGA red and blinking text blinks, at two window sizes, ${deviceScaleFactor} device pixels to the pixel`, { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launchAtRatio(launch, deviceScaleFactor);
  try {
    // Dice of 1 and 3, never doubles, so the roll always asks for a letter.
    const page = await openPage(browser, { hold: true });
    await page.evaluate(() => { lexiboxPage.test.setRandom([0.5, 0.1, 0.4]); lexiboxPage.test.play(); });
    await waitForText(page, 'Instructions (Y/n)?:');
    await typeKeys(page, TO_THE_BOARD);
    await page.waitFor(() => lexiboxPage.test.waiting);
    await checkBoard(page);
    const before = await cellSize(page);

    // A larger window: the page grows and is painted anew.
    await page.emulate({ viewport: { width: 1700, height: 1340 } });
    await page.waitFor((w) => lexiboxPage.cellWidth !== w, before.width);
    const after = await cellSize(page);
    assert.ok(after.width > before.width);
    await checkBoard(page);

    // A roll brings the blinking "Guess a Letter:" prompt; its letters show
    // and vanish in turn.
    await page.press('R');
    await waitForText(page, 'Guess a Letter:');
    const prompt = await findCell(page, '(code, attribute) => (attribute & 0x80) !== 0 && code === 71');
    assert.ok(prompt, 'the prompt blinks');
    const seen = new Set();
    for (let shot = 0; shot < 40 && seen.size < 2; ++shot) {
      const shot = await takeScreenshot(page);
      const cell = shotRegion(shot, (prompt.column - 1) * after.width, (prompt.row - 1) * after.height, after.width, after.height);
      seen.add(cell.flat().includes('#ffff55'));
    }
    assert.equal(seen.size, 2, 'the blinking letter was seen both shown and hidden');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
}

test('the cursor is a blinking underline in overwrite mode and a blinking block in insert mode', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    await typeKeys(page, ['n', '1', 'Enter', 'n']);
    await page.waitFor(() => lexiboxPage.cursor.shape === 1);
    const size = await cellSize(page);

    // What the cursor's cell shows at its top and near its bottom, over
    // several screenshots: lit in the cell's foreground colour, or not.
    const looks = async () => {
      const { cursor, foreground } = await page.evaluate(() => ({
        cursor: lexiboxPage.cursor, foreground: lexiboxPage.test.palette()[lexiboxPage.cursor.colour],
      }));
      const seen = new Set();
      for (let shot = 0; shot < 30 && seen.size < 2; ++shot) {
        const shot = await takeScreenshot(page);
        const x = (cursor.column - 1) * size.width + 1;
        const top = shot.pixel(x, (cursor.row - 1) * size.height);
        // The underline sits on the cell's last lines but one, as the PC's does.
        const bottom = shot.pixel(x, (cursor.row - 1) * size.height + Math.floor(size.height * 14 / 16));
        seen.add(`${top === foreground ? 'lit' : 'dark'} top, ${bottom === foreground ? 'lit' : 'dark'} bottom`);
      }
      return [...seen].sort();
    };
    assert.deepEqual(await looks(), ['dark top, dark bottom', 'dark top, lit bottom']);
    await page.press('Insert');
    await page.waitFor(() => lexiboxPage.cursor.shape === 2);
    assert.deepEqual(await looks(), ['dark top, dark bottom', 'lit top, lit bottom']);
  } finally {
    await browser.close();
  }
});

test('every code page 437 glyph is drawn, and the blank codes 0, 32 and 255 stay blank', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, { hold: true });
    // Codes 0-255 in bright white on black, one to a cell in rows 1-4.
    await page.evaluate(() => {
      const cells = new Array(2000).fill(0x0020);
      for (let code = 0; code < 256; ++code) cells[(Math.floor(code / 64)) * 80 + (code % 64)] = code | 0x0f00;
      lexiboxPage.test.paint(cells);
    });
    const size = await cellSize(page);
    const shot = await takeScreenshot(page);
    const { width, height } = size;
    const unlit = [];
    for (let code = 0; code < 256; ++code) {
      const x0 = (code % 64) * width, y0 = Math.floor(code / 64) * height;
      let lit = false;
      for (let y = y0; y < y0 + height && !lit; ++y)
        for (let x = x0; x < x0 + width && !lit; ++x) if (shot.pixel(x, y) !== '#000000') lit = true;
      if (!lit) unlit.push(code);
    }
    assert.deepEqual(unlit, [0, 32, 255]);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
