// The page's sound as the player hears it, through a tap on what the browser
// renders: back-to-back tones without a gap, also on a slow device; the bell
// after the tone that sounds, not over it; the mute button, which silences and
// changes no timing; the sound started by a touch and back after the system
// held it; characters off the code page refused with the bell.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { typeKeys, waitForKeyWait, waitForText, TEST_TIMEOUT } from './game_page.js';
import { assertTonesAsOnTheFakes, byKey, playScripted } from './scripted_game.js';
import { openTappablePage, silencesWithin, soundHeard, tapSound } from './sound_tap.js';

// The page's square waves and bell, at its one volume.
const VOLUME = 0.12;
// A fade opens and closes each stretch of sound.
const FADE_MS = 2;

// The stretches of back-to-back tones of a run, as the game placed them, with
// where they went on the audio clock.
function stretches(tones) {
  const found = [];
  for (const t of tones) {
    const last = found[found.length - 1];
    if (last && Math.abs(t.start - last.endMs) < 0.001) {
      last.endMs = t.end;
      last.to = t.audioEnd;
      ++last.tones;
    } else {
      found.push({ endMs: t.end, from: t.audioStart, to: t.audioEnd, tones: 1 });
    }
  }
  return found;
}

// At full speed every run of the game is heard whole; slowed down, the reveal
// (the script's last run) is, as the page's look-ahead has by then grown to
// what the page needs. The very first run of a slow page may still break up
// where the page stalls for longer than it has yet seen.
const GAMES = [
  { name: 'at full speed', rate: 1, muted: false, runs: 'every run' },
  { name: 'with the processor slowed 4 times, as on a slow phone', rate: 4, muted: false, runs: 'the reveal' },
  { name: 'muted', rate: 1, muted: true },
];
for (const c of GAMES) {
  test(`a whole game ${c.name}: every tone where the game placed it, and ${c.muted ? 'nothing heard' : `${c.runs} heard without a gap`}`, { timeout: TEST_TIMEOUT }, async (t) => {
    const browser = await launch();
    try {
      const page = await openTappablePage(browser, { hold: true });
      const { tones } = await playScripted(page, {
        beforePlay: async () => {
          if (c.muted) await page.click('#mute');
          if (c.rate > 1) await page.throttleCPU(c.rate);
        },
        afterFirstKey: () => tapSound(page),
      });
      await page.throttleCPU(1);
      // Muted or not, slow or not, the game keeps its pace and every tone
      // goes onto the audio clock in its place.
      assertTonesAsOnTheFakes(tones, { revealOnly: c.runs === 'the reveal' });
      assert.equal(await page.evaluate(() => document.getElementById('mute').getAttribute('aria-pressed')),
                   c.muted ? 'true' : 'false');
      const heard = await soundHeard(page);
      if (c.muted) {
        assert.deepEqual(heard, [], 'nothing is heard while muted');
      } else {
        // Each stretch of back-to-back tones is heard whole, with no silence in it.
        let longest = 0;
        const runs = [...byKey(tones)];
        for (const [keysTaken, run] of c.runs === 'the reveal' ? runs.slice(-1) : runs) {
          for (const stretch of stretches(run)) {
            const silences = silencesWithin(heard, stretch.from + FADE_MS, stretch.to - FADE_MS);
            const gap = silences.length ? silences[0].length : 0;
            longest = Math.max(longest, gap);
            assert.equal(gap, 0, `a gap of ${gap.toFixed(1)} ms in the ${stretch.tones} tones from ` +
                         `${stretch.from.toFixed(1)} ms after key ${keysTaken}`);
          }
        }
        assert.ok(heard.every((span) => span.peak < VOLUME * 1.4), 'one sound at a time');
        t.diagnostic(`longest gap inside back-to-back tones: ${longest.toFixed(1)} ms`);
      }
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}

// No instructions, one round, sound on, Ann and Bob: the board with the menu.
const TO_THE_BOARD_WITH_SOUND = ['n', '1', 'Enter', 'y', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter', 'Space'];
// Dice of 1 and 3, never doubles, so a roll always asks for a letter.
const NO_DOUBLES = [0.5, 0.1, 0.4];

async function boardWithSound(browser, options = {}) {
  const page = await openTappablePage(browser, { hold: true, ...options });
  await page.evaluate((randoms) => { lexiboxPage.test.setRandom(randoms); lexiboxPage.test.play(); }, NO_DOUBLES);
  await waitForText(page, 'Instructions (Y/n)?:');
  await typeKeys(page, TO_THE_BOARD_WITH_SOUND);
  await tapSound(page);
  await waitForKeyWait(page);
  return page;
}

test('a key refused right after the dice rings the bell once their last tone has ended, not over it', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await boardWithSound(browser);
    // A digit typed ahead is refused at the letter prompt the moment the
    // dice stop.
    await page.press('R');
    await page.press('5');
    await page.waitFor(() => lexiboxPage.test.bells.length > 0);
    await page.sleep(400);
    const { tones, bells } = await page.evaluate(() => ({ tones: lexiboxPage.test.tones, bells: lexiboxPage.test.bells }));
    const last = tones[tones.length - 1];
    const bell = bells[bells.length - 1];
    // Rung on the game's time line when the last tone ends, and placed there.
    assert.ok(Math.abs(bell.at - last.end) < 1, `the bell rang ${(bell.at - last.end).toFixed(2)} ms after the tone's end`);
    assert.ok(bell.audioStart >= last.audioEnd - 0.01 && bell.audioStart - last.audioEnd < 1,
              `the bell starts ${(bell.audioStart - last.audioEnd).toFixed(2)} ms after the tone's end`);
    const heard = await soundHeard(page);
    assert.ok(heard.every((span) => span.peak < VOLUME * 1.4), 'the bell and the tone never sound together');
    assert.deepEqual(silencesWithin(heard, bell.audioStart + FADE_MS, bell.audioEnd - FADE_MS), [], 'the bell is heard');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('the mute button silences the bell and the tones, and brings them back', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await boardWithSound(browser);
    await page.press('R');
    await waitForText(page, 'Guess a Letter:');
    await waitForKeyWait(page);
    const heardBy = async () => (await soundHeard(page)).length;
    for (const muted of [true, false]) {
      await page.click('#mute');
      assert.equal(await page.evaluate(() => lexiboxPage.muted), muted);
      // The keys go back to the game at once.
      assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
      const before = await heardBy();
      const bells = await page.evaluate(() => lexiboxPage.test.bells.length);
      await page.press('5');
      await page.waitFor((n) => lexiboxPage.test.bells.length > n, bells);
      await page.sleep(400);
      const bell = await page.evaluate(() => lexiboxPage.test.bells[lexiboxPage.test.bells.length - 1]);
      assert.ok(bell.audioStart !== null, 'the bell is placed either way');
      assert.equal(await heardBy() > before, !muted, muted ? 'nothing is heard' : 'the bell is heard');
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('on a phone the first touch starts the sound, as the first key does', { timeout: TEST_TIMEOUT }, async () => {
  // Sound only after the page's first key or touch, as desktop and phone
  // browsers have it; a headless browser would start it without one.
  const browser = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, mobile: true, hasTouch: true,
                                 args: ['--autoplay-policy=document-user-activation-required'] });
  try {
    const page = await openTappablePage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    assert.equal(await page.evaluate(() => lexiboxPage.audio && lexiboxPage.audio.state === 'running'), null);
    await page.tapElement('#screen');
    await page.waitFor(() => lexiboxPage.audio && lexiboxPage.audio.state === 'running');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// What the system does to a page's sound during a call or a locked screen:
// Chromium's suspends it, iOS leaves it "interrupted" until the page asks again.
const HOLDS = [
  ['suspended', () => lexiboxPage.audio.suspend()],
  ['interrupted', async () => {
    const audio = lexiboxPage.audio;
    await audio.suspend();
    let interrupted = true;
    const resume = audio.resume.bind(audio);
    Object.defineProperty(audio, 'state', { configurable: true,
      get: () => (interrupted ? 'interrupted' : Object.getOwnPropertyDescriptor(BaseAudioContext.prototype, 'state').get.call(audio)) });
    audio.resume = () => { interrupted = false; return resume(); };
    audio.dispatchEvent(new Event('statechange'));
  }],
];
for (const [state, hold] of HOLDS) {
  test(`sound the system left ${state} (a call, a locked screen) comes back with the next key`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launch();
    try {
      const page = await boardWithSound(browser);
      // Held while the dice have just sounded, before the page puts its
      // sound to rest.
      await page.press('R');
      await waitForText(page, 'Guess a Letter:');
      await waitForKeyWait(page);
      await page.evaluate(hold);
      assert.equal(await page.evaluate(() => lexiboxPage.audio.state), state);
      const before = (await soundHeard(page)).length;
      // A letter, found or not, sounds a tone or two.
      await page.press('E');
      await page.waitFor(() => lexiboxPage.audio.state === 'running');
      await page.sleep(400);
      const heard = await soundHeard(page);
      assert.ok(heard.length > before, 'the letter is heard');
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}

// The terminal build gives a character its code page lacks as the unknown
// key, which the screens refuse with the bell; so does the page.
const TYPED = [
  ['€', 0x100],
  ['😀', 0x100],
  ['é', 130],
];
test('a character off code page 437 reaches the game as the unknown key and is refused with the bell', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await boardWithSound(browser);
    await page.press('R');
    await waitForText(page, 'Guess a Letter:');
    for (const [character, code] of TYPED) {
      await waitForKeyWait(page);
      const bells = await page.evaluate(() => lexiboxPage.test.bells.length);
      await page.press(character);
      await page.waitFor((n) => lexiboxPage.test.bells.length > n, bells);
      assert.equal(await page.evaluate(() => lexiboxPage.test.takenKeys[lexiboxPage.test.takenKeys.length - 1]), code,
                   `the key of ${character}`);
    }
    // The prompt still waits for a letter.
    await waitForKeyWait(page);
    await waitForText(page, 'Guess a Letter:');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});
