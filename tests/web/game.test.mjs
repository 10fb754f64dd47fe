// The title, and a whole one-round game in the page, wait by wait the same as
// the same game on the fakes; and its tones, as scheduled on WebAudio.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launch, serveFolder } from './browser.js';
import { openPage, pagePath, rowText, waitForEnd, waitForText, keyName, TEST_TIMEOUT } from './game_page.js';

const expected = JSON.parse(execFileSync(process.env.LEXIBOX_EXPECTED_GAME, { encoding: 'utf8', maxBuffer: 1 << 26 }));

for (const from of ['disk', 'a static server']) {
  test(`the page opens on the title from ${from}, asking for nothing else`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launch();
    // A static server of the page's folder, on a port of the system's choosing.
    const server = from === 'disk' ? null : await serveFolder(path.dirname(pagePath()));
    try {
      const opened = await openPage(browser, { url: server?.url(path.basename(pagePath())) });
      await waitForText(opened, 'Instructions (Y/n)?:');
      assert.match(await rowText(opened, 14), /W O R D {3}P U Z Z L E/);
      assert.deepEqual(opened.requests.filter((url) => !url.startsWith('data:')), [opened.url()]);
      assert.deepEqual(opened.errors, []);
      assert.equal(await opened.evaluate(() => lexiboxPage.test.state().playing), true);
    } finally {
      await server?.close();
      await browser.close();
    }
  });
}

function differences(actual, wanted) {
  const rows = [];
  for (let i = 0; i < wanted.length; ++i) {
    if (actual[i] !== wanted[i]) rows.push(`row ${Math.floor(i / 80) + 1} column ${(i % 80) + 1}: ` +
      `page ${actual[i].toString(16)}, terminal build ${wanted[i].toString(16)}`);
  }
  return rows.slice(0, 10).join('\n');
}

// Plays the scripted game in lockstep: at each wait the page must show what
// the terminal build showed at the same wait; then the key goes in.
async function playScripted(page) {
  await page.evaluate((randoms) => {
    lexiboxPage.test.lockstep = true;
    lexiboxPage.test.setRandom(randoms);
  }, expected.randoms);
  // The player's own file, through the control beside the screen.
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from(expected.puzzles, 'latin1') });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
  await page.evaluate(() => { lexiboxPage.test.play(); });
  const waitsBegan = [];
  for (let i = 0; i < expected.checkpoints.length; ++i) {
    await page.waitFor((n) => lexiboxPage.test.waiting && lexiboxPage.keysTaken === n, i, { timeout: 60000 });
    const shown = await page.evaluate(() => ({ cells: lexiboxPage.test.cells(), cursor: lexiboxPage.test.cursor(),
                                                now: performance.now() }));
    waitsBegan.push(shown.now);
    const wanted = expected.checkpoints[i];
    assert.equal(differences(shown.cells, wanted.cells), '', `at wait ${i + 1}`);
    assert.deepEqual([shown.cursor.row, shown.cursor.column, shown.cursor.shape, shown.cursor.colour], wanted.cursor, `cursor at wait ${i + 1}`);
    await page.press(keyName(expected.keys[i]));
  }
  await waitForEnd(page);
  assert.equal(await page.isTextVisible('The game has ended.'), true);
  assert.equal(await page.isVisible('#new-game'), true);
  return { tones: await page.evaluate(() => lexiboxPage.test.tones), waitsBegan };
}

// The tones in runs: those handed out between two keys (the dice's clicks,
// the reveal's scale and tune).
function byKey(list) {
  const groups = new Map();
  for (const t of list) {
    if (!groups.has(t.keysTaken)) groups.set(t.keysTaken, []);
    groups.get(t.keysTaken).push(t);
  }
  return groups;
}

test('a scripted one-round game shows what the terminal build shows, wait by wait, to the end', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, { hold: true });
    const { tones } = await playScripted(page);

    // Each run has the same pitches, lengths and spacing on WebAudio's clock
    // as on the fakes' clock. A page held up by a busy machine may start a
    // tone after the one before has ended, as the terminal build would: the
    // spacing is then counted from that tone on, and that tone must sit on
    // WebAudio exactly where the game's clock placed it.
    const pageGroups = byKey(tones);
    const wantedGroups = byKey(expected.tones);
    assert.ok(wantedGroups.size >= 2, 'the script sounds a roll and a reveal');
    for (const [keysTaken, wanted] of wantedGroups) {
      const got = pageGroups.get(keysTaken) || [];
      assert.equal(got.length, wanted.length, `tones after key ${keysTaken}`);
      let anchor = 0;
      for (let j = 0; j < wanted.length; ++j) {
        const what = `tone ${j} after key ${keysTaken}`;
        assert.ok(got[j].audioStart !== null, `${what} was scheduled on WebAudio`);
        assert.equal(got[j].frequency, wanted[j].frequency, `frequency of ${what}`);
        const length = got[j].audioEnd - got[j].audioStart;
        assert.ok(Math.abs(length - (wanted[j].end - wanted[j].start)) < 1, `length of ${what}`);
        const heldUp = j > 0 && got[j].start > got[j - 1].end + 1 && wanted[j].start <= wanted[j - 1].end + 0.001;
        if (heldUp) {
          anchor = j;
          assert.ok(got[j].audioStart >= got[j - 1].audioEnd, `${what} follows the one before`);
        }
        const onAudio = got[j].audioStart - got[anchor].audioStart;
        assert.ok(Math.abs(onAudio - (got[j].start - got[anchor].start)) < 1, `${what} sits where the game placed it`);
        assert.ok(Math.abs(onAudio - (wanted[j].start - wanted[anchor].start)) < 1, `start of ${what}`);
      }
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('without WebAudio the same game plays silently and still waits out every tone', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.addInitScript(() => { delete window.AudioContext; delete window.webkitAudioContext; });
    const opened = await openPage(browser, { hold: true, page });
    const { tones, waitsBegan } = await playScripted(opened);
    assert.equal(tones.length, expected.tones.length);
    assert.ok(tones.every((t) => t.audioStart === null), 'nothing was scheduled');
    // A tone returns as it starts, so the next wait began no sooner than the
    // start of the last tone of each run.
    for (const [keysTaken, wanted] of byKey(expected.tones)) {
      const sounding = wanted[wanted.length - 1].start - wanted[0].start;
      const got = byKey(tones).get(keysTaken);
      assert.ok(waitsBegan[keysTaken] - got[0].start >= sounding - 1, `the wait after key ${keysTaken} came after its tones`);
    }
    assert.deepEqual(opened.errors, []);
  } finally {
    await browser.close();
  }
});
