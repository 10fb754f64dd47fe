// The scripted one-round game that web_expected_game plays on the fakes,
// played again in the page's test build, wait by wait, and the comparison of
// its tones with the fakes' ones.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { waitForEnd, keyName } from './game_page.js';

let played = null;
// What the game on the fakes showed at each wait, the keys, the random
// numbers, the puzzle file and the tones it handed out.
export function expectedGame() {
  if (!played) {
    const program = process.env.LEXIBOX_EXPECTED_GAME;
    if (!program) throw new Error('LEXIBOX_EXPECTED_GAME must name web_expected_game');
    played = JSON.parse(execFileSync(program, { encoding: 'utf8', maxBuffer: 1 << 26 }));
  }
  return played;
}

function differences(actual, wanted) {
  const rows = [];
  for (let i = 0; i < wanted.length; ++i) {
    if (actual[i] !== wanted[i]) rows.push(`row ${Math.floor(i / 80) + 1} column ${(i % 80) + 1}: ` +
      `page ${actual[i].toString(16)}, terminal build ${wanted[i].toString(16)}`);
  }
  return rows.slice(0, 10).join('\n');
}

// Plays the scripted game in lockstep on a page opened held: at each wait the
// page must show what the terminal build showed at the same wait; then the
// key goes in. `afterFirstKey` runs once the first key is in (the sound is on
// from then), `beforePlay` once the page is set up.
export async function playScripted(page, { beforePlay = null, afterFirstKey = null } = {}) {
  const expected = expectedGame();
  await page.evaluate((randoms) => {
    lexiboxPage.test.lockstep = true;
    lexiboxPage.test.setRandom(randoms);
  }, expected.randoms);
  // The player's own file, through the control beside the screen.
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from(expected.puzzles, 'latin1') });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
  if (beforePlay) await beforePlay();
  await page.evaluate(() => { lexiboxPage.test.play(); });
  const waitsBegan = [];
  for (let i = 0; i < expected.checkpoints.length; ++i) {
    await page.waitFor((n) => lexiboxPage.test.waiting && lexiboxPage.keysTaken === n, i, { timeout: 120000 });
    const shown = await page.evaluate(() => ({ cells: lexiboxPage.test.cells(), cursor: lexiboxPage.test.cursor(),
                                                now: performance.now() }));
    waitsBegan.push(shown.now);
    const wanted = expected.checkpoints[i];
    assert.equal(differences(shown.cells, wanted.cells), '', `at wait ${i + 1}`);
    assert.deepEqual([shown.cursor.row, shown.cursor.column, shown.cursor.shape, shown.cursor.colour], wanted.cursor, `cursor at wait ${i + 1}`);
    await page.press(keyName(expected.keys[i]));
    if (i === 0 && afterFirstKey) await afterFirstKey();
  }
  await waitForEnd(page, 120000);
  assert.equal(await page.isTextVisible('The game has ended.'), true);
  assert.equal(await page.isVisible('#new-game'), true);
  return { tones: await page.evaluate(() => lexiboxPage.test.tones), waitsBegan };
}

// The tones in runs: those handed out between two keys (the dice's clicks,
// the reveal's scale and tune).
export function byKey(list) {
  const groups = new Map();
  for (const t of list) {
    if (!groups.has(t.keysTaken)) groups.set(t.keysTaken, []);
    groups.get(t.keysTaken).push(t);
  }
  return groups;
}

// Each run (or only the last, the reveal) has the same pitches, lengths and
// spacing on WebAudio's clock as on the fakes' clock, to a millisecond.
export function assertTonesAsOnTheFakes(tones, { revealOnly = false } = {}) {
  const pageGroups = byKey(tones);
  const wantedGroups = byKey(expectedGame().tones);
  assert.ok(wantedGroups.size >= 2, 'the script sounds a roll and a reveal');
  assert.equal(pageGroups.size, wantedGroups.size, 'runs of tones');
  const groups = [...wantedGroups];
  for (const [keysTaken, wanted] of revealOnly ? groups.slice(-1) : groups) {
    const got = pageGroups.get(keysTaken) || [];
    assert.equal(got.length, wanted.length, `tones after key ${keysTaken}`);
    for (let j = 0; j < wanted.length; ++j) {
      const what = `tone ${j} after key ${keysTaken}`;
      assert.ok(got[j].audioStart !== null, `${what} was scheduled on WebAudio`);
      assert.equal(got[j].frequency, wanted[j].frequency, `frequency of ${what}`);
      const length = got[j].audioEnd - got[j].audioStart;
      assert.ok(Math.abs(length - (wanted[j].end - wanted[j].start)) < 1, `length of ${what}: ${length} ms`);
      const onAudio = got[j].audioStart - got[0].audioStart;
      const onClock = got[j].start - got[0].start;
      const onFakes = wanted[j].start - wanted[0].start;
      assert.ok(Math.abs(onAudio - onClock) < 1, `${what} sits where the game placed it: ${onAudio} ms, not ${onClock}`);
      assert.ok(Math.abs(onAudio - onFakes) < 1, `start of ${what}: ${onAudio} ms from the first, not ${onFakes}`);
    }
  }
}
