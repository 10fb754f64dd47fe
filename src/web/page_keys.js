// The keyboard: the browser's key events turned into PC keys, in one queue
// the game's key source takes from, and the game's waits for a key.
(function (page) {
  'use strict';

  // The PC keys of the keys that are not typed characters, by their names,
  // as the game's own table has them (page_devices.cpp).
  let namedKeys = null;
  function keyTable() {
    if (!namedKeys) {
      namedKeys = {};
      for (let i = 0, name; (name = Module._lexibox_key_name(i)); ++i)
        namedKeys[Module.UTF8ToString(name)] = Module._lexibox_key_code(i);
    }
    return namedKeys;
  }
  // Keys the game hears that the browser keeps as well: reload, full screen
  // and the developer tools.
  const SHARED_WITH_BROWSER = { F5: true, F11: true, F12: true };

  // The PC key of a keyboard event, or 0 for keys the game does not take.
  function pcKeyOf(event) {
    if (event.isComposing) return 0;
    // AltGr gives characters on many layouts (and reports Ctrl and Alt with
    // them on some systems): those are typed characters, not shortcuts.
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (!altGraph && (event.metaKey || event.altKey)) return 0;
    const key = event.key;
    const table = keyTable();
    // Ctrl-C is the game's break key; every other Ctrl shortcut stays the browser's.
    if (event.ctrlKey && !altGraph) return event.shiftKey ? 0 : table['Control+' + key.toLowerCase()] || 0;
    const named = (event.shiftKey && table['Shift+' + key]) || table[key];
    if (named) return named;
    const characters = Array.from(key);
    if (characters.length === 1) return Module._lexibox_typed_code(characters[0].codePointAt(0));
    // The names of keys that type nothing (Shift, Dead, Unidentified) are
    // plain ASCII; anything else is text, of more than one character.
    return /^[\x21-\x7e]*$/.test(key) ? 0 : Module._lexibox_typed_code(-1);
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
    page.releaseClock();
    const until = performance.now() + milliseconds;
    return new Promise((resolve) => {
      let timer = 0;
      const done = () => {
        clearTimeout(timer);
        page.keyWaiter = null;
        resolve();
      };
      page.keyWaiter = done;
      // A timer that fires late tells how far behind the page falls.
      timer = setTimeout(() => { page.noteLate(performance.now() - until); done(); }, milliseconds);
    });
  }

  page.onKeyDown = onKeyDown;
  page.takeKey = takeKey;
  page.waitForKey = waitForKey;
})(lexiboxPage);
