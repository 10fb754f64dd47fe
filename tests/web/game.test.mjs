// The title, and a whole one-round game in the page, wait by wait the same as
// the same game on the fakes; and its tones, as scheduled on WebAudio.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { launch, serveFolder } from './browser.js';
import { openPage, pagePath, rowText, waitForText, TEST_TIMEOUT } from './game_page.js';
import { assertTonesAsOnTheFakes, byKey, expectedGame, playScripted } from './scripted_game.js';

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

test('a scripted one-round game shows what the terminal build shows, wait by wait, to the end', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch();
  try {
    const page = await openPage(browser, { hold: true });
    const { tones } = await playScripted(page);
    // Each run of tones is placed on the audio clock from its start, so a
    // pause that ends late on a busy machine moves none of them.
    assertTonesAsOnTheFakes(tones);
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
    const expected = expectedGame();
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
