// The page's sound as the browser renders it: an AudioWorklet behind the
// page's output (after its mute switch) reports every stretch of sound, on
// the audio clock, with its loudest sample. The page's own policy lets no
// worklet module in, so the page is opened with the policy bypassed.
import { openPage } from './game_page.js';

// Silences shorter than this are the wave crossing zero, not a gap.
const QUIET_SECONDS = 0.0005;
const LOUD = 0.004;

const PROCESSOR = `
class SoundTap extends AudioWorkletProcessor {
  constructor() {
    super();
    this.from = null;
    this.last = 0;
    this.peak = 0;
    this.port.onmessage = () => { this.close(); this.port.postMessage({ flushed: true }); };
  }
  close() {
    if (this.from === null) return;
    this.port.postMessage({ start: this.from / sampleRate * 1000, end: (this.last + 1) / sampleRate * 1000, peak: this.peak });
    this.from = null;
    this.peak = 0;
  }
  process(inputs) {
    const channel = inputs[0] && inputs[0][0];
    const quiet = ${QUIET_SECONDS} * sampleRate;
    for (let i = 0; i < 128; ++i) {
      const level = channel ? Math.abs(channel[i]) : 0;
      const frame = currentFrame + i;
      if (level > ${LOUD}) {
        if (this.from === null) this.from = frame;
        this.last = frame;
        if (level > this.peak) this.peak = level;
      } else if (this.from !== null && frame - this.last > quiet) {
        this.close();
      }
    }
    return true;
  }
}
registerProcessor('sound-tap', SoundTap);
`;

// Opens the page as openPage does, with a policy that lets the tap in.
export async function openTappablePage(browser, options = {}) {
  const page = options.page || await browser.newPage();
  await page.send('Page.setBypassCSP', { enabled: true });
  return openPage(browser, { ...options, page });
}

// Puts the tap behind the page's output, once the page has its sound.
export async function tapSound(page) {
  await page.waitFor(() => window.lexiboxPage && lexiboxPage.audio && lexiboxPage.audioOutput);
  await page.evaluate(async (source) => {
    const audio = lexiboxPage.audio;
    await audio.audioWorklet.addModule('data:text/javascript;base64,' + btoa(source));
    const tap = new AudioWorkletNode(audio, 'sound-tap');
    window.soundHeard = [];
    window.soundFlushed = 0;
    tap.port.onmessage = (event) => {
      if (event.data.flushed) ++window.soundFlushed;
      else window.soundHeard.push(event.data);
    };
    lexiboxPage.audioOutput.connect(tap);
    tap.connect(audio.destination);
    window.soundTap = tap;
  }, PROCESSOR);
}

// Every stretch of sound heard so far: { start, end } in milliseconds of the
// audio clock, and its loudest sample, `peak`.
export async function soundHeard(page) {
  const before = await page.evaluate(() => {
    // A context at rest renders nothing, so it has nothing left to report.
    if (lexiboxPage.audio.state === 'running') window.soundTap.port.postMessage('flush');
    return lexiboxPage.audio.state === 'running' ? window.soundFlushed : -1;
  });
  if (before >= 0) await page.waitFor((n) => window.soundFlushed > n || lexiboxPage.audio.state !== 'running', before);
  return page.evaluate(() => window.soundHeard.slice());
}

// The silences inside [from, to] (milliseconds of the audio clock) of what
// was heard, longest first, as { start, end, length }.
export function silencesWithin(heard, from, to) {
  const silences = [];
  let at = from;
  for (const span of [...heard].sort((a, b) => a.start - b.start)) {
    if (span.end <= at) continue;
    if (span.start >= to) break;
    if (span.start > at) silences.push({ start: at, end: span.start, length: span.start - at });
    at = span.end;
  }
  if (at < to) silences.push({ start: at, end: to, length: to - at });
  return silences.sort((a, b) => b.length - a.length);
}
