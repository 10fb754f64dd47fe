// Starts Debian's Chromium headless on a fresh profile and opens the page.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// The browser named by LEXIBOX_CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.LEXIBOX_CHROMIUM) return process.env.LEXIBOX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (error) { /* try the next */ }
  }
  throw new Error('no chromium found on PATH (or set LEXIBOX_CHROMIUM)');
}

export function pagePath() {
  const page = process.env.LEXIBOX_PAGE;
  if (!page) throw new Error('LEXIBOX_PAGE must name the built lexibox.html');
  return path.resolve(page);
}

// One browser for a test file; closing it removes its profile too.
export async function launchBrowser({ deviceScaleFactor = 1 } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'lexibox-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  // The sandbox stays on for everyone but root, where Chromium will not start with it.
  const asRoot = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args, chromiumSandbox: !asRoot,
    viewport: { width: 1024, height: 768 }, deviceScaleFactor,
  });
  // Slow machines (CI's have two cores) get the time they need.
  context.setDefaultTimeout(60000);
  const close = async () => {
    try { await context.close(); } finally { rmSync(profile, { recursive: true, force: true }); }
  };
  return { context, close, profile };
}

// Opens the page, optionally held before its first game so a test can set it up.
export async function openPage(context, { hold = false, page = null, url = null } = {}) {
  page = page || await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (hold) await page.addInitScript(() => { window.lexiboxHold = true; });
  await page.goto(url || pathToFileURL(pagePath()).href);
  await page.waitForFunction(() => window.lexiboxPage && lexiboxPage.canvas);
  page.lexiboxErrors = errors;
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
  await page.waitForFunction((t) => {
    const cells = lexiboxPage.test.cells();
    let all = '';
    for (const c of cells) { const code = c & 0xff; all += code === 0 ? ' ' : lexiboxPage.glyphs[code]; }
    return all.includes(t);
  }, text, { timeout });
}

// Waits until the game waits for a key with none queued.
export async function waitForKeyWait(page, timeout = 60000) {
  await page.waitForFunction(() => lexiboxPage.test.waiting && lexiboxPage.keys.length === 0, null, { timeout });
}

export async function waitForEnd(page, timeout = 60000) {
  await page.waitForFunction(() => !lexiboxPage.playing, null, { timeout });
}

// The key name Playwright presses for a PC key code of the script.
export function keyName(code) {
  if (code === 13) return 'Enter';
  if (code === 32) return 'Space';
  if (code === 27) return 'Escape';
  if (code === 8) return 'Backspace';
  return String.fromCharCode(code);
}

// Takes a real screenshot of the canvas and keeps its pixels in the page, where
// `shotPixel(x, y)` reads them back as '#rrggbb'.
export async function takeScreenshot(page) {
  const box = await page.locator('#screen').boundingBox();
  const png = await page.screenshot({ clip: box });
  await page.evaluate(async (data) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height);
    window.shotPixel = (x, y) => {
      const i = (y * pixels.width + x) * 4;
      return '#' + [0, 1, 2].map((k) => pixels.data[i + k].toString(16).padStart(2, '0')).join('');
    };
    window.shotSize = { width: image.width, height: image.height };
  }, png.toString('base64'));
  return page.evaluate(() => window.shotSize);
}

export async function shotPixel(page, x, y) {
  return page.evaluate(([px, py]) => window.shotPixel(px, py), [x, y]);
}

// The pixels of a rectangle of the last screenshot, row by row.
export async function shotRegion(page, x, y, width, height) {
  return page.evaluate(([x0, y0, w, h]) => {
    const rows = [];
    for (let py = y0; py < y0 + h; ++py) {
      const row = [];
      for (let px = x0; px < x0 + w; ++px) row.push(window.shotPixel(px, py));
      rows.push(row);
    }
    return rows;
  }, [x, y, width, height]);
}

// Types keys one after another, each once the game has taken the one before.
export async function typeKeys(page, keys) {
  for (const key of keys) {
    const before = await page.evaluate(() => lexiboxPage.keysTaken);
    await page.keyboard.press(key);
    await page.waitForFunction((n) => lexiboxPage.keysTaken > n, before, { timeout: 60000 });
  }
}

// No instructions, one round, no sound, Ann and Bob: the board with the menu.
export const TO_THE_BOARD = ['n', '1', 'Enter', 'n', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter', 'Space'];
