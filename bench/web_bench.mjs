// The browser page's figures: page load to the title's first frame, the time
// to paint a frame, CPU while the command menu waits, the file's size; the
// same load and wait on a phone with the key pad, and the start of a game
// against the computer, which unpacks its word list; and the sound of a reveal
// at full speed and with the processor slowed down: how far ahead of the game
// the tones go onto the audio clock, whether the back-to-back tones are heard
// without a gap, and whether the pause before the tune keeps its length.
// It asserts nothing and is not a test. The timings are taken on the page's
// test build, which has the readings they need; the size is the player's page.
// Usage: node bench/web_bench.mjs [test build's lexibox.html [player's lexibox.html]]
//   (scripts/web --test-readings and scripts/web build them, in build-web-test and build-web)
import { readFileSync, statSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch } from '../tests/web/browser.js';
import { silencesWithin, soundHeard, tapSound } from '../tests/web/sound_tap.js';

const here = path.dirname(new URL(import.meta.url).pathname);
const pageFile = path.resolve(process.argv[2] || path.join(here, '..', 'build-web-test', 'lexibox.html'));
const releaseFile = path.resolve(process.argv[3] || path.join(here, '..', 'build-web', 'lexibox.html'));
const url = pathToFileURL(pageFile).href;
const LOADS = 7;
const IDLE_SECONDS = 20;
const TO_THE_MENU = ['n', '1', 'Enter', 'n', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter', 'Space'];
// With sound, on a puzzle file of one puzzle, then the whole answer guessed:
// the reveal of CAT and the tune.
const TO_THE_REVEAL = ['n', '1', 'Enter', 'y', 'A', 'n', 'n', 'Enter', 'B', 'o', 'b', 'Enter', 'Space',
                       'G', 'C', 'A', 'T', 'Enter'];
const SLOWED = [1, 4, 6];
// The game's closing pause before the tune: a count to 500.
const CLOSING_PAUSE_MS = 72;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : NaN;
};

// CPU seconds used so far by a process and every process below it.
const ticksPerSecond = 100;
function processTree(root) {
  const children = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = +fields[1];
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(+name);
    } catch (error) { /* gone meanwhile */ }
  }
  const all = [];
  const walk = (pid) => { all.push(pid); for (const child of children.get(pid) || []) walk(child); };
  walk(root);
  return all;
}
function cpuSeconds(pids) {
  const byKind = { renderer: 0, all: 0 };
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const seconds = (+fields[11] + +fields[12]) / ticksPerSecond;
      byKind.all += seconds;
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=renderer')) byKind.renderer += seconds;
    } catch (error) { /* gone meanwhile */ }
  }
  return byKind;
}

const browser = await launch();

// A reveal's sound, heard through a tap on what the browser renders.
async function revealSound(rate) {
  const page = await browser.newPage();
  await page.send('Page.setBypassCSP', { enabled: true });
  await page.addInitScript(() => { window.lexiboxHold = true; });
  await page.goto(url);
  await page.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
  await page.setInputFiles('#puzzle-file', { name: 'kestro.one', buffer: Buffer.from('Animals,Pet that purrs,CAT\r\n') });
  await page.waitFor(() => lexiboxPage.puzzleBytes !== null);
  await page.throttleCPU(rate);
  await page.evaluate(() => { lexiboxPage.test.play(); });
  await page.waitFor(() => lexiboxPage.test.waiting, undefined, { timeout: 120000 });
  for (const [i, key] of TO_THE_REVEAL.entries()) {
    const before = await page.evaluate(() => lexiboxPage.keysTaken);
    await page.press(key);
    await page.waitFor((n) => lexiboxPage.keysTaken > n, before, { timeout: 120000 });
    if (i === 0) await tapSound(page);
  }
  // The score screen waits once the tune is over.
  await page.waitFor((n) => lexiboxPage.test.waiting && lexiboxPage.keysTaken === n, TO_THE_REVEAL.length, { timeout: 120000 });
  await page.throttleCPU(1);
  const tones = await page.evaluate(() => lexiboxPage.test.tones);
  const heard = await soundHeard(page);
  await page.close();
  const first = tones.findIndex((t) => t.frequency === 451);
  const tune = tones.findIndex((t) => t.frequency === 1047);
  const reveal = tones.slice(first, tune);
  const aheads = reveal.map((t) => t.audioStart - t.audioNow);
  const silences = silencesWithin(heard, reveal[0].audioStart + 2, reveal[reveal.length - 1].audioEnd - 2);
  const all = tones.slice(first);
  const off = Math.max(...all.map((t) => Math.abs((t.audioStart - all[0].audioStart) - (t.start - all[0].start))));
  return {
    ahead: { median: median(aheads), most: Math.max(...aheads) },
    gap: silences.length ? silences[0].length : 0,
    pause: tones[tune].audioStart - reveal[reveal.length - 1].audioStart,
    off,
  };
}

