// The page's layout on a phone held upright and sideways and on a desktop
// window: nothing cut off, no scrolling, keys a finger can hit, the screen as
// large as its 4:3 shape allows; the phone's keyboard leaving the entry field
// on view; and cells drawn on whole device pixels at the ratios screens have.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { launch } from './browser.js';
import { launchAtRatio, openPage, takeScreenshot, typeKeys, waitForText, TO_THE_BOARD, TEST_TIMEOUT } from './game_page.js';

const VGA = ['#000000', '#0000aa', '#00aa00', '#00aaaa', '#aa0000', '#aa00aa', '#aa5500', '#aaaaaa',
             '#555555', '#5555ff', '#55ff55', '#55ffff', '#ff5555', '#ff55ff', '#ffff55', '#ffffff'];

// Where everything on view lies, in CSS pixels.
async function measure(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const shown = (e) => { const r = e.getBoundingClientRect(); return r.width > 0 && r.height > 0 && getComputedStyle(e).visibility !== 'hidden'; };
    const root = document.scrollingElement;
    return {
      view: { width: innerWidth, height: innerHeight },
      scroll: { width: root.scrollWidth, height: root.scrollHeight },
      mode: lexiboxPage.layoutMode,
      screen: box(document.getElementById('screen')),
      frame: box(document.getElementById('screen-frame')),
      ratio: devicePixelRatio,
      cell: { width: lexiboxPage.cellWidth, height: lexiboxPage.cellHeight },
      pad: box(document.getElementById('pad')),
      buttons: [...document.querySelectorAll('button')].filter(shown)
        .map((e) => ({ name: e.textContent, inPad: !!e.closest('#pad'), ...box(e) })),
    };
  });
}

function assertOnView(m) {
  assert.ok(m.scroll.width <= m.view.width && m.scroll.height <= m.view.height,
            `no scrolling: ${JSON.stringify(m.scroll)} in ${JSON.stringify(m.view)}`);
  const out = [m.screen, ...m.buttons].filter((b) => b.left < -0.5 || b.top < -0.5 ||
                                                      b.right > m.view.width + 0.5 || b.bottom > m.view.height + 0.5);
  assert.deepEqual(out, [], 'nothing cut off');
}

// The screen takes its frame's room: cells one device pixel wider would not
// fit it in the 4:3 shape.
function assertFills(m) {
  const width = Math.floor(m.frame.width * m.ratio + 0.01), height = Math.floor(m.frame.height * m.ratio + 0.01);
  const wider = m.cell.width + 1;
  assert.ok(80 * wider > width || 25 * Math.round(wider * 12 / 5) > height,
            `cells of ${m.cell.width} x ${m.cell.height} device pixels in a frame of ${width} x ${height}`);
}

async function tapKey(page, key) {
  const selector = `#pad button[data-key="${key}"]`;
  await page.waitFor((s) => document.querySelector(s), selector);
  await page.tapElement(selector);
}

const cases = [
  // Held upright, the screen takes the whole width; held sideways and on a
  // wide touch screen, the whole height.
  { name: 'a phone held upright', viewport: { width: 390, height: 844 }, ratio: 3, touch: true, mode: 'below',
    spans: (m) => m.frame.width === m.view.width },
  { name: 'a phone held sideways', viewport: { width: 844, height: 390 }, ratio: 3, touch: true, mode: 'beside',
    spans: (m) => m.frame.height === m.view.height },
  { name: 'a 1280 x 800 touch screen', viewport: { width: 1280, height: 800 }, ratio: 1, touch: true, mode: 'beside',
    spans: (m) => m.frame.height === m.view.height },
  { name: 'a 1280 x 800 window with a keyboard', viewport: { width: 1280, height: 800 }, ratio: 1, touch: false, mode: 'plain',
    spans: (m) => m.frame.width === m.view.width },
];

