// What a screen reader gets: the live region's announcements through a whole
// game, each event once and in order and nothing per frame, the screen's rows
// as text; and the page's title, language, names and keyboard focus.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { expectedGame, keyName, openPage, playLockstep, prepareScripted, TEST_TIMEOUT } from './game_page.js';

const script = expectedGame('two-rounds');

// The two-round game (web_expected_game two-rounds), its file chosen before
// it starts and the puzzle asked for at the first command menu of round 2.
const HEARD = [
  `Playing with your kestro.one (${Buffer.from(script.puzzles, 'latin1').length} bytes) from the next round.`,
  'LEXIBOX, the word puzzle. Instructions? Yes or no.',
  'How many rounds, 1 to 25? Type the number, then Enter.',
  'Sound effects on? Yes or no.',
  "Player 1's name, up to 11 characters, then Enter.",
  "Player 2's name, up to 11 characters, then Enter.",
  'Press Q to fill the form in again, or any other key to start the game.',
  'Round 1 of 2. Animals: Pet that purrs. 3 letters.',
  "Ann's turn: $0. Roll or guess.",
  'Rolled 7: $70 a letter. Name a letter.',
  '1 letter T found.',
  "Ann's turn: $70. Roll or guess.",
  'Rolled 4.',
  'Doubles, player 1 loses turn.',
  "Bob's turn: $0. Roll or guess.",
  'Rolled 7: $70 a letter. Name a letter.',
  'No letter Z.',
  "Ann's turn: $70. Roll or guess.",
  'Type the whole answer: 3 characters, blanks included, then Enter.',
  'Right! The answer: CAT.',
  'After round 1, Ann leads with $170. Ann $170, Bob $0.',
  'Round 2 of 2. Weather: Seen on a clear day. 2 words, 7 letters.',
  "Ann's turn: $170. Roll or guess.",
  'Weather: Seen on a clear day. 2 words, 7 letters: Word 1: blank, blank, blank, blank. Word 2: blank, blank, blank.',
  'Type the whole answer: 8 characters, blanks included, then Enter.',
  'WRONG!',
  "Bob's turn: $0. Roll or guess.",
  'Rolled 11: $110 a letter. Name a letter.',
  '1 letter S found.',
  "Bob's turn: $110. Roll or guess.",
  'Rolled 3: $30 a letter. Name a letter.',
  '1 letter K found.',
  "Bob's turn: $140. Roll or guess.",
  'Type the whole answer: 8 characters, blanks included, then Enter.',
  'Right! The answer: BLUE SKY.',
  'After round 2, Bob leads with $240. Ann $170, Bob $240.',
  'Game over: Bob wins the game with $240.',
  'End of the game.',
];

test('the live region tells a whole game, each event once and in order, and the rows follow the screen without a write per frame', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, { hold: true });
    // One polite live region, there from the start, before anything is said.
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('[aria-live]')].map((e) => [e.id, e.getAttribute('aria-live'), e.textContent])),
                     [['announcements', 'polite', '']]);
    await page.evaluate(() => {
      window.heard = [];
      window.rowWrites = 0;
      new MutationObserver((changes) => {
        for (const change of changes) for (const node of change.addedNodes) heard.push(node.textContent);
      }).observe(document.getElementById('announcements'), { childList: true });
      new MutationObserver(() => ++rowWrites).observe(document.getElementById('screen-text'), { childList: true, characterData: true, subtree: true });
    });
    await prepareScripted(page, script);
    const started = Date.now();
    await page.evaluate(() => { lexiboxPage.test.play(); });
    const askAt = script.keys.indexOf('g'.charCodeAt(0), script.keys.indexOf('g'.charCodeAt(0)) + 1);
    let rowsAtScores = null;
    await playLockstep(page, script, async (_, key, index) => {
      if (index === askAt) {
        // As a keyboard reaches it: it shows once it has the focus.
        await page.evaluate(() => document.getElementById('say-puzzle').focus());
        await page.press('Enter');
      }
      if (index === script.keys.length - 1) rowsAtScores = await page.evaluate(() => document.getElementById('screen-text').textContent);
      await page.press(keyName(key));
    });
    await page.waitFor(() => heard.length && heard[heard.length - 1] === 'End of the game.');
    assert.deepEqual(await page.evaluate(() => heard), HEARD);

    // The rows as text: the last score screen, row by row, without its frame.
    const rows = rowsAtScores.split('\n');
    assert.equal(rows.length, 25);
    assert.match(rows[7], /^\s+Game Winner: Bob$/);
    assert.match(rows[15], /^\s+2 :Bob\s+\$240$/);
    // Written at the waits and at most twice a second while the screen moves,
    // however many frames the title, the dice and the reveals paint.
    const { writes, frames } = await page.evaluate(() => ({ writes: rowWrites, frames: lexiboxPage.test.paintTimes.length }));
    const seconds = (Date.now() - started) / 1000;
    assert.ok(writes <= script.checkpoints.length + 2 * seconds + 2, `${writes} writes of the rows in ${seconds} s`);
    assert.ok(frames > writes * 2, `${frames} frames painted against ${writes} writes of the rows`);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('the page has a title and a language, every button a name, and the keyboard focus shows', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch({ hasTouch: true });
  try {
    const page = await openPage(browser);
    await page.waitFor(() => document.querySelectorAll('#pad button').length === 2);
    const page_ = await page.evaluate(() => ({
      title: document.title, lang: document.documentElement.lang,
      nameless: [...document.querySelectorAll('button, select, textarea, canvas')]
        .filter((e) => !(e.getAttribute('aria-label') || e.textContent.trim() || e.labels?.length))
        .map((e) => e.outerHTML),
    }));
    assert.equal(page_.title, 'LEXIBOX');
    assert.equal(page_.lang, 'en');
    assert.deepEqual(page_.nameless, []);
    // Tab moves through the controls once one has the focus, each showing
    // its outline; the file control among them, which Enter opens.
    await page.evaluate(() => document.getElementById('menu-button').focus());
    await page.press('Enter');
    const seen = [];
    for (let i = 0; i < 8; ++i) {
      await page.press('Tab');
      seen.push(await page.evaluate(() => {
        const e = document.activeElement;
        const style = getComputedStyle(e);
        return { id: e.id, outline: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2 };
      }));
    }
    assert.ok(seen.some((s) => s.id === 'puzzle-button'), `Tab reaches the file control: ${JSON.stringify(seen)}`);
    assert.deepEqual(seen.filter((s) => !s.outline), [], 'every control Tab reaches shows its focus');
    await page.evaluate(() => {
      window.chooserOpened = false;
      document.getElementById('puzzle-file').addEventListener('click', () => { chooserOpened = true; });
      document.getElementById('puzzle-button').focus();
    });
    await page.press('Enter');
    assert.equal(await page.evaluate(() => chooserOpened), true, 'Enter on the file control opens the chooser');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
