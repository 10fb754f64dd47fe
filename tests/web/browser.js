// A small client of Chromium's DevTools protocol for the page's tests and the
// benchmark. It talks to headless Chromium over the pipe Chromium opens with
// --remote-debugging-pipe (it reads commands on file descriptor 3 and writes
// answers and events on 4, each a JSON message ended by a NUL byte), so it
// needs nothing but Node's own modules and runs on Node 18.
//
//   const browser = await launch({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
//                                  mobile: true, hasTouch: true });
//   try {
//     const page = await browser.newPage();
//     await page.goto(fileURL('build/web/lexibox.html'));
//     await page.waitFor(() => window.lexiboxPage && lexiboxPage.canvas);
//     await page.press('Enter');                 // a hardware key, as a keyboard sends it
//     await page.tapElement('#new-game');        // a finger: touches, and the click the browser makes of them
//     await page.softType('Ann', '#entry');      // a phone's keyboard: key 229 and input events
//     const image = decodePNG(await page.screenshot({ selector: '#screen' }));
//     assert.deepEqual(page.errors, []);
//   } finally {
//     await browser.close();                     // the browser, its children and its profile go
//   }
//
// launch(options) starts one browser on a new empty profile. Its options, all
// optional, are the defaults of every page it opens:
//   viewport { width, height } (1024 x 768), deviceScaleFactor (1), mobile
//   (false: a phone's viewport handling when true), hasTouch (false),
//   timeout (60000 ms, for every wait and navigation), executable (the
//   browser: chromiumPath()), args (more command-line switches).
// A browser has newPage(options) (the same options, for that page only),
// close(), version (as the browser names itself), pid and profile.
//
// A page collects, from its start:
//   errors    uncaught exceptions and unhandled rejections, as text;
//   console   console calls and the browser's own log entries as { source,
//             level, text } (source 'console-api' for console calls;
//             Content-Security-Policy violations come with source
//             'security' or a text naming the policy);
//   requests  the URL of every request the page made, the page's own first.
// Its methods, every one async but url():
//   goto(url), url(), addInitScript(fn, arg) (runs before the page's own
//   scripts on every later load), evaluate(fn, arg) (fn runs in the page; arg
//   and the result go as JSON, typed arrays as arrays), waitFor(fn, arg,
//   { timeout }) (until fn returns something truthy; that is returned),
//   sleep(ms), press(key) ('a', 'A', '1', 'Enter', 'Space', 'Escape',
//   'Backspace', 'Tab', 'Insert', 'F1'-'F12', arrows, 'Control+c', 'Shift+Tab',
//   or one character of any kind), pressKey({ key, code, keyCode, text }) for
//   a key of one's own making, softType(text, selector) (each character as a
//   phone's keyboard sends it: a keydown of key 'Unidentified' and keyCode
//   229, then the text as an insertText input event, then the keyup),
//   tap(x, y), tapElement(selector) (a touch at the middle of the element),
//   click(selector) (a mouse click there), boundingBox(selector),
//   isVisible(selector), isTextVisible(text), setInputFiles(selector, files)
//   (paths, or { name, buffer }), emulate({ viewport, deviceScaleFactor,
//   mobile, hasTouch }) (the size applies at once; a page sees that it has
//   touch from its next load, so give hasTouch to launch or newPage),
//   throttleCPU(rate) (1 is full speed), screenshot({ clip, selector }) (a
//   PNG, in device pixels) and close().
// Coordinates are CSS pixels from the top left of the viewport.
// Besides: decodePNG(png) gives a screenshot's pixels, serveFolder(folder) a
// static web server of a folder's files, fileURL(file) a file's URL, and
// chromiumPath() the browser that is started (LEXIBOX_CHROMIUM, or the
// first chromium on PATH).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { inflateSync } from 'node:zlib';

const DEFAULTS = {
  viewport: { width: 1024, height: 768 }, deviceScaleFactor: 1, mobile: false, hasTouch: false,
  // Slow machines (CI's have two cores) get the time they need.
  timeout: 60000,
};

