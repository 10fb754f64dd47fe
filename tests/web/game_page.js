// The LEXIBOX page under test, on top of the DevTools client (browser.js):
// opening it, reading its screen back as text, waiting for what the game
// does, typing at it, and looking at the pixels of the screen.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { decodePNG, fileURL } from './browser.js';

export function pagePath() {
  const page = process.env.LEXIBOX_PAGE;
  if (!page) throw new Error('LEXIBOX_PAGE must name the built lexibox.html');
  return path.resolve(page);
}

// Long enough for a slow machine (CI's have two cores), short enough that a
// hung test is reported by name before ctest ends the whole file.
export const TEST_TIMEOUT = 240000;

// Opens the page in `page` (a new one of the browser's when not given),
// optionally held before its first game so a test can set it up, from disk
// or from `url`.
export async function openPage(browser, { hold = false, page = null, url = null } = {}) {
  page = page || await browser.newPage();
  if (hold) await page.addInitScript(() => { window.lexiboxHold = true; });
  await page.goto(url || fileURL(pagePath()));
  await page.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
  return page;
}

// The text of a row 1-25 of the cells the game presented last, blanks kept.
export async function rowText(page, row) {
  return page.evaluate((r) => {
    const cells = lexiboxPage.test.cells().slice((r - 1) * 80, r * 80);
    return cells.map((c) => { const code = c & 0xff; return code === 0 ? ' ' : lexiboxPage.glyphs[code]; }).join('');
  }, row);
}

export async function screenText(page) {
  const rows = [];
  for (let row = 1; row <= 25; ++row) rows.push(await rowText(page, row));
  return rows.join('\n');
}

export async function waitForText(page, text, timeout = 60000) {
  await page.waitFor((t) => {
    const cells = lexiboxPage.test.cells();
    let all = '';
    for (const c of cells) { const code = c & 0xff; all += code === 0 ? ' ' : lexiboxPage.glyphs[code]; }
    return all.includes(t);
  }, text, { timeout });
}

// Waits until the game waits for a key with none queued.
export async function waitForKeyWait(page, timeout = 60000) {
  await page.waitFor(() => lexiboxPage.test.waiting && lexiboxPage.keys.length === 0, undefined, { timeout });
}

export async function waitForEnd(page, timeout = 60000) {
  await page.waitFor(() => !lexiboxPage.playing, undefined, { timeout });
}

// The key to press for a PC key code of the script.
export function keyName(code) {
  if (code === 13) return 'Enter';
  if (code === 32) return 'Space';
  if (code === 27) return 'Escape';
  if (code === 8) return 'Backspace';
  return String.fromCharCode(code);
}

// Types keys one after another, each once the game has taken the one before.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    const before = await page.evaluate(() => lexiboxPage.keysTaken);
    await page.press(key);
    await page.waitFor((n) => lexiboxPage.keysTaken > n, before);
  }
}

// A real screenshot of the canvas, in device pixels: { width, height,
// pixel(x, y) as '#rrggbb' }. The whole view is taken and the canvas cut
// out where it lies on the device's pixels, so nothing is resampled.
export async function takeScreenshot(page) {
  const place = await page.evaluate(() => {
    const box = document.getElementById('screen').getBoundingClientRect();
    return { x: box.x, y: box.y, ratio: devicePixelRatio, width: lexiboxPage.canvas.width, height: lexiboxPage.canvas.height };
  });
  const shot = decodePNG(await page.screenshot());
  const left = Math.round(place.x * place.ratio), top = Math.round(place.y * place.ratio);
  return { width: Math.min(place.width, shot.width - left), height: Math.min(place.height, shot.height - top),
           left, top, pixel: (x, y) => shot.pixel(left + x, top + y) };
}

// A browser whose pixels are `ratio` device pixels to the CSS pixel, as a
// phone's or a high-density screen's are (Chromium's emulated ratio scales
// the picture after laying it out in CSS pixels, which no device does).
export function launchAtRatio(launch, ratio, options = {}) {
  return launch({ ...options, deviceScaleFactor: 0,
                  args: [...(options.args || []), `--force-device-scale-factor=${ratio}`] });
}

// The pixels of a rectangle of a screenshot, row by row.
export function shotRegion(shot, x, y, width, height) {
  const rows = [];
  for (let py = y; py < y + height; ++py) {
    const row = [];
    for (let px = x; px < x + width; ++px) row.push(shot.pixel(px, py));
    rows.push(row);
  }
  return rows;
}

// No instructions, one round, no sound, Ann and Bob: the board with the menu.
export const TO_THE_BOARD = ['n', '1', 'Enter', 'n', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter', 'Space'];

// The player's page, built without the tests' readings.
export function releasePagePath() {
  const page = process.env.LEXIBOX_RELEASE_PAGE;
  if (!page) throw new Error('LEXIBOX_RELEASE_PAGE must name the lexibox.html built without test readings');
  return path.resolve(page);
}

// A scripted game as the terminal build plays it on the fakes
// (web_expected_game): its puzzles, keys, random numbers, the tones it hands
// out and, at each wait for a key, the cells and the cursor. Played once a
// test file and name.
const expectedGames = new Map();
export function expectedGame(name = null) {
  if (!expectedGames.has(name)) {
    const program = process.env.LEXIBOX_EXPECTED_GAME;
    if (!program) throw new Error('LEXIBOX_EXPECTED_GAME must name web_expected_game');
    expectedGames.set(name, JSON.parse(execFileSync(program, name ? [name] : [],
                                                    { encoding: 'utf8', maxBuffer: 1 << 26 })));
  }
  return expectedGames.get(name);
}

// The first cells where the page differs from the terminal build, as text.
export function cellDifferences(actual, wanted) {
  const rows = [];
  for (let i = 0; i < wanted.length; ++i) {
    if (actual[i] !== wanted[i]) rows.push(`row ${Math.floor(i / 80) + 1} column ${(i % 80) + 1}: ` +
      `page ${actual[i].toString(16)}, terminal build ${wanted[i].toString(16)}`);
  }
  return rows.slice(0, 10).join('\n');
}

// Sets a page held before its first game up for a scripted game: lockstep,
// the script's random numbers and its puzzle file, through the file control.
export async function prepareScripted(page, script) {
  await page.evaluate((randoms) => {
    lexiboxPage.test.lockstep = true;
    lexiboxPage.test.setRandom(randoms);
  }, script.randoms);
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from(script.puzzles, 'latin1') });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
}

// Plays a prepared script in lockstep: at each wait the page must show what
// the terminal build showed at the same wait; then `deliver(page, key,
// index)` sends the key by whatever way the test plays. Answers when each
// wait began, on the page's clock.
export async function playLockstep(page, script, deliver, timeout = 120000) {
  const waitsBegan = [];
  for (let i = 0; i < script.checkpoints.length; ++i) {
    await page.waitFor((n) => lexiboxPage.test.waiting && lexiboxPage.keysTaken === n, i, { timeout });
    const shown = await page.evaluate(() => ({ cells: lexiboxPage.test.cells(), cursor: lexiboxPage.test.cursor(),
                                                now: performance.now() }));
    waitsBegan.push(shown.now);
    const wanted = script.checkpoints[i];
    assert.equal(cellDifferences(shown.cells, wanted.cells), '', `at wait ${i + 1}`);
    assert.deepEqual([shown.cursor.row, shown.cursor.column, shown.cursor.shape, shown.cursor.colour], wanted.cursor,
                     `cursor at wait ${i + 1}`);
    await deliver(page, script.keys[i], i);
  }
  await waitForEnd(page, timeout);
  return waitsBegan;
}
