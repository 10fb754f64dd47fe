// The page's layout: the screen alone above the controls, as a keyboard
// player has it, or with the key pad beside the screen (a window wider than
// high, a phone held sideways) or below it (a phone held upright), whichever
// leaves the larger screen. The page never scrolls: its height is what the
// browser shows of it, also while a phone's keyboard covers part of it.
(function (page) {
  'use strict';

  // A key of the pad is at least a finger wide.
  const KEY = 44;
  const GAP = 4;
  const PAD_PADDING = 4;
  const CONTROL_WIDTH = 60;
  const NARROWEST_SIDE = 208;
  const PAD_CHOICE = 'lexibox-key-pad';

  function storedChoice() {
    try { return window.localStorage.getItem(PAD_CHOICE); } catch (error) { return null; }
  }
  function storeChoice(shown) {
    try { window.localStorage.setItem(PAD_CHOICE, shown ? 'shown' : 'hidden'); } catch (error) { /* not kept */ }
  }

  // Shown at first where a finger is the pointer; a player's own choice
  // stands from then on.
  function padWanted() {
    const choice = storedChoice();
    if (choice) return choice === 'shown';
    return navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches;
  }

  // What the browser shows of the page: a phone's keyboard that overlays the
  // page rather than resizing it leaves the visual viewport that much lower.
  function viewSize() {
    const root = document.documentElement;
    let height = window.innerHeight;
    const visual = window.visualViewport;
    if (visual && Math.abs(visual.scale - 1) < 0.01) height = Math.min(height, visual.height);
    return { width: root.clientWidth || window.innerWidth, height: Math.floor(height) };
  }

  function columnsIn(width, size) {
    return Math.max(1, Math.floor((width - 2 * PAD_PADDING + GAP) / (size + GAP)));
  }

  function padHeight(width) {
    const rows = Math.ceil(page.padKeyCount() / columnsIn(width, KEY));
    return rows * (KEY + GAP) - GAP + 2 * PAD_PADDING;
  }

  function controlsHeight(width) {
    const count = document.querySelectorAll('#controls > button:not([hidden])').length;
    const rows = Math.ceil(count / columnsIn(width, CONTROL_WIDTH));
    return rows * (KEY + GAP) - GAP + 2 * PAD_PADDING;
  }

  // The screen's size beside the pad and below it, and the room the pad
  // then has.
  function beside(view) {
    let side = NARROWEST_SIDE;
    while (side < view.width / 2 && padHeight(side) + controlsHeight(side) > view.height) side += GAP;
    const width = Math.min(view.width - side, view.height * 4 / 3);
    return { mode: 'beside', width: width, height: width * 3 / 4, side: view.width - width };
  }
  function below(view) {
    const room = view.height - padHeight(view.width) - controlsHeight(view.width);
    const height = Math.max(0, Math.min(view.width * 3 / 4, room));
    return { mode: 'below', width: height * 4 / 3, height: height, side: view.width };
  }

  function layout() {
    const body = document.body;
    const frame = document.getElementById('screen-frame');
    const view = viewSize();
    body.style.height = view.height + 'px';
    const shown = page.padShown;
    body.classList.toggle('with-pad', shown);
    let mode = 'plain';
    if (shown) {
      const a = beside(view), b = below(view);
      const chosen = a.width > b.width ? a : b;
      mode = chosen.mode;
      frame.style.width = mode === 'beside' ? chosen.width + 'px' : '';
      frame.style.height = mode === 'below' ? chosen.height + 'px' : '';
      document.getElementById('pad').style.setProperty('--pad-columns', columnsIn(chosen.side, KEY));
    } else {
      frame.style.width = '';
      frame.style.height = '';
    }
    body.classList.toggle('beside', mode === 'beside');
    body.classList.toggle('below', mode === 'below');
    page.layoutMode = mode;
    page.fitCanvas();
  }

  function showPad(shown) {
    page.padShown = shown;
    const toggle = document.getElementById('pad-toggle');
    toggle.setAttribute('aria-pressed', String(shown));
    layout();
  }

  function fullScreenElement() { return document.fullscreenElement || document.webkitFullscreenElement || null; }

  function setUpFullScreen() {
    const button = document.getElementById('full-screen');
    const root = document.documentElement;
    const enter = root.requestFullscreen || root.webkitRequestFullscreen;
    const leave = document.exitFullscreen || document.webkitExitFullscreen;
    if (!enter || !(document.fullscreenEnabled || document.webkitFullscreenEnabled)) return;
    button.hidden = false;
    const show = () => {
      const on = !!fullScreenElement();
      button.textContent = on ? 'Leave full screen' : 'Full screen';
      button.setAttribute('aria-pressed', String(on));
    };
    button.addEventListener('click', () => {
      const done = fullScreenElement() ? leave.call(document) : enter.call(root, { navigationUI: 'hide' });
      if (done && done.catch) done.catch(() => {});
    });
    document.addEventListener('fullscreenchange', show);
    document.addEventListener('webkitfullscreenchange', show);
    show();
  }

  function setUpMenu() {
    const button = document.getElementById('menu-button');
    const menu = document.getElementById('menu');
    const open = (opened) => {
      menu.classList.toggle('open', opened);
      button.setAttribute('aria-expanded', String(opened));
    };
    button.addEventListener('click', () => open(!menu.classList.contains('open')));
    // A choice made closes it, and so do Esc and a touch elsewhere.
    menu.addEventListener('click', (event) => { if (event.target.closest('button')) open(false); });
    menu.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') { open(false); button.focus(); }
    });
    document.addEventListener('pointerdown', (event) => {
      if (!event.target.closest('#menu, #menu-button')) open(false);
    });
  }

  function start() {
    page.padShown = padWanted();
    document.getElementById('pad-toggle').addEventListener('click', () => {
      storeChoice(!page.padShown);
      showPad(!page.padShown);
      page.canvas.focus();
    });
    document.getElementById('pad-toggle').setAttribute('aria-pressed', String(page.padShown));
    setUpFullScreen();
    setUpMenu();
    if (window.visualViewport) {
      window.visualViewport.addEventListener('resize', layout);
      // A browser that scrolls the page to show the focused field would move
      // the screen away: the page fits as it is.
      window.visualViewport.addEventListener('scroll', () => { if (window.scrollY) window.scrollTo(0, 0); });
    }
  }

  page.layout = layout;
  page.starters.push(start);
})(lexiboxPage);