// The browser named by LEXIBOX_CHROMIUM, else the first chromium on PATH.
export function chromiumPath() {
  if (process.env.LEXIBOX_CHROMIUM) return process.env.LEXIBOX_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (error) { /* try the next */ }
  }
  throw new Error('no chromium found on PATH (or set LEXIBOX_CHROMIUM)');
}

export function fileURL(file) {
  return pathToFileURL(path.resolve(file)).href;
}

// The processes whose command line names `text`: those a browser started
// with its profile's name in it, wherever they went.
export function processesNaming(text) {
  const found = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      if (readFileSync(`/proc/${name}/cmdline`, 'utf8').includes(text)) found.push(+name);
    } catch (error) { /* gone meanwhile */ }
  }
  return found;
}

// Browsers still running, ended whatever way this process goes: a test that
// throws, a failed assertion, or a signal.
const running = new Set();
function endAll() {
  for (const browser of running) browser.kill();
}
process.on('exit', endAll);
for (const [signal, number] of [['SIGINT', 2], ['SIGTERM', 15], ['SIGHUP', 1]]) {
  process.on(signal, () => { endAll(); process.exit(128 + number); });
}

export async function launch(options = {}) {
  const settings = { ...DEFAULTS, ...options };
  const profile = mkdtempSync(path.join(tmpdir(), 'lexibox-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-quic', '--disable-default-apps',
                '--autoplay-policy=user-gesture-required', '--remote-debugging-pipe',
                `--user-data-dir=${profile}`, ...(settings.args || [])];
  // The sandbox stays on for everyone but root, where Chromium will not start with it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  args.push('about:blank');
  let child;
  try {
    // A process group of its own, so closing ends its helpers with it.
    // Its crash reports go in the profile too (they go in the folder of the
    // user's configuration otherwise), so the crash handlers, which leave
    // the browser's process group, name the profile and can be found.
    child = spawn(settings.executable || chromiumPath(), args,
                  { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true,
                    env: { ...process.env, XDG_CONFIG_HOME: profile } });
  } catch (error) {
    rmSync(profile, { recursive: true, force: true });
    throw error;
  }
  const browser = new Browser(child, profile, settings);
  running.add(browser);
  try {
    await new Promise((resolve, reject) => {
      child.once('spawn', resolve);
      child.once('error', reject);
    });
    const { product } = await browser.connection.send('Browser.getVersion');
    browser.version = product;
  } catch (error) {
    await browser.close();
    throw new Error(`the browser did not start: ${error.message}\n${browser.stderrTail()}`);
  }
  return browser;
}

// One JSON message after another over the two pipes, each answer matched to
// its command by number and each event handed to its page's session.
class Connection {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();
    this.sessions = new Map();
    this.closed = null;
    let buffered = [];
    output.on('data', (chunk) => {
      let start = 0;
      for (let end = chunk.indexOf(0); end !== -1; end = chunk.indexOf(0, start)) {
        buffered.push(chunk.subarray(start, end));
        const text = Buffer.concat(buffered).toString('utf8');
        buffered = [];
        start = end + 1;
        this.receive(JSON.parse(text));
      }
      if (start < chunk.length) buffered.push(chunk.subarray(start));
    });
    output.on('close', () => this.end('the browser closed its pipe'));
    input.on('error', () => {});
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.pending.get(message.id);
      if (!waiter) return;
      this.pending.delete(message.id);
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
    } else {
      this.sessions.get(message.sessionId)?.(message.method, message.params);
    }
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`${method}: ${this.closed}`));
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method, sessionId });
      this.input.write(JSON.stringify(message) + '\0');
    });
  }

  // Fails what a session still waits for, as when its page crashed.
  failSession(sessionId, reason) {
    for (const [id, waiter] of this.pending) {
      if (waiter.sessionId !== sessionId) continue;
      this.pending.delete(id);
      waiter.reject(new Error(`${waiter.method}: ${reason}`));
    }
  }

  end(reason) {
    if (this.closed) return;
    this.closed = reason;
    for (const waiter of this.pending.values()) waiter.reject(new Error(`${waiter.method}: ${reason}`));
    this.pending.clear();
    for (const handler of this.sessions.values()) handler('Connection.closed', { reason });
  }
}

