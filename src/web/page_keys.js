// The keyboard: the browser's key events turned into PC keys, in one queue
// the game's key source takes from, and the game's waits and pauses.
(function (page) {
  'use strict';

  const EXTENDED = 0x100;

  const NAMED_KEYS = {
    Enter: 13, Backspace: 8, Tab: 9, Escape: 27,
    Home: EXTENDED | 71, ArrowUp: EXTENDED | 72, PageUp: EXTENDED | 73, ArrowLeft: EXTENDED | 75,
    ArrowRight: EXTENDED | 77, End: EXTENDED | 79, ArrowDown: EXTENDED | 80, PageDown: EXTENDED | 81,
    Insert: EXTENDED | 82, Delete: EXTENDED | 83,
  };
  // Keys the game hears that the browser keeps as well: reload, full screen
  // and the developer tools.
  const SHARED_WITH_BROWSER = { F5: true, F11: true, F12: true };

  function functionKeyCode(number, shifted) {
    if (number <= 10) return EXTENDED | ((shifted ? 84 : 59) + number - 1);
    return EXTENDED | ((shifted ? 135 : 133) + number - 11);
  }

  // The PC key of a keyboard event, or 0 for keys the game does not take.
  function pcKeyOf(event) {
    if (event.isComposing) return 0;
    // AltGr gives characters on many layouts (and reports Ctrl and Alt with
    // them on some systems): those are typed characters, not shortcuts.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (!altGraph && (event.metaKey || event.altKey)) return 0;
    if (event.ctrlKey && !altGraph) {
      // Ctrl-C is the game's break key; every other Ctrl shortcut stays the browser's.
      return (event.key === 'c' || event.key === 'C') && !event.shiftKey ? 3 : 0;
    }
    const key = event.key;
    if (key === 'Tab' && event.shiftKey) return EXTENDED | 15;
    if (NAMED_KEYS[key]) return NAMED_KEYS[key];
    const f = /^F([1-9]|1[0-2])$/.exec(key);
    if (f) return functionKeyCode(+f[1], event.shiftKey);
    const characters = Array.from(key);
    if (characters.length !== 1) return 0;
    return Module._lexibox_typed_code(characters[0].codePointAt(0));
  }

  function onKeyDown(event) {
    if (event.target && event.target.closest && event.target.closest('#controls')) return;
    page.startAudio();
    // Between games the keys are the page's own: Enter on "Start a new game".
    if (!page.playing) return;
    const key = pcKeyOf(event);
    if (!key) return;
    if (!SHARED_WITH_BROWSER[event.key]) event.preventDefault();
    page.keys.push(key);
    if (page.keyWaiter) page.keyWaiter();
  }

  function takeKey() {
    if (!page.keys.length) return 0;
    ++page.keysTaken;
    return page.keys.shift();
  }

  function waitForKey(milliseconds) {
    return new Promise((resolve) => {
      let timer = 0;
      const done = () => {
        clearTimeout(timer);
        page.keyWaiter = null;
        resolve();
      };
      page.keyWaiter = done;
      timer = setTimeout(done, milliseconds);
    });
  }

  // A timer alone can wake several milliseconds late; the last stretch is
  // waited out with messages, which come back at once.
  const channel = new MessageChannel();
  const messageWaiters = [];
  channel.port1.onmessage = () => { const next = messageWaiters.shift(); if (next) next(); };
  function nextMessage() {
    return new Promise((resolve) => { messageWaiters.push(resolve); channel.port2.postMessage(0); });
  }
  async function sleep(milliseconds) {
    const until = performance.now() + milliseconds;
    if (milliseconds > 6) await new Promise((resolve) => setTimeout(resolve, milliseconds - 4));
    do await nextMessage(); while (performance.now() < until);
  }

  page.onKeyDown = onKeyDown;
  page.takeKey = takeKey;
  page.waitForKey = waitForKey;
  page.sleep = sleep;
})(lexiboxPage);
