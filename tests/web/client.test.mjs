// The DevTools client itself, on small pages of its own: what a finger, a
// phone's keyboard and a hardware key each deliver to a page, the phone's
// screen and touch, screenshots, the errors a page reports, and that no
// browser outlives the process that started it, however it ends.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, decodePNG, fileURL, serveFolder } from './browser.js';
import { TEST_TIMEOUT } from './game_page.js';

const here = path.dirname(fileURLToPath(import.meta.url));

// A page that records every input event it gets, in order.
const RECORDER = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>body { margin: 0 } #pad { position: absolute; left: 40px; top: 60px; width: 100px; height: 50px }</style>
<button id="pad">pad</button><textarea id="field"></textarea>
<script>
  window.seen = [];
  for (const type of ['keydown', 'keyup', 'keypress', 'beforeinput', 'input', 'touchstart', 'touchend',
                      'mousedown', 'mouseup', 'click']) {
    addEventListener(type, (e) => seen.push(e instanceof KeyboardEvent ? [type, e.key, e.keyCode]
                                            : e instanceof InputEvent ? [type, e.data, e.inputType] : [type, e.target.id]), true);
  }
</script>`;

function pageFile(folder, name, html) {
  const file = path.join(folder, name);
  writeFileSync(file, html);
  return fileURL(file);
}

async function withBrowser(options, body) {
  const folder = mkdtempSync(path.join(tmpdir(), 'lexibox-client-'));
  const browser = await launch(options);
  try {
    return await body(browser, folder);
  } finally {
    await browser.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

test('a tap, a soft keyboard and a hardware key each deliver what a real one does', { timeout: TEST_TIMEOUT }, async () => {
  await withBrowser({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, mobile: true, hasTouch: true },
    async (browser, folder) => {
      const page = await browser.newPage();
      await page.goto(pageFile(folder, 'recorder.html', RECORDER));
      const taken = () => page.evaluate(() => seen.splice(0));
      const cases = [
        // A finger: touches and the browser's own mouse events and click, no key.
        ['a tap on the element', () => page.tapElement('#pad'),
         [['touchstart', 'pad'], ['touchend', 'pad'], ['mousedown', 'pad'], ['mouseup', 'pad'], ['click', 'pad']]],
        ['a tap at a point', () => page.tap(45, 65),
         [['touchstart', 'pad'], ['touchend', 'pad'], ['mousedown', 'pad'], ['mouseup', 'pad'], ['click', 'pad']]],
        // A phone's keyboard: no key in its key events, the letters as input.
        ['a soft keyboard', () => page.softType('Ab', '#field'),
         [['keydown', 'Unidentified', 229], ['beforeinput', 'A', 'insertText'], ['input', 'A', 'insertText'], ['keyup', 'Unidentified', 229],
          ['keydown', 'Unidentified', 229], ['beforeinput', 'b', 'insertText'], ['input', 'b', 'insertText'], ['keyup', 'Unidentified', 229]]],
        ['a hardware key with text', () => page.press('Enter'),
         [['keydown', 'Enter', 13], ['keypress', 'Enter', 13], ['beforeinput', null, 'insertLineBreak'], ['input', null, 'insertLineBreak'], ['keyup', 'Enter', 13]]],
        ['a Ctrl chord, which types nothing', () => page.press('Control+c'),
         [['keydown', 'Control', 17], ['keydown', 'c', 67], ['keyup', 'c', 67], ['keyup', 'Control', 17]]],
        // The browser's own shortcut for a new tab goes to the page, as the
        // page's keys test needs.
        ['a browser shortcut', () => page.press('Control+t'),
         [['keydown', 'Control', 17], ['keydown', 't', 84], ['keyup', 't', 84], ['keyup', 'Control', 17]]],
        ['a character no key has', () => page.press('€'),
         [['keydown', '€', 0], ['keypress', '€', 8364], ['beforeinput', '€', 'insertText'], ['input', '€', 'insertText'], ['keyup', '€', 0]]],
      ];
      for (const [name, act, wanted] of cases) {
        await taken();
        await act();
        await page.sleep(100);
        assert.deepEqual(await taken(), wanted, name);
      }
      assert.equal(await page.evaluate(() => document.getElementById('field').value), 'Ab\n€');
      // The phone's screen, as the page sees it.
      assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio, 'ontouchstart' in window,
                                                  navigator.maxTouchPoints > 0, matchMedia('(pointer: coarse)').matches]),
                       [390, 844, 3, true, true, true]);
      assert.deepEqual(page.errors, []);
    });
});

test('screenshots are PNGs in device pixels, of the viewport, a clip or an element', { timeout: TEST_TIMEOUT }, async () => {
  await withBrowser({ viewport: { width: 300, height: 200 }, deviceScaleFactor: 2 }, async (browser, folder) => {
    const page = await browser.newPage();
    await page.goto(pageFile(folder, 'colours.html', `<!doctype html><style>body { margin: 0; background: #102030 }
      #box { position: absolute; left: 10px; top: 20px; width: 30px; height: 40px; background: #ff8000 }</style><div id="box"></div>`));
    const shots = [
      ['the viewport', {}, 600, 400, [[0, 0, '#102030'], [30, 50, '#ff8000']]],
      ['a clip', { clip: { x: 5, y: 15, width: 20, height: 10 } }, 40, 20, [[0, 0, '#102030'], [10, 10, '#ff8000']]],
      ['an element', { selector: '#box' }, 60, 80, [[0, 0, '#ff8000'], [59, 79, '#ff8000']]],
    ];
    for (const [name, options, width, height, pixels] of shots) {
      const shot = decodePNG(await page.screenshot(options));
      assert.deepEqual([shot.width, shot.height], [width, height], `size of ${name}`);
      for (const [x, y, colour] of pixels) assert.equal(shot.pixel(x, y), colour, `${name} at ${x}, ${y}`);
    }
    // A new size, and the page sees it at once.
    await page.emulate({ viewport: { width: 500, height: 100 }, deviceScaleFactor: 1 });
    assert.deepEqual(await page.evaluate(() => [innerWidth, innerHeight, devicePixelRatio]), [500, 100, 1]);
  });
});

