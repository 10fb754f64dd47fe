// The sound and the game's clock: the game's square-wave tones and the bell on
// WebAudio, the mute switch, and the time line the game's tones and pauses
// share, so that a pause that ends late moves no tone the player hears.
(function (page) {
  'use strict';

  // How far ahead of the game a run of tones goes onto the audio clock: at
  // least LEAD_MS, and half as much again as the page has lately fallen
  // behind, up to LONGEST_LEAD_MS. A slow device gets the look-ahead it
  // needs; a fast one keeps the sound close to the screen.
  const LEAD_MS = 40;
  const LONGEST_LEAD_MS = 400;
  // How far behind the page has fallen is forgotten by half in this time.
  const BEHIND_HALF_LIFE_MS = 30000;
  // What the audio thread needs between a sound's placing and its start, on
  // top of the stretch it renders in one go (its base latency), which its
  // clock runs behind.
  const MARGIN_MS = 5;
  // The longest silence inside a run of tones: the pause before the tune and
  // the rests between its notes are in it, a new key's sound is not.
  const HOLD_MS = 100;
  const FADE_S = 0.0015;
  const VOLUME = 0.12;
  const BELL_HZ = 800;
  const BELL_S = 0.2;
  const AUDIO_IDLE_MS = 1000;

  // The game's clock runs `lag` milliseconds behind the page's own. Inside a
  // run of tones every pause is aimed at its place on the run's time line,
  // and the game's clock reads exactly that place from the pause's end (or
  // from the tone handed in) until the game waits again, however late the
  // page woke and however long the game takes to draw meanwhile, as on a
  // machine where drawing takes no time; the tones keep their places on the
  // audio clock as long as the page is less late than the run's look-ahead.
  // Outside a run the game's clock is the page's.
  const timeline = {
    lag: 0,
    held: null,       // the game's time while it is held at a pause's end
    run: null,
    behind: 0,        // the latest that the page has lately been, in ms
    behindAt: 0,
  };

  function gameNow() { return timeline.held !== null ? timeline.held : performance.now() - timeline.lag; }

  // The game waits: its clock goes on from where it was held.
  function releaseClock() {
    if (timeline.held === null) return;
    timeline.lag = performance.now() - timeline.held;
    timeline.held = null;
  }

  function noteBehind(milliseconds) {
    const now = performance.now();
    timeline.behind *= Math.pow(0.5, (now - timeline.behindAt) / BEHIND_HALF_LIFE_MS);
    timeline.behindAt = now;
    if (milliseconds > timeline.behind) timeline.behind = milliseconds;
  }

  function lookAhead() {
    noteBehind(0);
    return Math.min(LONGEST_LEAD_MS, Math.max(LEAD_MS, timeline.behind * 1.5 + 2 * MARGIN_MS));
  }

  // The audio clock's time from which a sound placed now is still in time, in seconds.
  function earliest(audio) {
    return audio.currentTime + (audio.baseLatency || 0.01) + MARGIN_MS / 1000;
  }

  function runHolds(atMs) { return timeline.run !== null && atMs <= timeline.run.end + HOLD_MS; }

  // A stretch's nodes leave the graph once its oscillator has stopped.
  function finishStretch(stretch) {
    stretch.oscillator.onended = () => { stretch.oscillator.disconnect(); stretch.gain.disconnect(); };
  }

  // A run is tied to the time line at its start: `lagAtStart` is where the
  // game's clock stood against the page's then, `offset` (audio seconds less
  // game seconds) where its tones go on the audio clock, once there is one.
  function newRun(startMs) {
    if (timeline.run && timeline.run.stretch) finishStretch(timeline.run.stretch);
    timeline.run = { lead: lookAhead(), lagAtStart: performance.now() - gameNow(), start: startMs, end: startMs,
                     offset: null, stretch: null, audioEnd: 0 };
    return timeline.run;
  }

  // A timer alone can wake several milliseconds late; the last stretch is
  // waited out with messages, which come back at once.
  const channel = new MessageChannel();
  const messageWaiters = [];
  channel.port1.onmessage = () => { const next = messageWaiters.shift(); if (next) next(); };
  function nextMessage() {
    return new Promise((resolve) => { messageWaiters.push(resolve); channel.port2.postMessage(0); });
  }
  async function sleepUntilPageTime(until) {
    const milliseconds = until - performance.now();
    if (milliseconds > 6) await new Promise((resolve) => setTimeout(resolve, milliseconds - 4));
    while (performance.now() < until) await nextMessage();
  }

  // The game's pause until `targetMs` on its clock. Inside a run it ends at
  // its place on the run's time line however late the page wakes: whether the
  // next tone can still sound in its place is the tone's to find out.
  async function sleepUntil(targetMs) {
    releaseClock();
    const run = runHolds(targetMs) ? timeline.run : null;
    const aim = targetMs + (run ? run.lagAtStart : 0);
    await sleepUntilPageTime(aim);
    noteBehind(performance.now() - aim);
    if (run) timeline.held = targetMs;
    else timeline.lag = 0;
  }

  function startAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType) return;
    try {
      if (!page.audio) {
        page.audio = new AudioContextType();
        page.audioOutput = page.audio.createGain();
        page.audioOutput.gain.value = page.muted ? 0 : 1;
        page.audioOutput.connect(page.audio.destination);
        // Back from the system's hold, it rests again once it has nothing to play.
        page.audio.onstatechange = () => { if (page.audio.state === 'running') idleAudioLater(); };
      }
      wakeAudio();
    } catch (error) {
      page.audio = null;
    }
  }

  // A context the browser holds (before the first key or touch), or the
  // system (a locked screen, a call: iOS leaves it "interrupted"), is asked
  // again at every key, touch, tone, and when the page comes back into view.
  function wakeAudio() {
    const audio = page.audio;
    if (!audio || audio.state === 'running' || audio.state === 'closed' || page.audioIdle || page.audioWaking) return;
    const resumed = audio.resume();
    if (resumed && resumed.catch) resumed.catch(() => {});
    idleAudioLater();
  }

  // A running audio context renders silence all the time it has nothing to
  // play, so it is put to rest a second after the last sound it was given
  // ends, and woken by the next; the tones' look-ahead covers the waking.
  function idleAudioLater(soundEnd) {
    const audio = page.audio;
    if (soundEnd !== undefined) page.audioBusyUntil = Math.max(page.audioBusyUntil, soundEnd);
    clearTimeout(page.audioIdleTimer);
    const rest = Math.max(0, page.audioBusyUntil - audio.currentTime) * 1000 + AUDIO_IDLE_MS;
    page.audioIdleTimer = setTimeout(() => {
      if (audio.state !== 'running') return;
      if (audio.currentTime < page.audioBusyUntil) idleAudioLater();
      else {
        page.audioIdle = true;
        audio.suspend();
      }
    }, rest);
  }

  // The context when a sound can be placed on it, or null. One the page put
  // to rest takes sounds while it wakes: its clock stands still until then,
  // and goes on from there.
  function runningAudio() {
    const audio = page.audio;
    if (!audio) return null;
    if (page.audioIdle) {
      page.audioIdle = false;
      page.audioWaking = true;
      const awake = () => { page.audioWaking = false; };
      audio.resume().then(awake, awake);
      return audio;
    }
    if (audio.state === 'running' || page.audioWaking) return audio;
    wakeAudio();
    return null;
  }

  // One oscillator plays each stretch of back-to-back tones, its frequency set
  // at each tone's start, so the wave never breaks between tones. Returns
  // where the tone went on the audio clock, in milliseconds, or null when
  // nothing can be heard.
  function tone(frequency, startMs, endMs) {
    const now = gameNow();
    let run = runHolds(startMs) ? timeline.run : newRun(startMs);
    run.end = endMs;
    // From its first tone on, the run's drawing takes none of its time.
    timeline.held = now;
    const audio = runningAudio();
    if (!audio) return null;
    const audioNow = audio.currentTime;
    const inTime = earliest(audio);
    if (run.offset === null) run.offset = audioNow + run.lead / 1000 - Math.min(now, startMs) / 1000;
    let at = startMs / 1000 + run.offset;
    // How much of the look-ahead the page has used up: how late, against its
    // run's time line, the tone was handed in.
    noteBehind(run.lead - (at - audioNow) * 1000 + Math.max(0, startMs - now));
    if (at < inTime) {
      // Handed in too late for its run: it starts one of its own, whole but
      // late, and the runs after it look further ahead.
      noteBehind((inTime - at) * 1000 + run.lead);
      run = newRun(startMs);
      run.end = endMs;
      run.offset = audioNow + run.lead / 1000 - Math.min(now, startMs) / 1000;
      at = startMs / 1000 + run.offset;
    }
    const end = endMs / 1000 + run.offset;
    let stretch = run.stretch;
    if (!stretch || Math.abs(stretch.endMs - startMs) > 0.001 || stretch.end - FADE_S < inTime) {
      if (stretch) finishStretch(stretch);
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.connect(gain);
      gain.connect(page.audioOutput);
      stretch = run.stretch = { oscillator: oscillator, gain: gain, end: 0, endMs: 0 };
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
      oscillator.start(at);
    } else {
      stretch.gain.gain.cancelScheduledValues(stretch.end - FADE_S);
      stretch.gain.gain.setValueAtTime(VOLUME, stretch.end - FADE_S);
    }
    stretch.oscillator.frequency.setValueAtTime(frequency, at);
    stretch.gain.gain.setValueAtTime(VOLUME, end - FADE_S);
    stretch.gain.gain.linearRampToValueAtTime(0, end);
    stretch.oscillator.stop(end);
    stretch.end = end;
    stretch.endMs = endMs;
    run.audioEnd = end;
    idleAudioLater(end);
    return { start: at * 1000, end: end * 1000 };
  }

  // The bell rings when the game rings it on its time line: after the tone
  // that sounds, never over it. Returns where it went on the audio clock, in
  // milliseconds, or null.
  function bell() {
    const audio = runningAudio();
    if (!audio) return null;
    let at = earliest(audio);
    const run = timeline.run;
    const now = gameNow();
    if (run && run.offset !== null && runHolds(now)) at = Math.max(at, run.audioEnd, now / 1000 + run.offset);
    idleAudioLater(at + BELL_S);
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    oscillator.type = 'square';
    oscillator.frequency.setValueAtTime(BELL_HZ, at);
    gain.gain.setValueAtTime(0, at);
    gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
    gain.gain.setValueAtTime(VOLUME, at + BELL_S - FADE_S);
    gain.gain.linearRampToValueAtTime(0, at + BELL_S);
    oscillator.connect(gain);
    gain.connect(page.audioOutput);
    oscillator.start(at);
    oscillator.stop(at + BELL_S);
    oscillator.onended = () => { oscillator.disconnect(); gain.disconnect(); };
    return { start: at * 1000, end: (at + BELL_S) * 1000 };
  }

  // Muting silences the output alone: every tone is placed, and every pause
  // waited, as before.
  function setMuted(muted) {
    page.muted = muted;
    if (page.audioOutput) page.audioOutput.gain.setValueAtTime(muted ? 0 : 1, page.audio.currentTime);
    const button = document.getElementById('mute');
    if (button) button.setAttribute('aria-pressed', muted ? 'true' : 'false');
  }

  // The first key or touch starts the sound: a touch counts as it ends, as
  // phones allow sound only then.
  for (const type of ['pointerdown', 'pointerup', 'touchend', 'click'])
    window.addEventListener(type, startAudio, true);
  document.addEventListener('visibilitychange', () => { if (!document.hidden) wakeAudio(); });
  window.addEventListener('pageshow', wakeAudio);
  window.addEventListener('focus', wakeAudio);

  page.audioWaking = false;
  page.muted = false;
  page.audioOutput = null;   // where every sound goes: the mute switch's gain
  page.audioBusyUntil = 0;   // the end of the last sound given, on the audio clock
  page.startAudio = startAudio;
  page.setMuted = setMuted;
  page.tone = tone;
  page.bell = bell;
  page.gameNow = gameNow;
  page.releaseClock = releaseClock;
  page.noteLate = noteBehind;
  page.sleepUntil = sleepUntil;
})(lexiboxPage);
