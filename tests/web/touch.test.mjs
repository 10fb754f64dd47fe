// A whole game played as a phone plays it: taps on the key pad and the
// phone's own keyboard typing into the page's text field, no hardware key at
// all, from the title to the winner; the screen cell for cell the terminal
// build's at every wait for a key.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { expectedGame, launchAtRatio, openPage, playLockstep, prepareScripted, TEST_TIMEOUT } from './game_page.js';

const script = expectedGame('two-rounds');
const ENTER = 13, BACKSPACE = 8;

for (const [name, viewport] of [['upright', { width: 390, height: 844 }], ['sideways', { width: 844, height: 390 }]]) {
  test(`two rounds by taps and the phone's keyboard alone, on a phone held ${name}`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launchAtRatio(launch, 3, { viewport, mobile: true, hasTouch: true });
    try {
      const page = await openPage(browser, { hold: true });
      await page.evaluate(() => {
        window.keyEvents = [];
        addEventListener('keydown', (event) => keyEvents.push([event.key, event.keyCode]), true);
      });
      await prepareScripted(page, script);
      await page.evaluate(() => { lexiboxPage.test.play(); });

      const tapped = [];
      const tap = async (selector) => {
        const box = await page.boundingBox(selector);
        assert.ok(box, `${selector} is on the pad`);
        tapped.push({ selector, width: box.width, height: box.height });
        await page.tapElement(selector);
      };
      const typing = () => page.evaluate(() => document.activeElement === document.getElementById('soft-keys'));
      let namesEntered = 0;
      // The names come through the phone's keyboard, which the Keyboard key
      // brings up; the first name is corrected and ended on the pad, the
      // second ended with the phone keyboard's own Enter.
      await playLockstep(page, script, async (_, key) => {
        const asks = await page.evaluate(() => document.getElementById('pad').dataset.asks);
        const soft = asks === 'Name' && key !== BACKSPACE && !(key === ENTER && namesEntered++ === 0);
        if (!soft) {
          await tap(`#pad button[data-key="${key}"]`);
          return;
        }
        if (!(await typing())) {
          await tap('#pad button[data-action="keyboard"]');
          assert.equal(await typing(), true, 'the Keyboard key gives the text field the focus');
        }
        await page.softType(key === ENTER ? '\n' : String.fromCharCode(key));
      });

      assert.deepEqual((await page.evaluate(() => keyEvents)).filter(([key, code]) => key !== 'Unidentified' || code !== 229), [],
                       'no key event but the phone keyboard\'s');
      const small = tapped.filter((t) => t.width < 44 || t.height < 44);
      assert.deepEqual(small, [], 'every key tapped is at least 44 by 44 CSS pixels');
      const scroll = await page.evaluate(() => {
        const root = document.scrollingElement;
        return { x: root.scrollWidth - innerWidth, y: root.scrollHeight - innerHeight };
      });
      assert.deepEqual(scroll, { x: 0, y: 0 }, 'the page never needs scrolling');
      assert.equal(await page.isVisible('#new-game'), true);
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}