// Processor time of the page (its renderer) and of the whole browser while
// the game waits, as parts of a core.
async function cpuWhileWaiting(page, of = browser) {
  await page.sleep(2000);
  const pids = processTree(of.pid);
  const before = cpuSeconds(pids);
  await page.sleep(IDLE_SECONDS * 1000);
  const after = cpuSeconds(pids);
  return { page: (after.renderer - before.renderer) / IDLE_SECONDS, all: (after.all - before.all) / IDLE_SECONDS };
}
try {
  const firstFrames = [];
  for (let i = 0; i < LOADS; ++i) {
    const page = await browser.newPage();
    await page.goto(url);
    await page.waitFor(() => window.lexiboxPage && lexiboxPage.test.firstFrameAt > 0);
    firstFrames.push(await page.evaluate(() => lexiboxPage.test.firstFrameAt));
    await page.close();
  }

  const page = await browser.newPage();
  await page.goto(url);
  await page.waitFor(() => window.lexiboxPage && lexiboxPage.test.waiting);
  for (const key of TO_THE_MENU) {
    const before = await page.evaluate(() => lexiboxPage.keysTaken);
    await page.press(key);
    await page.waitFor((n) => lexiboxPage.keysTaken > n, before);
  }
  // The command menu, waiting: nothing on it blinks.
  await page.waitFor(() => lexiboxPage.test.waiting && !lexiboxPage.blinkTimer);
  const idle = await cpuWhileWaiting(page);

  // A few rolls and letters, so the frames include dice and reveals; then a
  // roll's blinking letter prompt, waiting.
  for (const key of ['R', 'e', 'Space', 'R', 'a', 'Space', 'R', 's', 'Space']) {
    await page.press(key);
    await page.sleep(1500);
  }
  await page.waitFor(() => lexiboxPage.test.waiting);
  const paints = await page.evaluate(() => lexiboxPage.test.paintTimes);
  await page.press('R');
  await page.waitFor(() => lexiboxPage.test.waiting && lexiboxPage.blinkTimer);
  const blinking = await cpuWhileWaiting(page);

  const reveals = [];
  for (const rate of SLOWED) reveals.push({ rate, ...await revealSound(rate) });

  const pad = await padFigures();

  const size = statSync(releaseFile).size;
  const line = (name, value, goal) => console.log(`${name.padEnd(44)} ${value.padEnd(22)} ${goal}`);
  console.log(`LEXIBOX page benchmark: ${path.relative(process.cwd(), pageFile)} in headless ${browser.version}, node ${process.version}`);
  line('figure', 'measured', 'goal');
  line(`page load to the title's first frame (${LOADS})`, `median ${median(firstFrames).toFixed(1)} ms`, '< 300 ms');
  // The page's clock counts in steps of 0.1 ms, so the mean says more than
  // the median about frames that small.
  const mean = paints.reduce((sum, t) => sum + t, 0) / paints.length;
  line(`frame painted (${paints.length} frames)`, `median ${median(paints).toFixed(1)} ms`, '< 2 ms');
  line('  mean', `${mean.toFixed(3)} ms`, '');
  line('  slowest frame', `${Math.max(...paints).toFixed(2)} ms`, '');
  const percent = (part) => `${(part * 100).toFixed(2)}% of a core`;
  line(`CPU while the menu waits ${IDLE_SECONDS} s, page`, percent(idle.page), '< 1%');
  line('  the whole browser', percent(idle.all), '');
  line(`CPU while a blinking prompt waits, page`, percent(blinking.page), '');
  line('  the whole browser', percent(blinking.all), '');
  line(`with the key pad, on a phone (${pad.size}):`, '', '');
  line(`  page load to the title's first frame (${LOADS})`, `median ${median(pad.firstFrames).toFixed(1)} ms`, '< 300 ms');
  line(`  CPU while the menu waits ${IDLE_SECONDS} s, page`, percent(pad.idle.pad.page), '');
  line('    the whole browser', percent(pad.idle.pad.all), '< 1%');
  line('  the same without the pad, page', percent(pad.idle.none.page), '');
  line('    the whole browser', percent(pad.idle.none.all), '');
  line(`start to the first frame (${LOADS}), two people`, `median ${median(pad.starts.people).toFixed(1)} ms`, '');
  line('  against the computer (unpacks its words)', `median ${median(pad.starts.computer).toFixed(1)} ms`, '');
  line('the one file', `${(size / 1048576).toFixed(3)} MiB`, '< 1.5 MiB');
  for (const r of reveals) {
    const speed = r.rate === 1 ? 'at full speed' : `with the processor ${r.rate}x slower`;
    line(`reveal ${speed}: tones ahead of the game`, `median ${r.ahead.median.toFixed(1)} ms, most ${r.ahead.most.toFixed(1)}`, '');
    line('  longest gap in back-to-back tones', `${r.gap.toFixed(1)} ms`, r.rate <= 4 ? '0 ms' : '');
    line('  pause before the tune, on the audio clock', `${r.pause.toFixed(2)} ms`, `${CLOSING_PAUSE_MS} ms`);
    line('  farthest tone from the game\'s time line', `${r.off.toFixed(3)} ms`, '< 0.1 ms');
  }
} finally {
  await browser.close();
}