class Browser {
  constructor(child, profile, settings) {
    this.child = child;
    this.pid = child.pid;
    this.profile = profile;
    this.settings = settings;
    this.version = '';
    this.pages = new Set();
    this.exited = new Promise((resolve) => child.once('exit', resolve));
    this.stderr = [];
    child.stderr.on('data', (chunk) => {
      this.stderr.push(chunk);
      if (this.stderr.length > 50) this.stderr.shift();
    });
    this.connection = new Connection(child.stdio[3], child.stdio[4]);
  }

  stderrTail() {
    return Buffer.concat(this.stderr).toString('utf8').split('\n').slice(-20).join('\n');
  }

  async newPage(options = {}) {
    const settings = { ...this.settings, ...options };
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, targetId, sessionId, settings);
    this.pages.add(page);
    await page.start();
    return page;
  }

  // Ends the browser at once and removes its profile; the exit handler's way.
  kill() {
    if (this.pid) {
      try { process.kill(-this.pid, 'SIGKILL'); } catch (error) { /* already gone */ }
    }
    for (const pid of processesNaming(this.profile)) {
      try { process.kill(pid, 'SIGKILL'); } catch (error) { /* gone meanwhile */ }
    }
    for (const page of this.pages) page.removeFiles();
    rmSync(this.profile, { recursive: true, force: true });
    running.delete(this);
  }

  async close() {
    if (!running.has(this)) return;
    if (this.pid && this.child.exitCode === null && this.child.signalCode === null) {
      this.connection.send('Browser.close').catch(() => {});
      const gaveUp = new Promise((resolve) => setTimeout(resolve, 10000).unref());
      await Promise.race([this.exited, gaveUp]);
    }
    this.connection.end('the browser was closed');
    // Whatever of its helpers is left, and its profile.
    this.kill();
  }
}

// Key definitions as a US keyboard gives them: DOM code, Windows key code and
// the text the key types.
const NAMED_KEYS = {
  Enter: { code: 'Enter', keyCode: 13, text: '\r' }, Tab: { code: 'Tab', keyCode: 9 },
  Backspace: { code: 'Backspace', keyCode: 8 }, Escape: { code: 'Escape', keyCode: 27 },
  Space: { key: ' ', code: 'Space', keyCode: 32, text: ' ' }, ' ': { code: 'Space', keyCode: 32, text: ' ' },
  Insert: { code: 'Insert', keyCode: 45 }, Delete: { code: 'Delete', keyCode: 46 },
  Home: { code: 'Home', keyCode: 36 }, End: { code: 'End', keyCode: 35 },
  PageUp: { code: 'PageUp', keyCode: 33 }, PageDown: { code: 'PageDown', keyCode: 34 },
  ArrowLeft: { code: 'ArrowLeft', keyCode: 37 }, ArrowUp: { code: 'ArrowUp', keyCode: 38 },
  ArrowRight: { code: 'ArrowRight', keyCode: 39 }, ArrowDown: { code: 'ArrowDown', keyCode: 40 },
  Shift: { code: 'ShiftLeft', keyCode: 16, location: 1 }, Control: { code: 'ControlLeft', keyCode: 17, location: 1 },
  Alt: { code: 'AltLeft', keyCode: 18, location: 1 }, Meta: { code: 'MetaLeft', keyCode: 91, location: 1 },
};
for (let n = 1; n <= 12; ++n) NAMED_KEYS[`F${n}`] = { code: `F${n}`, keyCode: 111 + n };
const PUNCTUATION = {
  '-': ['Minus', 189], '=': ['Equal', 187], '[': ['BracketLeft', 219], ']': ['BracketRight', 221],
  '\\': ['Backslash', 220], ';': ['Semicolon', 186], "'": ['Quote', 222], ',': ['Comma', 188],
  '.': ['Period', 190], '/': ['Slash', 191], '`': ['Backquote', 192],
};
const SHIFTED = { '!': '1', '@': '2', '#': '3', '$': '4', '%': '5', '^': '6', '&': '7', '*': '8', '(': '9', ')': '0',
                  '_': '-', '+': '=', '{': '[', '}': ']', '|': '\\', ':': ';', '"': "'", '<': ',', '>': '.',
                  '?': '/', '~': '`' };
