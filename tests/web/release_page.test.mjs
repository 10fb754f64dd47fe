// The player's page carries none of the tests' readings: no lexiboxPage.test,
// no way to fix the game's random numbers, and still plays. The test build
// is looked at the same way, so the check cannot pass on a word no build has.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { launch, fileURL } from './browser.js';
import { pagePath, releasePagePath, TEST_TIMEOUT } from './game_page.js';

const READINGS = ['lexiboxPage.test', 'page.test', 'scriptedRandom', 'lockstep'];

for (const [name, file, readings] of [["the player's page", releasePagePath, false], ['the test build', pagePath, true]]) {
  test(`${name} ${readings ? 'has' : 'has none of'} the tests' readings, and plays`, { timeout: TEST_TIMEOUT }, async () => {
    const text = readFileSync(file(), 'latin1');
    for (const word of READINGS) assert.equal(text.includes(word), readings, `${word} in ${name}`);

    const browser = await launch();
    try {
      const page = await browser.newPage();
      await page.goto(fileURL(file()));
      await page.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
      assert.equal(await page.evaluate(() => typeof lexiboxPage.test), readings ? 'object' : 'undefined');
      // The title comes up and takes a key, as it does for a player.
      const shows = (t) => page.waitFor((wanted) => Array.from(lexiboxPage.cells)
        .map((c) => ((c & 0xff) === 0 ? ' ' : lexiboxPage.glyphs[c & 0xff])).join('').includes(wanted), t);
      await shows('Instructions (Y/n)?:');
      await page.press('n');
      await shows('How many rounds (1-25)?');
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}
