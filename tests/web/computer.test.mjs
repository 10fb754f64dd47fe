// A game against the computer in the page, started from its control with a
// level chosen: a person on the key pad plays a round through to the winner,
// and Quit on the pad ends the game at the computer's command menu.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { openPage, screenText, waitForEnd, TEST_TIMEOUT } from './game_page.js';

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 2, mobile: true, hasTouch: true };
const PUZZLES = 'Animals,Barks at the postman,DOG\r\nAnimals,Lives in a hive,BEE\r\nWeather,Falls from a cloud,RAIN\r\n';

// A page held before its first game, with the puzzles above, that starts a
// game against the computer at `level` from the menu.
async function gameAgainst(browser, level, randoms = null) {
  const page = await openPage(browser, { hold: true, page: await browser.newPage(PHONE) });
  if (randoms) await page.evaluate((r) => lexiboxPage.test.setRandom(r), randoms);
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from(PUZZLES) });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
  await page.tapElement('#menu-button');
  await page.evaluate((l) => { document.getElementById('computer-level').value = l; }, level);
  await page.tapElement('#computer-game');
  await page.waitFor(() => lexiboxPage.playing);
  return page;
}

// What the pad offers now: the screen it is for, whether it says the
// computer plays, and its keys.
function padNow(page) {
  return page.evaluate(() => {
    const pad = document.getElementById('pad');
    return { asks: pad.dataset.asks, computer: !!pad.querySelector('.note'), waiting: lexiboxPage.test.waiting,
             queued: lexiboxPage.keys.length, taken: lexiboxPage.keysTaken, playing: lexiboxPage.playing,
             keys: [...pad.querySelectorAll('button:not(:disabled)')].map((b) => b.textContent) };
  });
}

async function tap(page, label) {
  const index = await page.evaluate((l) => [...document.querySelectorAll('#pad button')].findIndex((b) => b.textContent === l && !b.disabled) + 1, label);
  assert.ok(index, `the pad offers ${label}`);
  await page.tapElement(`#pad button:nth-of-type(${index})`);
}

const heard = (page) => page.evaluate(() => [...document.querySelectorAll('#announcements p')].map((p) => p.textContent));

test('a person on the key pad plays a round against the hard computer through to the winner', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await gameAgainst(browser, 'hard');
    await page.evaluate(() => {
      window.said = [];
      new MutationObserver((changes) => {
        for (const change of changes) for (const node of change.addedNodes) said.push(node.textContent);
      }).observe(document.getElementById('announcements'), { childList: true });
    });
    // The person's plan for each screen; letters in the order English uses them.
    const plans = { Instructions: ['No'], Rounds: ['1', 'Enter'], Sound: ['No'], Name: ['K', 'i', 'm', 'Enter'],
                    LogonConfirm: ['Start the game'], CommandMenu: ['Roll'], AnyKey: ['Press any key'] };
    const ORDER = [...'ETAOINSHRDLUCMFWYPVBGKQJXZ'];
    let pending = [];
    let sawComputer = false;
    let lastScreen = '';
    for (;;) {
      const pad = await padNow(page);
      if (!pad.playing) break;
      if (!pad.waiting || pad.queued || !pad.asks) { await page.sleep(50); continue; }
      if (pad.computer) {
        sawComputer = true;
        // The computer's turn: nothing of the person's but Esc and its
        // messages' Go on, and no key of the game's.
        assert.ok(pad.keys.every((k) => k === 'Quit' || k === 'Go on'), `the pad on the computer's turn: ${pad.keys}`);
        await page.sleep(50);
        continue;
      }
      if (!pending.length) pending = pad.asks === 'Letter' ? [ORDER.find((l) => pad.keys.includes(l))] : [...plans[pad.asks]];
      if (pad.asks === 'AnyKey') lastScreen = await screenText(page);
      await tap(page, pending.shift());
      await page.waitFor((n) => lexiboxPage.keysTaken > n || !lexiboxPage.playing, pad.taken);
    }
    assert.ok(sawComputer, 'the computer had turns');
    assert.match(lastScreen, /GAME OVER !/);
    assert.match(lastScreen, /Game Winner: (Kim|Computer| TIE ! )/);
    assert.match(lastScreen, /2 :Computer/);
    const told = await page.evaluate(() => said);
    assert.ok(told.some((t) => /^Computer's turn: \$[\d,]+\.$/.test(t)), 'the computer\'s turns are announced');
    assert.ok(told.some((t) => /^Game over: /.test(t)), 'the winner is announced');
    assert.ok(told.includes('The computer types its name.'));
    assert.equal(await page.isTextVisible('The game has ended.'), true);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test("Quit on the pad ends the game at the computer's command menu", { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    // The first puzzle, and doubles for the person's first roll.
    const page = await gameAgainst(browser, 'easy', [0.1, 0.25, 0.25]);
    const answer = async (asks, label) => {
      await page.waitFor((a) => document.getElementById('pad').dataset.asks === a && lexiboxPage.test.waiting && !lexiboxPage.keys.length, asks);
      await tap(page, label);
    };
    for (const [asks, label] of [['Instructions', 'No'], ['Rounds', '1'], ['Rounds', 'Enter'], ['Sound', 'No'],
                                 ['Name', 'K'], ['Name', 'Enter']]) await answer(asks, label);
    // The computer types its own name: the pad has nothing for it.
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'Name' && document.querySelector('#pad .note'));
    assert.deepEqual((await padNow(page)).keys, []);
    for (const [asks, label] of [['LogonConfirm', 'Start the game'], ['CommandMenu', 'Roll'], ['AnyKey', 'Press any key']])
      await answer(asks, label);
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'CommandMenu' && document.querySelector('#pad .note'));
    assert.deepEqual((await padNow(page)).keys, ['Quit']);
    await tap(page, 'Quit');
    await waitForEnd(page);
    assert.ok((await heard(page)).includes("Computer's turn: $0."));
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('Play the computer during a game of two ends that game and starts one against the computer', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, { page: await browser.newPage(PHONE) });
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'Instructions');
    assert.equal(await page.evaluate(() => lexiboxPage.computer), null);
    await page.tapElement('#menu-button');
    await page.tapElement('#computer-game');
    await page.waitFor(() => lexiboxPage.computer === 'fair' && document.getElementById('pad').dataset.asks === 'Instructions');
    assert.ok((await heard(page)).includes('End of the game.'), 'the game of two ended first');
    for (const label of ['No', '1', 'Enter', 'No', 'K', 'Enter']) {
      await page.waitFor((l) => [...document.querySelectorAll('#pad button')].some((b) => b.textContent === l), label);
      await tap(page, label);
    }
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'Name' && document.querySelector('#pad .note'));
    assert.equal(await page.isVisible('#ended'), false);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
