// The key pad: buttons for just the keys the screen on view takes, as the
// game's request names them, and a text field out of sight that the phone's
// own keyboard types into at the entry fields. Both send the PC keys a
// keyboard sends, into the same queue, so keys typed ahead, Esc and Ctrl-C
// mean what they mean from a keyboard.
(function (page) {
  'use strict';

  const ENTER = 13, BACKSPACE = 8, ESCAPE = 27, SPACE = 32;
  const LETTERS = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ';
  const code = (character) => character.charCodeAt(0);
  const ENTRIES = { Rounds: true, Name: true, Answer: true };
  // The fullest pad, the one the layout keeps room for: a name's 26
  // letters, capitals, blank, Backspace, Enter and the phone's keyboard.
  const MOST_KEYS = 31;
  // With the phone's keyboard up, the pad keeps Enter, Backspace and the
  // way back to its own keys.
  const TYPING_KEYS = 3;

  let shownFor = '';
  let capitals = true;
  let capitalsRequest = null;

  function softKeys() { return document.getElementById('soft-keys'); }
  function typing() { return document.activeElement === softKeys(); }

  // The computer answers the requests of its own seat, player 2.
  function computerPlays(request) { return !!page.computer && request.player === 2; }

  function key(label, pcKey, more = {}) { return Object.assign({ label: label, key: pcKey }, more); }
  function action(label, name, more = {}) { return Object.assign({ label: label, action: name }, more); }
  const word = { word: true };

  function entryKeys(request) {
    if (typing()) return { few: true, keys: [key('Enter', ENTER, word), key('Backspace', BACKSPACE, word),
                                            action('Key pad', 'pad', { name: 'Back to the key pad', word: true })] };
    const keys = [];
    if (request.asks === 'Rounds') {
      for (const digit of '1234567890') keys.push(key(digit, code(digit)));
    } else {
      const lower = request.asks === 'Name' && !capitals;
      for (const letter of LETTERS) keys.push(key(lower ? letter.toLowerCase() : letter, code(lower ? letter.toLowerCase() : letter)));
      if (request.asks === 'Name')
        keys.push(action('Caps', 'capitals', { name: 'Capitals', pressed: capitals, word: true }));
      keys.push(key('Space', SPACE, word));
    }
    keys.push(key('Backspace', BACKSPACE, word), key('Enter', ENTER, word),
              action('Keyboard', 'keyboard', { name: 'Type with your own keyboard', word: true }));
    return { keys: keys };
  }

  function keysFor(request) {
    if (!request || !page.playing) return { few: true, keys: [] };
    if (computerPlays(request)) {
      // Esc ends the game at the computer's command menu, or at the next
      // one when pressed during its turn; any key cuts its message short.
      const keys = request.asks === 'Name' ? [] : [key('Quit', ESCAPE, { name: 'Quit the game' })];
      if (request.asks === 'AnyKey') keys.unshift(key('Go on', SPACE));
      return { few: true, note: 'The computer is playing.', keys: keys };
    }
    switch (request.asks) {
      case 'AnyKey': return { few: true, keys: [key('Press any key', SPACE)] };
      case 'Instructions':
      case 'Sound': return { few: true, keys: [key('Yes', code('y')), key('No', code('n'))] };
      case 'LogonConfirm':
        return { few: true, keys: [key('Start the game', ENTER), key('Fill in again', code('q'))] };
      case 'CommandMenu':
        return { few: true, keys: [key('Roll', code('r')), key('Guess', code('g')), key('Quit', ESCAPE, { name: 'Quit the game' })] };
      case 'Letter':
        return { keys: Array.from(LETTERS, (letter) => key(letter, code(letter),
                                                             { used: request.named.includes(letter) })) };
      default:
        return ENTRIES[request.asks] ? entryKeys(request) : { few: true, keys: [] };
    }
  }

  function button(item) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = item.label;
    if (item.key !== undefined) element.dataset.key = item.key;
    if (item.action) element.dataset.action = item.action;
    if (item.word) element.className = 'key-word';
    if (item.name) element.setAttribute('aria-label', item.name);
    if (item.pressed !== undefined) element.setAttribute('aria-pressed', String(item.pressed));
    if (item.used) {
      element.disabled = true;
      element.setAttribute('aria-label', item.label + ', named already');
    }
    return element;
  }

  function render() {
    const pad = document.getElementById('pad');
    const request = page.request;
    if (request !== capitalsRequest) {
      capitalsRequest = request;
      capitals = true;
    }
    const set = keysFor(request);
    const signature = JSON.stringify(set);
    if (signature === shownFor) return;
    shownFor = signature;
    // A player who reached the pad by the keyboard keeps the focus in it.
    const focused = pad.contains(document.activeElement) ? document.activeElement : null;
    // The same key keeps it, in the other case when the case changed.
    const keyOf = (b) => b.dataset.action || b.textContent.toUpperCase();
    const focusedKey = focused ? keyOf(focused) : null;
    const children = [];
    if (set.note) {
      const note = document.createElement('p');
      note.className = 'note';
      note.textContent = set.note;
      children.push(note);
    }
    for (const item of set.keys) children.push(button(item));
    pad.replaceChildren(...children);
    pad.classList.toggle('few', !!set.few);
    pad.dataset.asks = request && page.playing ? request.asks : '';
    if (focused) {
      const buttons = [...pad.querySelectorAll('button:not(:disabled)')];
      const same = buttons.find((b) => keyOf(b) === focusedKey);
      (same || buttons[0] || page.canvas).focus();
    }
  }

  // The phone's keyboard comes up for a field that has the focus from the
  // player's own touch: the Keyboard button, or a touch on the screen.
  function startTyping() {
    const field = softKeys();
    const request = page.request;
    field.inputMode = request && request.asks === 'Rounds' ? 'numeric' : 'text';
    field.value = '';
    field.focus();
  }

  function typeFromField(field) {
    for (const character of field.value) {
      if (character === '\n' || character === '\r') page.pushKey(ENTER);
      else page.pushKey(Module._lexibox_typed_code(character.codePointAt(0)));
    }
    field.value = '';
  }

  function isEntry(request) { return request && ENTRIES[request.asks] && !computerPlays(request); }

  function start() {
    const pad = document.getElementById('pad');
    const field = softKeys();
    pad.addEventListener('click', (event) => {
      const pressed = event.target.closest('button');
      if (!pressed || pressed.disabled) return;
      page.startAudio();
      switch (pressed.dataset.action) {
        case 'keyboard': startTyping(); return;
        case 'pad': field.blur(); return;
        case 'capitals': capitals = !capitals; render(); return;
      }
      const pcKey = +pressed.dataset.key;
      page.pushKey(pcKey);
      // The first letter of a name is a capital, the rest small, unless the
      // player says otherwise.
      if (page.request && page.request.asks === 'Name' && /[A-Za-z]/.test(String.fromCharCode(pcKey)) && capitals) {
        capitals = false;
        render();
      }
    });
    // A button pressed keeps the focus where it was: on the text field, whose
    // keyboard stays up, or on the screen, which a keyboard types at.
    pad.addEventListener('mousedown', (event) => { if (event.target.closest('button')) event.preventDefault(); });
    // Enter and Space on a pad button the player has tabbed to press that
    // button; they do not reach the game as well.
    window.addEventListener('keydown', (event) => {
      const target = event.target;
      if ((event.key === 'Enter' || event.key === ' ') && target && target.closest && target.closest('#pad button'))
        event.stopImmediatePropagation();
    }, true);

    field.addEventListener('input', (event) => {
      if (event.isComposing) return;
      if (event.inputType === 'deleteContentBackward' && !field.value) page.pushKey(BACKSPACE);
      typeFromField(field);
    });
    field.addEventListener('compositionend', () => typeFromField(field));
    const typingChanged = () => { render(); page.layout(); };
    field.addEventListener('focus', typingChanged);
    field.addEventListener('blur', typingChanged);
    page.canvas.addEventListener('pointerup', (event) => {
      if (event.pointerType === 'touch' && isEntry(page.request)) startTyping();
    });
    render();
  }

  // The pad follows each request as it comes, before the screen is on view,
  // and empties between games (null).
  page.padFollow = function (request) {
    if (typing() && !isEntry(request)) softKeys().blur();
    render();
  };
  page.padKeyCount = () => (typing() ? TYPING_KEYS : MOST_KEYS);
  page.starters.push(start);
})(lexiboxPage);