test('what a page reports is collected: exceptions, console calls, policy violations and requests', { timeout: TEST_TIMEOUT }, async () => {
  await withBrowser({}, async (browser, folder) => {
    writeFileSync(path.join(folder, 'other.txt'), 'other');
    const server = await serveFolder(folder);
    try {
      pageFile(folder, 'reports.html', `<!doctype html>
        <meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'">
        <script>console.warn('a warning', 42); fetch('other.txt').catch(() => {}); setTimeout(() => { throw new Error('thrown late'); });</script>`);
      const page = await browser.newPage();
      await page.goto(server.url('reports.html'));
      await page.waitFor(() => document.readyState === 'complete');
      await page.sleep(300);
      assert.equal(page.url(), server.url('reports.html'));
      assert.deepEqual(page.requests, [server.url('reports.html')], 'the fetch was refused before it was made');
      assert.equal(page.errors.length, 1);
      assert.match(page.errors[0], /thrown late/);
      assert.ok(page.console.some((entry) => entry.source === 'console-api' && entry.level === 'warning' && entry.text === 'a warning 42'));
      assert.ok(page.console.some((entry) => entry.level === 'error' && /Content Security Policy/.test(entry.text)), 'the violation');
      // The server serves the folder's files and nothing outside it, however the path is spelt.
      const statuses = [];
      for (const name of ['/other.txt', '/missing.txt', '/%2e%2e/%2e%2e/etc/passwd', '/..%2f..%2fetc%2fpasswd']) {
        statuses.push(await new Promise((resolve, reject) => {
          get({ host: '127.0.0.1', port: new URL(server.origin).port, path: name }, (response) => {
            response.resume();
            resolve(response.statusCode);
          }).on('error', reject);
        }));
      }
      assert.deepEqual(statuses, [200, 404, 404, 404]);
    } finally {
      await server.close();
    }
  });
});

// A child process starts a browser and then ends one way or another; the
// browser and everything it started must end with it.
for (const ending of ['an uncaught exception', 'process.exit', 'SIGTERM', 'SIGKILL']) {
  test(`no browser outlives a test process that ends by ${ending}`, { timeout: TEST_TIMEOUT }, async () => {
    const script = `
      import { launch } from ${JSON.stringify(fileURL(path.join(here, 'browser.js')))};
      const browser = await launch();
      await browser.newPage();
      console.log(JSON.stringify({ pid: browser.pid, profile: browser.profile }));
      const ending = ${JSON.stringify(ending)};
      if (ending === 'an uncaught exception') setTimeout(() => { throw new Error('the test failed'); }, 100);
      else if (ending === 'process.exit') setTimeout(() => process.exit(3), 100);
      else setInterval(() => {}, 1000);`;
    const child = spawn(process.execPath, ['--input-type=module', '-e', script], { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    const started = new Promise((resolve) => child.stdout.on('data', (chunk) => {
      output += chunk;
      if (output.includes('\n')) resolve(JSON.parse(output));
    }));
    const ended = new Promise((resolve) => child.once('exit', resolve));
    const { pid, profile } = await started;
    if (ending.startsWith('SIG')) child.kill(ending);
    await ended;
    // Everything of the browser's process group, zombies aside, and every
    // process that names its profile (its crash handlers leave the group)
    // is gone soon after.
    const alive = () => readdirSync('/proc').filter((name) => {
      if (!/^\d+$/.test(name)) return false;
      try {
        const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        const [state, , group] = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
        return state !== 'Z' && (+group === pid || readFileSync(`/proc/${name}/cmdline`, 'utf8').includes(profile));
      } catch (error) { return false; }
    }).length > 0;
    let waited = 0;
    while (alive() && waited < 10000) { await new Promise((resolve) => setTimeout(resolve, 100)); waited += 100; }
    assert.equal(alive(), false, `browser ${pid}, a process of its group or one naming its profile still runs`);
    // Its profile goes too, but for SIGKILL, which leaves no time for that.
    if (ending === 'SIGKILL') rmSync(profile, { recursive: true, force: true });
    else assert.equal(existsSync(profile), false, 'the profile was removed');
  });
}
