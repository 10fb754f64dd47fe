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
export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'lexibox-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=user-gesture-required'];
  // The sandbox stays on for everyone but root, where Chromium will not start with it.
  const asRoot = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(), headless: true, args, chromiumSandbox: !asRoot,
    viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1,
  });
  const close = async () => {
    try { await context.close(); } finally { rmSync(profile, { recursive: true, force: true }); }
  };
  return { context, close };
}

// Opens the page, optionally held before its first game so a test can set it up.
export async function openPage(context, { hold = false } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  if (hold) await page.addInitScript(() => { window.lexiboxHold = true; });
  await page.goto(pathToFileURL(pagePath()).href);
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

export async function waitForText(page, text, timeout = 15000) {
  await page.waitForFunction((t) => {
    const cells = lexiboxPage.test.cells();
    let all = '';
    for (const c of cells) { const code = c & 0xff; all += code === 0 ? ' ' : lexiboxPage.glyphs[code]; }
    return all.includes(t);
  }, text, { timeout });
}

// Waits until the game waits for a key with none queued.
export async function waitForKeyWait(page, timeout = 15000) {
  await page.waitForFunction(() => lexiboxPage.test.waiting && lexiboxPage.keys.length === 0, null, { timeout });
}

export async function waitForEnd(page, timeout = 20000) {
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
