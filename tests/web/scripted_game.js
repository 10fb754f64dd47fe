// The scripted one-round game that web_expected_game plays on the fakes,
// played again in the page's test build, wait by wait, and the comparison of
// its tones with the fakes' ones.
import assert from 'node:assert/strict';
import { expectedGame, keyName, playLockstep, prepareScripted } from './game_page.js';

export { expectedGame };

// Plays the scripted game in lockstep on a page opened held: at each wait the
// page must show what the terminal build showed at the same wait; then the
// key goes in. `afterFirstKey` runs once the first key is in (the sound is on
// from then), `beforePlay` once the page is set up.
export async function playScripted(page, { beforePlay = null, afterFirstKey = null } = {}) {
  const expected = expectedGame();
  await prepareScripted(page, expected);
  if (beforePlay) await beforePlay();
  await page.evaluate(() => { lexiboxPage.test.play(); });
  const waitsBegan = await playLockstep(page, expected, async (_, key, index) => {
    await page.press(keyName(key));
    if (index === 0 && afterFirstKey) await afterFirstKey();
  });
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