const MODIFIER_BITS = { Alt: 1, Control: 2, Meta: 4, Shift: 8 };

function keyDefinition(name) {
  const named = NAMED_KEYS[name];
  if (named) return { key: named.key || name, ...named };
  if ([...name].length !== 1) throw new Error(`unknown key ${name}`);
  if (/^[a-z]$/i.test(name)) return { key: name, code: `Key${name.toUpperCase()}`, keyCode: name.toUpperCase().charCodeAt(0), text: name };
  if (/^[0-9]$/.test(name)) return { key: name, code: `Digit${name}`, keyCode: name.charCodeAt(0), text: name };
  const base = SHIFTED[name] || name;
  if (/^[0-9]$/.test(base)) return { key: name, code: `Digit${base}`, keyCode: base.charCodeAt(0), text: name };
  if (PUNCTUATION[base]) return { key: name, code: PUNCTUATION[base][0], keyCode: PUNCTUATION[base][1], text: name };
  // A character no key of the keyboard has (a euro sign, an emoji), as an
  // input method delivers it.
  return { key: name, code: '', keyCode: 0, text: name };
}

// The in-page half of evaluate(): the result as JSON, typed arrays as arrays.
const EVALUATE = (source, argument) => `(async () => {
  const value = await (${source})(${argument});
  return JSON.stringify({ value }, (key, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v));
})()`;

// Polls the condition on every animation frame in the page, or every 10 ms
// while it is hidden and has no frames.
const WAIT_FOR = (source, argument, timeout) => `new Promise((resolve, reject) => {
  const condition = ${source};
  const until = performance.now() + ${timeout};
  let done = false;
  const check = () => {
    if (done) return;
    let value;
    try { value = condition(${argument}); } catch (error) { done = true; reject(error); return; }
    if (value) { done = true; resolve(JSON.stringify({ value }, (key, v) => (ArrayBuffer.isView(v) ? Array.from(v) : v))); return; }
    if (performance.now() > until) { done = true; resolve(JSON.stringify({ timedOut: true })); return; }
    if (document.hidden) setTimeout(check, 10);
    else requestAnimationFrame(check);
  };
  check();
})`;

function argumentText(argument) {
  return argument === undefined ? 'undefined' : JSON.stringify(argument);
}

class Page {
  constructor(browser, targetId, sessionId, settings) {
    this.browser = browser;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.settings = settings;
    this.timeout = settings.timeout;
    this.errors = [];
    this.console = [];
    this.requests = [];
    this.currentURL = 'about:blank';
    this.listeners = new Set();
    this.files = null;
    this.crashed = null;
    browser.connection.sessions.set(sessionId, (method, params) => this.event(method, params));
  }

  send(method, params = {}) {
    if (this.crashed) return Promise.reject(new Error(`${method}: ${this.crashed}`));
    return this.browser.connection.send(method, params, this.sessionId);
  }

  async start() {
    await Promise.all([
      this.send('Page.enable'), this.send('Runtime.enable'), this.send('Log.enable'), this.send('Network.enable'),
      // Keys and focus behave as in a window that has the focus.
      this.send('Emulation.setFocusEmulationEnabled', { enabled: true }),
    ]);
    await this.emulate(this.settings);
  }

  event(method, params) {
    switch (method) {
      case 'Runtime.exceptionThrown': {
        const details = params.exceptionDetails;
        this.errors.push(details.exception?.description || details.text);
        break;
      }
      case 'Runtime.consoleAPICalled':
        this.console.push({ source: 'console-api', level: params.type,
                            text: params.args.map((a) => (a.value !== undefined ? String(a.value) : a.description || '')).join(' ') });
        break;
      case 'Log.entryAdded':
        this.console.push({ source: params.entry.source, level: params.entry.level, text: params.entry.text });
        break;
      case 'Network.requestWillBeSent':
        this.requests.push(params.request.url);
        break;
      case 'Page.frameNavigated':
        if (!params.frame.parentId) this.currentURL = params.frame.url + (params.frame.urlFragment || '');
        break;
      case 'Inspector.targetCrashed':
      case 'Connection.closed':
        this.crashed = method === 'Inspector.targetCrashed' ? 'the page crashed' : params.reason;
        this.browser.connection.failSession(this.sessionId, this.crashed);
        break;
      default:
    }
    for (const listener of this.listeners) listener(method, params);
  }

