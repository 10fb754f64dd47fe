// For a screen reader: the screen's 25 rows as text in the page, to read at
// will, and short announcements of what happens, in the one polite live
// region: whose turn and their money, the roll, the letters found or the
// miss, the puzzle when asked for, the answer revealed, the scores and the
// winner. Everything is read off the screen the game presents, at the
// moments it waits for a key: nothing is said per frame.
(function (page) {
  'use strict';

  const { COLUMNS, ROWS } = page.shared;
  // The rows are written out at most this often while the screen moves.
  const ROWS_EVERY_MS = 500;
  const ANNOUNCEMENTS_KEPT = 8;
  // Places on the board (rows counted from 0 here).
  const CATEGORY_ROW = 1, HINT_ROW = 2, ANSWER_ROW = 5, STRIP_ROW = 22;
  const BOX_INSIDE = [19, 59];
  const PLATE_ROWS = { 1: 10, 2: 17 };
  const PLATE_TEXT = [41, 63];
  const ROUND_ROW = 5, ROUNDS_ROW = 6;
  const POPUP_ROW = 11, POPUP_INSIDE = [19, 59];
  const HIDDEN = '_';

  let before = null;       // the request answered last
  let board = null;        // the rows of the last board on view
  let stripAtLetter = null;
  let roundAnnounced = '';
  let rowsTimer = 0;

  // The rows as words: box lines, blocks and shades are blanks, a hidden
  // letter of the answer is an underscore.
  function charOf(code) {
    if (code === 0 || code === 32 || code === 255 || (code >= 176 && code <= 223)) return ' ';
    if (code === 254) return HIDDEN;
    return page.glyphs[code] || ' ';
  }

  function screenRows() {
    const rows = [];
    for (let row = 0; row < ROWS; ++row) {
      let text = '';
      for (let column = 0; column < COLUMNS; ++column) text += charOf(page.cells[row * COLUMNS + column] & 0xff);
      rows.push(text);
    }
    return rows;
  }

  const even = (text) => text.replace(/\s+/g, ' ').trim();

  function writeRows(rows = screenRows()) {
    clearTimeout(rowsTimer);
    rowsTimer = 0;
    const text = rows.map((row) => row.trimEnd()).join('\n');
    const element = document.getElementById('screen-text');
    if (element.textContent !== text) element.textContent = text;
  }

  function isBoard(rows) { return rows[CATEGORY_ROW].includes('Category:') && rows[STRIP_ROW].includes('Letters left'); }
  function isScores(rows) { return rows.some((row) => row.includes('Winner is :')); }

  function announce(text) {
    const region = document.getElementById('announcements');
    const line = document.createElement('p');
    line.textContent = text;
    region.append(line);
    while (region.childElementCount > ANNOUNCEMENTS_KEPT) region.firstElementChild.remove();
  }

  function after(rows, label) {
    const row = rows.find((r) => r.includes(label));
    return row ? even(row.slice(row.indexOf(label) + label.length)) : '';
  }

  function answerWords(rows) {
    return even(rows[ANSWER_ROW].slice(BOX_INSIDE[0], BOX_INSIDE[1])).split(' ').filter(Boolean);
  }

  function lengthInWords(words) {
    const characters = words.join('').length;
    const letters = `${characters} ${characters === 1 ? 'letter' : 'letters'}`;
    return words.length > 1 ? `${words.length} words, ${letters}` : letters;
  }

  // The answer's pattern, a word at a time: "C, blank, T."
  function pattern(words) {
    const spell = (w) => Array.from(w, (c) => (c === HIDDEN ? 'blank' : c)).join(', ');
    if (words.length === 1) return `${spell(words[0])}.`;
    return words.map((w, i) => `Word ${i + 1}: ${spell(w)}.`).join(' ');
  }

  function puzzleText() {
    if (!board) return 'There is no puzzle on the board yet.';
    const words = answerWords(board);
    return `${after(board, 'Category:')}: ${after(board, 'Hint    :')}. ${lengthInWords(words)}: ${pattern(words)}`;
  }

  // A player's name and money, from their plate in the panel.
  function plate(rows, player) {
    const top = PLATE_ROWS[player];
    const money = rows[top + 1].slice(PLATE_TEXT[0], PLATE_TEXT[1]).match(/\$[\d,]+/);
    return { name: even(rows[top].slice(PLATE_TEXT[0], PLATE_TEXT[1])), money: money ? money[0] : '' };
  }

  function found(rows, pattern) {
    for (const row of rows) {
      const match = row.match(pattern);
      if (match) return match[1];
    }
    return '';
  }

  // The letter a letter prompt took: the one struck from the strip since.
  function letterNamed(strip, now) {
    const first = strip.indexOf('Letters left');
    for (let i = first; i < strip.length; ++i)
      if (/[A-Z]/.test(strip[i]) && now[i] === '.') return strip[i];
    return null;
  }

  function popupMessage(rows) {
    const message = even(rows[POPUP_ROW].slice(POPUP_INSIDE[0], POPUP_INSIDE[1]))
      .replace(/\s*\.\.\.$/, '').replace(/'/g, '').replace(/\s*!+$/, '!');
    return /[.!?]$/.test(message) ? message : `${message}.`;
  }

  function scores(rows) {
    const said = [];
    const round = (rows.find((r) => r.includes('Winner is :')) || '').match(/Round\s*(\d+)/);
    const leader = after(rows, 'Winner is :');
    const amount = after(rows, 'With..........:');
    const table = [14, 15].map((r) => `${even(rows[r].slice(25, 44))} ${even(rows[r].slice(44))}`).join(', ');
    const leads = leader === "It's TIE!" ? `a tie at ${amount}` : `${leader} leads with ${amount}`;
    said.push(`After round ${round ? round[1] : ''}, ${leads}. ${table}.`);
    if (rows.some((r) => r.includes('GAME OVER !'))) {
      const winner = after(rows, 'Game Winner:');
      const money = after(rows, 'With:');
      said.push(winner === 'TIE !' ? `Game over: a tie, ${money} each.` : `Game over: ${winner} wins the game with ${money}.`);
    }
    return said;
  }

  // The rows that hold something, for the screens that are neither the
  // board nor the scores, as long as they are few.
  function summary(rows) {
    const lines = rows.map(even).filter(Boolean);
    const all = lines.join('. ');
    return all.length <= 160 ? `${all}.` : `${lines[0]}. Press any key.`;
  }

  function yesNo(rows, fallback) {
    const prompt = rows.find((r) => r.includes('(Y/n)?'));
    return prompt ? even(prompt.replace(/\s*\(Y\/n\)\?:?/, '? Yes or no')) + '.' : fallback;
  }

  // What the request's screen says, with what the key before it did.
  function news(request, rows) {
    const said = [];
    const computer = !!page.computer && request.player === 2;
    if (before && before.asks === 'Letter' && request.asks !== 'Letter' && stripAtLetter && board) {
      const letter = letterNamed(stripAtLetter, board[STRIP_ROW]);
      const hits = letter ? answerWords(board).join('').split(letter).length - 1 : 0;
      if (hits) said.push(`${hits} ${hits === 1 ? 'letter' : 'letters'} ${letter} found.`);
      stripAtLetter = null;
    }
    const rolled = before && before.asks === 'CommandMenu' && (request.asks === 'Letter' || (request.asks === 'AnyKey' && request.player));
    const roll = () => `Rolled ${found(rows, /Roll =\s*(\d+)/)}`;
    switch (request.asks) {
      case 'Instructions':
        said.push(before ? yesNo(rows, 'More? Yes or no.') : `LEXIBOX, the word puzzle. ${yesNo(rows, 'Instructions? Yes or no.')}`);
        break;
      case 'Rounds':
        said.push(`${rows.some((r) => r.includes('Redo from start')) ? 'Redo from start. ' : ''}How many rounds, 1 to 25? Type the number, then Enter.`);
        break;
      case 'Sound': said.push('Sound effects on? Yes or no.'); break;
      case 'Name':
        said.push(computer ? 'The computer types its name.' : `Player ${request.player}'s name, up to 11 characters, then Enter.`);
        break;
      case 'LogonConfirm': said.push('Press Q to fill the form in again, or any other key to start the game.'); break;
      case 'CommandMenu': {
        const number = after([rows[ROUND_ROW]], 'Round #:');
        const round = `${number} ${after(rows, 'Category:')} ${after(rows, 'Hint    :')}`;
        if (round !== roundAnnounced) {
          roundAnnounced = round;
          said.push(`Round ${number} of ${after([rows[ROUNDS_ROW]], 'of:')}. ${after(rows, 'Category:')}: ` +
                    `${after(rows, 'Hint    :')}. ${lengthInWords(answerWords(rows))}.`);
        }
        const { name, money } = plate(rows, request.player);
        said.push(`${name}'s turn: ${money}.${computer ? '' : ' Roll or guess.'}`);
        break;
      }
      case 'Letter':
        if (rolled) said.push(`${roll()}: ${found(rows, /For :\s*(\$[\d,]+)/)} a letter.${computer ? '' : ' Name a letter.'}`);
        stripAtLetter = rows[STRIP_ROW];
        break;
      case 'Answer':
        said.push(computer ? 'The computer guesses the answer.'
          : `Type the whole answer: ${request.length} characters, blanks included, then Enter.`);
        break;
      case 'AnyKey':
        if (request.player) {
          if (rolled) said.push(`${roll()}.`);
          said.push(popupMessage(rows));
        } else if (isScores(rows)) {
          if (board) said.push(`${before && before.asks === 'Answer' ? 'Right! ' : ''}The answer: ${answerWords(board).join(' ')}.`);
          said.push(...scores(rows));
          board = null;
        } else {
          said.push(summary(rows));
        }
        break;
      default:
    }
    return said;
  }

  // Before the request's screen is presented, what is on view is the screen
  // before it as it was left: the board with the answer revealed, say, when
  // the scores come next.
  page.readerBefore = function () {
    const rows = screenRows();
    if (isBoard(rows)) board = rows;
  };

  page.readerAfter = function (request) {
    const rows = screenRows();
    if (isBoard(rows)) board = rows;
    writeRows(rows);
    for (const text of news(request, rows)) announce(text);
    before = request;
  };

  page.readerGameEnded = function () {
    before = null;
    board = null;
    stripAtLetter = null;
    roundAnnounced = '';
    writeRows();
    announce('End of the game.');
  };

  // A painted screen is written out as text a little later, once, however
  // many frames come meanwhile, and in an idle moment, so the writing never
  // holds up the game's timed pauses.
  page.screenChanged = function () {
    if (rowsTimer) return;
    rowsTimer = setTimeout(() => {
      if (window.requestIdleCallback) requestIdleCallback(() => writeRows(), { timeout: ROWS_EVERY_MS });
      else writeRows();
    }, ROWS_EVERY_MS);
  };

  page.announce = announce;
  page.starters.push(() => {
    document.getElementById('say-puzzle').addEventListener('click', () => {
      announce(puzzleText());
      page.canvas.focus();
    });
  });
})(lexiboxPage);