for (const c of cases) {
  test(`on ${c.name} the screen and the key pad fit without scrolling, the screen as large as it fits`, { timeout: TEST_TIMEOUT }, async () => {
    const browser = await launchAtRatio(launch, c.ratio, { viewport: c.viewport, mobile: c.touch && c.ratio > 1, hasTouch: c.touch });
    try {
      const page = await openPage(browser, { hold: true });
      // Dice of 1 and 3 and the log-on typed: at the first name the fullest
      // pad, at the letter prompt the 26 letters.
      await page.evaluate(() => { lexiboxPage.test.setRandom([0.5, 0.1, 0.4]); lexiboxPage.test.play(); });
      await waitForText(page, 'Instructions (Y/n)?:');
      await typeKeys(page, TO_THE_BOARD.slice(0, 4));
      await waitForText(page, 'Player #1 Name');
      assertOnView(await measure(page));
      await typeKeys(page, [...TO_THE_BOARD.slice(4), 'R']);
      await waitForText(page, 'Guess a Letter:');
      await page.waitFor((plain) => plain || document.getElementById('pad').dataset.asks === 'Letter', !c.touch);
      const m = await measure(page);
      assert.equal(m.mode, c.mode);
      assertOnView(m);
      assertFills(m);
      assert.ok(c.spans(m), `the screen's frame spans the view: ${JSON.stringify(m.frame)} in ${JSON.stringify(m.view)}`);
      assert.ok(Math.abs(m.screen.width / m.screen.height - 4 / 3) < 0.02, 'the screen is 4:3');
      if (c.touch) {
        const small = m.buttons.filter((b) => b.width < 44 || b.height < 44);
        assert.deepEqual(small, [], 'every button is at least 44 CSS pixels wide and high');
        assert.equal(m.buttons.filter((b) => /^[A-Z]$/.test(b.name)).length, 26, 'the pad holds the letters');
        if (c.mode === 'below') assert.ok(m.pad.top >= m.screen.bottom - 0.5, 'the pad is below the screen');
        else assert.ok(m.pad.left >= m.screen.right - 0.5, 'the pad is beside the screen');
      } else {
        assert.equal(m.pad.height, 0, 'a keyboard player gets no pad');
      }
      // The screenshot shows the whole board: its red panel and the
      // letters-left strip at the bottom are on view in the page's pixels.
      const shot = await takeScreenshot(page);
      assert.equal(shot.width, Math.round(m.screen.width * c.ratio));
      const cell = await page.evaluate(() => ({ w: lexiboxPage.cellWidth, h: lexiboxPage.cellHeight }));
      assert.equal(shot.pixel(Math.floor(30.5 * cell.w), Math.floor(13.5 * cell.h)), VGA[4], 'the red panel');
      assert.equal(shot.pixel(Math.floor(40.5 * cell.w), Math.floor(22.5 * cell.h)), VGA[5], 'the letters-left strip');
      assert.deepEqual(page.errors, []);
    } finally {
      await browser.close();
    }
  });
}