  // The next event of that name (and passing `test`), within the page's timeout.
  nextEvent(name, test = () => true) {
    let listener;
    let timer;
    const promise = new Promise((resolve, reject) => {
      listener = (method, params) => {
        if (method === name && test(params)) resolve(params);
        else if (this.crashed) reject(new Error(`waiting for ${name}: ${this.crashed}`));
      };
      this.listeners.add(listener);
      timer = setTimeout(() => reject(new Error(`${name} did not come within ${this.timeout} ms`)), this.timeout);
    });
    return promise.finally(() => { this.listeners.delete(listener); clearTimeout(timer); });
  }

  async goto(url) {
    const loaded = this.nextEvent('Page.loadEventFired');
    try {
      const result = await this.send('Page.navigate', { url });
      if (result.errorText) throw new Error(`opening ${url}: ${result.errorText}`);
    } catch (error) {
      loaded.catch(() => {});
      throw error;
    }
    await loaded;
  }

  url() {
    return this.currentURL;
  }

  async addInitScript(fn, argument) {
    const source = typeof fn === 'function' ? `(${fn})(${argumentText(argument)});` : String(fn);
    await this.send('Page.addScriptToEvaluateOnNewDocument', { source });
  }

  async evaluate(fn, argument) {
    const expression = EVALUATE(typeof fn === 'function' ? fn.toString() : `() => (${fn})`, argumentText(argument));
    const { result, exceptionDetails } = await this.send('Runtime.evaluate',
      { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
    return JSON.parse(result.value).value;
  }

  async waitFor(fn, argument, { timeout = this.timeout } = {}) {
    const expression = WAIT_FOR(typeof fn === 'function' ? fn.toString() : `() => (${fn})`, argumentText(argument), timeout);
    let timer;
    // The page's own deadline cannot pass while a long task holds its thread.
    const stalled = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(`waiting for ${fn}: the page did not answer within ${timeout + 30000} ms`)),
                         timeout + 30000);
    });
    try {
      const { result, exceptionDetails } = await Promise.race([stalled, this.send('Runtime.evaluate',
        { expression, awaitPromise: true, returnByValue: true })]);
      if (exceptionDetails) throw new Error(`in the page: ${exceptionDetails.exception?.description || exceptionDetails.text}`);
      const outcome = JSON.parse(result.value);
      if (outcome.timedOut) throw new Error(`waiting for ${fn}${argument === undefined ? '' : ` (${argumentText(argument)})`}: still false after ${timeout} ms`);
      return outcome.value;
    } finally {
      clearTimeout(timer);
    }
  }

  sleep(milliseconds) {
    return new Promise((resolve) => setTimeout(resolve, milliseconds));
  }

  // A key with modifiers held, as 'Control+c': each modifier goes down in
  // turn, then the key goes down and up, then the modifiers come up.
  async press(keys) {
    const names = keys === '+' ? ['+'] : keys.endsWith('++') ? [...keys.slice(0, -2).split('+'), '+'] : keys.split('+');
    const main = names.pop();
    let modifiers = 0;
    for (const name of names) {
      if (!(name in MODIFIER_BITS)) throw new Error(`${name} in ${keys} is no modifier`);
      modifiers |= MODIFIER_BITS[name];
      await this.keyEvent('keyDown', keyDefinition(name), modifiers);
    }
    const definition = keyDefinition(main);
    if (modifiers & MODIFIER_BITS.Shift && /^[a-z]$/.test(definition.key)) {
      definition.key = definition.key.toUpperCase();
      definition.text = definition.key;
    }
    // Held Ctrl, Alt or Meta, a key types nothing.
    if (modifiers & ~MODIFIER_BITS.Shift) definition.text = '';
    await this.keyEvent('keyDown', definition, modifiers);
    await this.keyEvent('keyUp', definition, modifiers);
    for (const name of names.reverse()) {
      modifiers &= ~MODIFIER_BITS[name];
      await this.keyEvent('keyUp', keyDefinition(name), modifiers);
    }
  }

  // A key of the caller's making: { key, code, keyCode, text, modifiers }.
  async pressKey(definition) {
    await this.keyEvent('keyDown', definition, definition.modifiers || 0);
    await this.keyEvent('keyUp', definition, definition.modifiers || 0);
  }

  async keyEvent(type, { key, code = '', keyCode = 0, text = '', location = 0 }, modifiers) {
    const down = type === 'keyDown';
    await this.send('Input.dispatchKeyEvent', {
      type: down ? (text ? 'keyDown' : 'rawKeyDown') : 'keyUp', modifiers, key, code, location,
      windowsVirtualKeyCode: keyCode,
      ...(down && text ? { text, unmodifiedText: text } : {}),
    });
  }

  // Each character as a phone's keyboard sends it into a text field: a
  // keydown that names no key (key 'Unidentified', keyCode 229), the
  // character as an insertText input event, and the keyup. The field named by
  // `selector` gets the focus first.
  async softType(text, selector = null) {
    if (selector) {
      await this.evaluate((s) => {
        const element = document.querySelector(s);
        if (!element) throw new Error(`no ${s} in the page`);
        element.focus();
      }, selector);
    }
    const key = { key: 'Unidentified', code: '', keyCode: 229 };
    for (const character of text) {
      await this.keyEvent('keyDown', key, 0);
      await this.send('Input.insertText', { text: character });
      await this.keyEvent('keyUp', key, 0);
    }
  }

  // A finger's tap: a touch that starts and ends at the point, which the
  // browser turns into a click; no key and no mouse event of the test's own.
  async tap(x, y) {
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  async tapElement(selector) {
    const box = await this.visibleBox(selector);
    await this.tap(box.x + box.width / 2, box.y + box.height / 2);
  }

  async click(selector) {
    const box = await this.visibleBox(selector);
    const x = box.x + box.width / 2, y = box.y + box.height / 2;
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }

  async visibleBox(selector) {
    await this.evaluate((s) => document.querySelector(s)?.scrollIntoView({ block: 'nearest', inline: 'nearest' }), selector);
    const box = await this.boundingBox(selector);
    if (!box || !box.width || !box.height) throw new Error(`${selector} is not on view`);
    return box;
  }

  // { x, y, width, height } in CSS pixels, or null when there is no such element.
  async boundingBox(selector) {
    return this.evaluate((s) => {
      const element = document.querySelector(s);
      if (!element) return null;
      const r = element.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    }, selector);
  }

  // Whether the element takes room on the page and is not hidden by style.
  async isVisible(selector) {
    return this.evaluate((s) => {
      const element = document.querySelector(s);
      if (!element) return false;
      const r = element.getBoundingClientRect();
      return r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, selector);
  }

  // Whether an element on view holds the text (blanks evened out).
  async isTextVisible(text) {
    return this.evaluate((wanted) => {
      const even = (s) => s.replace(/\s+/g, ' ').trim();
      const holders = [...document.body.querySelectorAll('*')].filter((e) => even(e.textContent).includes(even(wanted)));
      return holders.some((element) => {
        if ([...element.children].some((child) => even(child.textContent).includes(even(wanted)))) return false;
        const r = element.getBoundingClientRect();
        return r.width > 0 && r.height > 0 && getComputedStyle(element).visibility !== 'hidden';
      });
    }, text);
  }

  // Files for an <input type=file>, as a player picks them. Files given by
  // their bytes are written to a folder of the page's, removed with it.
  async setInputFiles(selector, files) {
    const paths = [];
    for (const file of Array.isArray(files) ? files : [files]) {
      if (typeof file === 'string') { paths.push(path.resolve(file)); continue; }
      this.files = this.files || mkdtempSync(path.join(tmpdir(), 'lexibox-files-'));
      const folder = mkdtempSync(path.join(this.files, 'file-'));
      const written = path.join(folder, file.name);
      writeFileSync(written, file.buffer);
      paths.push(written);
    }
    const { result } = await this.send('Runtime.evaluate', { expression: `document.querySelector(${JSON.stringify(selector)})` });
    if (!result.objectId) throw new Error(`no ${selector} in the page`);
    await this.send('DOM.setFileInputFiles', { objectId: result.objectId, files: paths });
  }

  async emulate({ viewport = this.settings.viewport, deviceScaleFactor = this.settings.deviceScaleFactor,
                  mobile = this.settings.mobile, hasTouch = this.settings.hasTouch } = {}) {
    this.settings = { ...this.settings, viewport, deviceScaleFactor, mobile, hasTouch };
    await this.send('Emulation.setDeviceMetricsOverride',
      { width: viewport.width, height: viewport.height, deviceScaleFactor, mobile });
    await this.send('Emulation.setTouchEmulationEnabled', hasTouch ? { enabled: true, maxTouchPoints: 5 } : { enabled: false });
  }

  async throttleCPU(rate) {
    await this.send('Emulation.setCPUThrottlingRate', { rate });
  }

  // A PNG of the viewport, of the clip { x, y, width, height }, or of the
  // element `selector` names, in device pixels.
  async screenshot({ clip = null, selector = null } = {}) {
    if (selector) clip = await this.visibleBox(selector);
    const params = { format: 'png' };
    if (clip) params.clip = { x: clip.x, y: clip.y, width: clip.width, height: clip.height, scale: 1 };
    const { data } = await this.send('Page.captureScreenshot', params);
    return Buffer.from(data, 'base64');
  }

  removeFiles() {
    if (this.files) rmSync(this.files, { recursive: true, force: true });
    this.files = null;
  }

  async close() {
    this.browser.pages.delete(this);
    await this.browser.connection.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
    this.browser.connection.sessions.delete(this.sessionId);
    this.removeFiles();
  }
}

// The pixels of a PNG as Chromium writes them (8 bits a channel, RGB or
// RGBA, not interlaced): { width, height, pixel(x, y) as '#rrggbb' }.
export function decodePNG(png) {
  if (png.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      const [depth, colour, , , interlace] = body.subarray(8, 13);
      channels = { 2: 3, 6: 4 }[colour];
      if (depth !== 8 || !channels || interlace) throw new Error(`a PNG of depth ${depth} and colour type ${colour} is not read here`);
    } else if (type === 'IDAT') {
      data.push(body);
    } else if (type === 'IEND') {
      break;
    }
    offset += length + 12;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const out = y * stride;
    for (let i = 0; i < stride; ++i) {
      const left = i >= channels ? pixels[out + i - channels] : 0;
      const up = y > 0 ? pixels[out - stride + i] : 0;
      const upLeft = y > 0 && i >= channels ? pixels[out - stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - upLeft;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - upLeft);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
      }
      pixels[out + i] = value & 0xff;
    }
  }
  const hex = (v) => v.toString(16).padStart(2, '0');
  return {
    width, height, channels, pixels,
    pixel(x, y) {
      const i = y * stride + x * channels;
      return `#${hex(pixels[i])}${hex(pixels[i + 1])}${hex(pixels[i + 2])}`;
    },
  };
}

// A static web server of a folder's files on a port of the system's choosing:
// { origin, url(name), close() }.
export async function serveFolder(folder) {
  const root = path.resolve(folder);
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.one': 'text/plain',
                  '.css': 'text/css', '.png': 'image/png', '.svg': 'image/svg+xml' };
  const server = createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(root, name);
    let body = null;
    try {
      if (file.startsWith(root + path.sep) && statSync(file).isFile()) body = readFileSync(file);
    } catch (error) { /* not there */ }
    response.writeHead(body ? 200 : 404, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    response.end(body || '');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: (name) => `${origin}/${name.replace(/^\//, '')}`,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}
