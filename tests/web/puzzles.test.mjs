// The puzzle file in the page: a player's own file read by the game's reader,
// an empty one refused, the missing and too-large screens, and files that are no puzzle
// file at all (binary bytes, 50 MB), with the tab answering throughout.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { launch } from './browser.js';
import { openPage, waitForEnd, waitForText, TO_THE_BOARD, TEST_TIMEOUT } from './game_page.js';

const MISSING = "ERROR!  'kestro.one' file  missing";
const TOO_LARGE = 'File too large, maximum 1000 puzzles per file!';

// Bytes of every value, NUL and Ctrl-Z among them, the same on every run.
function binaryBytes(length) {
  const bytes = Buffer.alloc(length);
  let state = 12345;
  for (let i = 0; i < length; ++i) {
    state = (state * 1103515245 + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

const cases = [
  { name: 'a file of its own puzzles plays', file: Buffer.from('Tools,Drives in nails,HAMMER\r\n'), shows: 'Tools' },
  // The page says so, and the puzzles in use (here the bundled ones) stay.
  { name: 'an empty file is refused with a word, and the bundled puzzles play', file: Buffer.alloc(0), shows: 'Category:',
    refused: /kestro\.one is empty: still playing with the bundled puzzles/ },
  { name: 'no file at all gives the missing-file screen', file: null, shows: MISSING },
  { name: '1001 puzzles give the too-large screen', file: Buffer.from('A,b,C\r\n'.repeat(1001)), shows: TOO_LARGE },
  { name: 'a 50 MB file gives the too-large screen', file: Buffer.alloc(50 * 1024 * 1024, 'Big,file,LINE\r\n'), shows: TOO_LARGE },
  // Its first bytes hold a line end and no Ctrl-Z, so it reads as puzzles.
  { name: 'a binary file plays as the reader reads it', file: binaryBytes(4096), shows: 'Category:' },
];

for (const c of cases) {
  test(c.name, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launch();
    try {
      const page = await openPage(browser, { hold: true });
      if (c.file) {
        // Through a file on disk, as a player picks it (and as a 50 MB one must go).
        const folder = mkdtempSync(path.join(tmpdir(), 'lexibox-puzzles-'));
        const file = path.join(folder, 'kestro.one');
        writeFileSync(file, c.file);
        try {
          await page.setInputFiles('#puzzle-file', file);
          if (c.refused) {
            await page.waitFor(() => /empty/.test(document.getElementById('status').textContent));
            assert.match(await page.evaluate(() => document.getElementById('status').textContent), c.refused);
            assert.equal(await page.evaluate(() => lexiboxPage.puzzleBytes), null);
          } else {
            await page.waitFor(() => lexiboxPage.puzzleBytes !== null, undefined, { timeout: 60000 });
          }
        } finally {
          rmSync(folder, { recursive: true, force: true });
        }
      }
      await page.evaluate(() => { lexiboxPage.test.play(); });
      if (!c.file) await page.evaluate(() => lexiboxPage.test.removePuzzleFile());
      for (const key of TO_THE_BOARD) await page.press(key);
      await waitForText(page, c.shows);

      // The tab answers at once while the game shows its screen.
      const started = Date.now();
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
      assert.ok(Date.now() - started < 5000, 'the page still paints');

      if (c.shows === MISSING || c.shows === TOO_LARGE) {
        await page.press('Space');
        await waitForEnd(page);
        assert.equal(await page.isTextVisible('The game has ended.'), true);
      } else {
        assert.equal(await page.evaluate(() => lexiboxPage.playing), true);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}
