// The key pad: at each screen just the keys that screen takes, the letters
// named already shown as used; and its keys are the keyboard's own, in the
// same queue as typed keys, with Esc and Ctrl-C ending the game.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { openPage, rowText, typeKeys, waitForEnd, waitForText, TEST_TIMEOUT } from './game_page.js';

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, mobile: true, hasTouch: true };
const LETTERS = [...'ABCDEFGHIJKLMNOPQRSTUVWXYZ'];
const ENTRY = ['Backspace', 'Enter', 'Keyboard'];

// A page held before its first game, with one puzzle, CAT, and dice that
// never come out doubles.
async function catPage(browser) {
  const page = await openPage(browser, { hold: true, page: await browser.newPage(PHONE) });
  await page.evaluate(() => lexiboxPage.test.setRandom([0.5, 0.1, 0.4]));
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from('Animals,Pet that purrs,CAT\r\n') });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
  await page.evaluate(() => { lexiboxPage.test.play(); });
  return page;
}

// The pad's keys once it shows `asks`: their labels and those shown as used.
async function padFor(page, asks) {
  await page.waitFor((a) => document.getElementById('pad').dataset.asks === a, asks);
  return page.evaluate(() => {
    const buttons = [...document.querySelectorAll('#pad button')];
    return { keys: buttons.map((b) => b.textContent), used: buttons.filter((b) => b.disabled).map((b) => b.textContent) };
  });
}

async function tapKey(page, label) {
  const index = await page.waitFor((l) => {
    const i = [...document.querySelectorAll('#pad button')].findIndex((b) => b.textContent === l && !b.disabled);
    return i + 1;
  }, label);
  await page.tapElement(`#pad button:nth-of-type(${index})`);
}

test('at each screen the pad holds just the keys it takes, the letters named already shown as used', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await catPage(browser);
    // Keys typed to reach each screen, and the pad it then shows.
    const steps = [
      [[], 'Instructions', ['Yes', 'No']],
      [['n'], 'Rounds', [...'1234567890', ...ENTRY]],
      [['1', 'Enter'], 'Sound', ['Yes', 'No']],
      [['n'], 'Name', [...LETTERS, 'Caps', 'Space', ...ENTRY]],
      [['A', 'n', 'n', 'Enter'], 'Name', [...LETTERS, 'Caps', 'Space', ...ENTRY]],
      [['B', 'o', 'b', 'Enter'], 'LogonConfirm', ['Start the game', 'Fill in again']],
      [['Space'], 'CommandMenu', ['Roll', 'Guess', 'Quit']],
      [['R'], 'Letter', LETTERS, []],
      // E is not in CAT: the message, then Bob's turn.
      [['E'], 'AnyKey', ['Press any key']],
      [['Space'], 'CommandMenu', ['Roll', 'Guess', 'Quit']],
      [['R'], 'Letter', LETTERS, ['E']],
      [['T', 'G'], 'Answer', [...LETTERS, 'Space', ...ENTRY]],
      // The last round's scores.
      [['C', 'A', 'T', 'Enter'], 'AnyKey', ['Press any key']],
    ];
    for (const [keys, asks, wanted, used] of steps) {
      await typeKeys(page, keys);
      const pad = await padFor(page, asks);
      assert.deepEqual(pad.keys, wanted, `the pad at ${asks} after ${keys.join(' ')}`);
      if (used) assert.deepEqual(pad.used, used, `letters shown as used after ${keys.join(' ')}`);
    }
    await typeKeys(page, ['Space']);
    await waitForEnd(page);
    assert.deepEqual(await padFor(page, ''), { keys: [], used: [] }, 'between games the pad is empty');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test("the pad's keys are the keyboard's: one queue with typed keys, Enter on a pad key once, a name's capital, Quit and End the game", { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await catPage(browser);
    const taken = () => page.evaluate(() => lexiboxPage.test.takenKeys.slice());
    for (const label of ['No', '1', 'Enter', 'No']) await tapKey(page, label);
    // A name by taps: a capital first, small letters after.
    await padFor(page, 'Name');
    for (const label of ['A', 'n', 'n']) await tapKey(page, label);
    await waitForText(page, 'Ann');
    await tapKey(page, 'Enter');
    // Enter on a pad key reached by the keyboard presses that key, once.
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'Name' && lexiboxPage.keysTaken === 8);
    await page.evaluate(() => document.querySelector('#pad button[data-key="66"]').focus());
    await page.press('Enter');
    await page.waitFor(() => lexiboxPage.keysTaken === 9);
    assert.deepEqual((await taken()).slice(-1), [66]);
    assert.equal(await page.evaluate(() => document.activeElement.textContent), 'b', 'the focus stays on the key, now small');
    await page.evaluate(() => lexiboxPage.canvas.focus());
    await typeKeys(page, ['o', 'b', 'Enter']);
    assert.match(await rowText(page, 16), /Player #1 Name\.\.\.:\s+Ann\s/);
    assert.match(await rowText(page, 17), /Player #2 Name\.\.\.:\s+Bob\s/);
    await typeKeys(page, ['Space']);
    // A roll from the pad and a letter typed at once, during the dice: both
    // reach the game in the order they came.
    await padFor(page, 'CommandMenu');
    const before = (await taken()).length;
    await tapKey(page, 'Roll');
    await page.press('T');
    await page.waitFor(() => [...document.querySelectorAll('#announcements p')].some((p) => p.textContent === '1 letter T found.'));
    await padFor(page, 'CommandMenu');
    assert.deepEqual((await taken()).slice(before), [114, 84]);
    // Quit is Esc: the game ends at the command menu.
    await tapKey(page, 'Quit');
    await waitForEnd(page);
    assert.equal(await page.isTextVisible('The game has ended.'), true);

    // End the game, in the menu, is Ctrl-C: it ends the game at any screen.
    await page.tapElement('#new-game');
    await padFor(page, 'Instructions');
    await page.tapElement('#menu-button');
    await page.tapElement('#end-game');
    await waitForEnd(page);
    assert.deepEqual((await taken()).slice(-1), [3]);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
