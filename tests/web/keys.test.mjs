// Keys in the page: what the game takes stays from the browser, the browser's
// own shortcuts keep working, and keys typed ahead or mashed during the
// animations reach the game, all of them and in order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { openPage, rowText, typeKeys, waitForEnd, waitForText, TO_THE_BOARD, TEST_TIMEOUT } from './game_page.js';

// Remembers, for each key, whether the page kept it from the browser.
async function watchDefaults(page) {
  await page.evaluate(() => {
    window.keyDefaults = [];
    document.addEventListener('keydown', (event) => {
      if (event.key !== 'Control') window.keyDefaults.push([event.key, event.defaultPrevented]);
    });
  });
}

test('the game takes Backspace, Tab, Space and F1 from the browser and leaves it F5, F11, F12 and its Ctrl shortcuts', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    await typeKeys(page, ['n', '1', 'Enter', 'n']);
    await waitForText(page, 'Name');
    await watchDefaults(page);
    const url = page.url();
    await typeKeys(page, ['A', 'n', 'x', 'Backspace', 'Tab', 'Backspace', 'F1', 'Space']);
    for (const key of ['F5', 'F11', 'F12', 'Control+t', 'Control+w', 'Control+r']) await page.press(key);
    const defaults = Object.fromEntries(await page.evaluate(() => window.keyDefaults));
    assert.deepEqual(defaults, {
      A: true, n: true, x: true, Backspace: true, Tab: true, F1: true, ' ': true,
      F5: false, F11: false, F12: false, t: false, w: false, r: false,
    });
    // Backspace edited the name rather than leaving the page, and the page is still there.
    assert.equal(page.url(), url);
    assert.match(await rowText(page, await page.evaluate(() => lexiboxPage.cursor.row)), /An/);
    // The Ctrl shortcuts never reached the game; the F-keys did, as on the PC.
    const taken = await page.evaluate(() => lexiboxPage.test.takenKeys.slice(-10));
    assert.ok(!taken.includes('t'.charCodeAt(0)) && !taken.includes(20));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('keys typed ahead of the title and mashed during the dice and the reveal all arrive, in order', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser);
    // Straight away, while the title still slides in.
    const pressed = [];
    const press = async (key, code) => { await page.press(key); pressed.push(code); };
    for (const key of TO_THE_BOARD) await press(key, key === 'Enter' ? 13 : key === 'Space' ? 32 : key.charCodeAt(0));
    // Rolls with letters and junk typed while the dice still roll.
    for (let round = 0; round < 6; ++round) {
      await press('R', 82);
      for (const key of 'qzjxk') await press(key, key.charCodeAt(0));
      await press('Space', 32);
    }
    await page.sleep(3000);
    const { taken, queued } = await page.evaluate(() => ({ taken: lexiboxPage.test.takenKeys, queued: lexiboxPage.keys }));
    assert.deepEqual(taken.concat(queued), pressed.slice(0, taken.length + queued.length));
    assert.equal(taken.length + queued.length, pressed.length, 'no key was lost');
    assert.ok(taken.length > TO_THE_BOARD.length, 'the game got past the log-on on typed-ahead keys');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

for (const [name, key] of [['Ctrl-C', 'Control+c'], ['Esc at the menu', 'Escape']]) {
  test(`${name} ends the game, and the page offers a new one`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launch();
    try {
      const page = await openPage(browser);
      await waitForText(page, 'Instructions (Y/n)?:');
      await typeKeys(page, TO_THE_BOARD);
      await page.press(key);
      await waitForEnd(page);
      assert.equal(await page.isTextVisible('The game has ended.'), true);
      // Nothing of the last screen is left: every cell is blank.
      assert.equal(await page.evaluate(() => lexiboxPage.test.cells().every((c) => c === 0x0720)), true);
      // The button has the focus: Enter starts the new game, as a click does.
      if (key === 'Escape') await page.press('Enter');
      else await page.click('#new-game');
      await waitForText(page, 'Instructions (Y/n)?:');
      assert.equal(await page.isTextVisible('The game has ended.'), false);
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}