test("with the phone's keyboard up, the screen and its entry field stay on view", { timeout: TEST_TIMEOUT }, async () => {
  const viewport = { width: 390, height: 844 };
  const browser = await launchAtRatio(launch, 3, { viewport, mobile: true, hasTouch: true });
  try {
    const page = await openPage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    for (const key of [110, 49, 13, 110]) await tapKey(page, key);
    await page.waitFor(() => document.getElementById('pad').dataset.asks === 'Name');
    await page.tapElement('#pad button[data-action="keyboard"]');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'soft-keys');
    const entryOnView = async (height) => {
      const m = await measure(page);
      const cursor = await page.evaluate(() => ({ row: lexiboxPage.cursor.row, cellHeight: lexiboxPage.cellHeight, ratio: devicePixelRatio }));
      const cursorBottom = m.screen.top + cursor.row * cursor.cellHeight / cursor.ratio;
      assertOnView(m);
      assert.ok(m.screen.bottom <= height + 0.5 && cursorBottom <= height, `the entry field above the keyboard: ${cursorBottom} of ${height}`);
      return m;
    };
    // A browser that resizes the page for its keyboard (interactive-widget=resizes-content).
    await page.emulate({ viewport: { width: 390, height: 450 } });
    await page.waitFor(() => innerHeight === 450 && document.body.style.height === '450px');
    const resized = await entryOnView(450);
    assert.deepEqual(resized.buttons.filter((b) => b.inPad).map((b) => b.name).sort(), ['Backspace', 'Enter', 'Key pad'],
                     'the pad keeps Enter and Backspace while the phone types');
    // One that only overlays it, shrinking the visual viewport.
    await page.emulate({ viewport });
    await page.evaluate(() => {
      Object.defineProperty(window.visualViewport, 'height', { configurable: true, get: () => 400 });
      window.visualViewport.dispatchEvent(new Event('resize'));
    });
    await page.waitFor(() => document.body.style.height === '400px');
    await entryOnView(400);
    // Typed in, the name reaches the game; the field is emptied after each character.
    await page.softType('Zoe');
    await page.waitFor(() => lexiboxPage.keysTaken >= 7);
    assert.equal(await page.evaluate(() => document.getElementById('soft-keys').value), '');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

test('a keyboard player may show the pad and hide it again, and the choice stays', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launch({ viewport: { width: 800, height: 600 } });
  try {
    const page = await openPage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    const plain = await measure(page);
    assert.equal(plain.mode, 'plain');
    // An 800 x 600 window gets more than a 400 x 300 screen.
    assert.ok(plain.screen.width >= 600, `screen of ${plain.screen.width}`);
    assertFills(plain);
    await page.click('#pad-toggle');
    await page.waitFor(() => lexiboxPage.layoutMode !== 'plain');
    assert.equal(await page.evaluate(() => document.getElementById('pad-toggle').getAttribute('aria-pressed')), 'true');
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#pad button')].map((b) => b.textContent)), ['Yes', 'No']);
    assertOnView(await measure(page));
    // The keys still go to the game from the keyboard.
    await typeKeys(page, ['n']);
    await page.goto(page.url());
    await page.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
    assert.notEqual(await page.evaluate(() => lexiboxPage.layoutMode), 'plain', 'the shown pad stays after a reload');
    await page.click('#pad-toggle');
    await page.waitFor(() => lexiboxPage.layoutMode === 'plain');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
  }
});

// A page of the test's own: full blocks of every colour, blanks, half
// blocks, shades and box lines, each cell of which must cover exactly its
// own device pixels in its own colours.
function testCells() {
  const cells = new Array(2000).fill(0x0020);
  for (let i = 0; i < 2000; ++i) {
    const row = Math.floor(i / 80), column = i % 80;
    const colour = (row * 3 + column) % 16;
    const kinds = [0x00db | (colour << 8), 0x0020 | (colour << 12 & 0x7000), 0x00df | 0x0e10, 0x00dc | 0x0b40,
                   0x00cd | 0x0f01, 0x00ba | 0x0a00];
    cells[i] = kinds[(row + column) % kinds.length];
  }
  return cells;
}

// The colours a cell's pixels must have, row by row from its top.
function wantedRows(value, height) {
  const code = value & 0xff, fg = VGA[(value >> 8) & 15], bg = VGA[(value >> 12) & 7];
  if (code === 0xdb) return () => [fg];
  if (code === 0x20) return () => [bg];
  if (code === 0xdf) return (y) => [y < Math.floor(height / 2) ? fg : bg];
  if (code === 0xdc) return (y) => [y < Math.floor(height / 2) ? bg : fg];
  return () => [fg, bg];
}

for (const ratio of [1.5, 1.75, 2, 3]) {
  test(`at ${ratio} device pixels to the pixel every cell covers whole device pixels, without a blended edge`, { timeout: TEST_TIMEOUT }, async () => {
    for (const viewport of [{ width: 1024, height: 768 }, { width: 777, height: 555 }]) {
      const browser = await launchAtRatio(launch, ratio, { viewport });
      try {
        const page = await openPage(browser, { hold: true });
        await page.evaluate((cells) => lexiboxPage.test.paint(cells), testCells());
        const cell = await page.evaluate(() => ({ w: lexiboxPage.cellWidth, h: lexiboxPage.cellHeight }));
        const shot = await takeScreenshot(page);
        assert.equal(shot.width, 80 * cell.w);
        assert.equal(shot.height, 25 * cell.h);
        const wrong = [];
        const cells = testCells();
        for (let i = 0; i < 2000 && wrong.length < 5; ++i) {
          const x0 = (i % 80) * cell.w, y0 = Math.floor(i / 80) * cell.h;
          const allowed = wantedRows(cells[i], cell.h);
          for (let y = 0; y < cell.h && wrong.length < 5; ++y)
            for (let x = 0; x < cell.w; ++x) {
              const seen = shot.pixel(x0 + x, y0 + y);
              if (!allowed(y).includes(seen)) {
                wrong.push(`cell ${i} (${cells[i].toString(16)}) at ${x},${y}: ${seen}`);
                break;
              }
            }
        }
        assert.deepEqual(wrong, [], `${viewport.width} x ${viewport.height}, cells of ${cell.w} x ${cell.h}`);
      } finally {
        await browser.close();
      }
    }
  });
}

test('Full screen goes there and back where the browser allows it, and is not offered where it does not', { timeout: TEST_TIMEOUT }, async () => {
  const browser = await launchAtRatio(launch, 2, { viewport: { width: 844, height: 390 }, mobile: true, hasTouch: true });
  try {
    const page = await openPage(browser);
    await waitForText(page, 'Instructions (Y/n)?:');
    const state = () => page.evaluate(() => ({ on: !!document.fullscreenElement, label: document.getElementById('full-screen').textContent,
                                               pressed: document.getElementById('full-screen').getAttribute('aria-pressed') }));
    await page.tapElement('#full-screen');
    await page.waitFor(() => document.getElementById('full-screen').getAttribute('aria-pressed') === 'true');
    assert.deepEqual(await state(), { on: true, label: 'Leave full screen', pressed: 'true' });
    assertOnView(await measure(page));
    await page.tapElement('#full-screen');
    await page.waitFor(() => document.getElementById('full-screen').getAttribute('aria-pressed') === 'false');
    assert.deepEqual(await state(), { on: false, label: 'Full screen', pressed: 'false' });

    const without = await browser.newPage();
    await without.addInitScript(() => {
      for (const name of ['fullscreenEnabled', 'webkitFullscreenEnabled'])
        Object.defineProperty(Document.prototype, name, { configurable: true, get: () => false });
    });
    await openPage(browser, { page: without });
    assert.equal(await without.isVisible('#full-screen'), false);
    assertOnView(await measure(without));
    assert.deepEqual([...page.errors, ...without.errors], []);
  } finally {
    await browser.close();
  }
});