// A phone held upright, touch only: the page shows its key pad from the
// start. The time to the title with it, the processor while the command
// menu waits with the pad's keys on view, and how long a game takes to show
// its first frame, of two people and against the computer.
async function padFigures() {
  const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, mobile: true, hasTouch: true };
  const padBrowser = await launch(phone);
  try {
    // The menu waiting with the pad, and without it (hidden, as a player may
    // have it) on the same phone, as the reference: each in a browser of its
    // own, where no page closed before is still winding down.
    const idle = {};
    for (const shown of [true, false]) {
      const idleBrowser = await launch(phone);
      try {
        const page = await idleBrowser.newPage();
        await page.addInitScript((choice) => { localStorage.setItem('lexibox-key-pad', choice); }, shown ? 'shown' : 'hidden');
        await page.goto(url);
        await page.waitFor(() => window.lexiboxPage && lexiboxPage.test.waiting);
        for (const key of TO_THE_MENU) {
          const before = await page.evaluate(() => lexiboxPage.keysTaken);
          await page.press(key);
          await page.waitFor((n) => lexiboxPage.keysTaken > n, before);
        }
        await page.waitFor((pad) => lexiboxPage.test.waiting && !lexiboxPage.blinkTimer &&
                                    (!pad || document.getElementById('pad').dataset.asks === 'CommandMenu'), shown);
        idle[shown ? 'pad' : 'none'] = await cpuWhileWaiting(page, idleBrowser);
      } finally {
        await idleBrowser.close();
      }
    }
    const firstFrames = [];
    const starts = { people: [], computer: [] };
    for (let i = 0; i < LOADS; ++i) {
      const page = await padBrowser.newPage();
      await page.goto(url);
      await page.waitFor(() => window.lexiboxPage && lexiboxPage.test.firstFrameAt > 0 && document.querySelector('#pad button'));
      firstFrames.push(await page.evaluate(() => lexiboxPage.test.firstFrameAt));
      await page.close();
      for (const kind of ['people', 'computer']) {
        const held = await padBrowser.newPage();
        await held.addInitScript(() => { window.lexiboxHold = true; });
        await held.goto(url);
        await held.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
        const started = await held.evaluate((k) => {
          const at = performance.now();
          if (k === 'computer') document.getElementById('computer-game').click();
          else lexiboxPage.test.play();
          return at;
        }, kind);
        await held.waitFor(() => lexiboxPage.test.firstFrameAt > 0);
        starts[kind].push((await held.evaluate(() => lexiboxPage.test.firstFrameAt)) - started);
        await held.close();
      }
    }
    return { size: '390 x 844 at 3', firstFrames, idle, starts };
  } finally {
    await padBrowser.close();
  }
}
