// The sound: the game's square-wave tones and the bell on WebAudio.
(function (page) {
  'use strict';

  // Sound: how far ahead of the game's time line tones are placed, so the
  // audio thread always has them in time, and the fade that keeps each run of
  // tones from clicking.
  const AUDIO_LEAD_S = 0.04;
  const FADE_S = 0.0015;
  const VOLUME = 0.12;
  const AUDIO_IDLE_MS = 1000;

  function startAudio() {
    const AudioContextType = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextType || page.audioIdle) return;
    try {
      if (!page.audio) page.audio = new AudioContextType();
      if (page.audio.state === 'suspended') page.audio.resume();
      idleAudioLater(0);
    } catch (error) {
      page.audio = null;
    }
  }

  // A running audio context renders silence all the time it has nothing to
  // play, so it is put to rest a second after the last sound and woken by the
  // next; the tone's lead covers the waking.
  function idleAudioLater(seconds) {
    clearTimeout(page.audioIdleTimer);
    page.audioIdleTimer = setTimeout(() => {
      if (page.audio && page.audio.state === 'running') {
        page.audioIdle = true;
        page.audio.suspend();
      }
    }, seconds * 1000 + AUDIO_IDLE_MS);
  }

  // The context, running, unless browsers allow no sound yet or there is none.
  function runningAudio() {
    const audio = page.audio;
    if (!audio) return null;
    if (page.audioIdle) {
      page.audioIdle = false;
      audio.resume();
      return audio;
    }
    return audio.state === 'running' ? audio : null;
  }

  // One oscillator plays each run of back-to-back tones, its frequency set
  // at each tone's start, so the wave never breaks between tones.
  // Returns where the tone went on the audio clock, in milliseconds, or null
  // when nothing could be heard.
  function tone(frequency, startMs, endMs) {
    const audio = runningAudio();
    if (!audio) return null;
    let run = page.audioRun;
    const now = audio.currentTime;
    if (!run || Math.abs(run.endMs - startMs) > 0.001 || run.end < now) {
      if (run) finishRun(run);
      // The game's time line keeps its place on the audio clock while it
      // can, so rests inside a tune keep their lengths too; a tone that would
      // land in the past places the time line anew.
      // The two clocks drift apart a little over a long game, so a time line
      // that has wandered far from its lead is placed anew as well.
      const fresh = now + AUDIO_LEAD_S - performance.now() / 1000;
      let offset = page.audioOffset;
      if (offset === null || startMs / 1000 + offset < now + FADE_S || Math.abs(offset - fresh) > 0.1)
        offset = fresh;
      const oscillator = audio.createOscillator();
      const gain = audio.createGain();
      oscillator.type = 'square';
      oscillator.connect(gain);
      gain.connect(audio.destination);
      run = page.audioRun = { oscillator: oscillator, gain: gain, offset: offset, end: 0, endMs: 0 };
      const at = startMs / 1000 + offset;
      page.audioOffset = offset;
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
      oscillator.frequency.setValueAtTime(frequency, at);
      oscillator.start(at);
    } else {
      run.gain.gain.cancelScheduledValues(run.end - FADE_S);
      run.gain.gain.setValueAtTime(VOLUME, run.end - FADE_S);
    }
    const at = startMs / 1000 + run.offset;
    const end = endMs / 1000 + run.offset;
    run.oscillator.frequency.setValueAtTime(frequency, at);
    run.gain.gain.setValueAtTime(VOLUME, end - FADE_S);
    run.gain.gain.linearRampToValueAtTime(0, end);
    run.oscillator.stop(end);
    run.end = end;
    run.endMs = endMs;
    idleAudioLater(end - audio.currentTime);
    return { start: at * 1000, end: end * 1000 };
  }

  function finishRun(run) {
    run.oscillator.onended = () => { run.oscillator.disconnect(); run.gain.disconnect(); };
  }

  function bell() {
    const audio = runningAudio();
    if (!audio) return;
    idleAudioLater(0.2);
    const oscillator = audio.createOscillator();
    const gain = audio.createGain();
    const at = audio.currentTime + 0.01;
    oscillator.type = 'square';
    oscillator.frequency.setValueAtTime(800, at);
    gain.gain.setValueAtTime(0, at);
    gain.gain.linearRampToValueAtTime(VOLUME, at + FADE_S);
    gain.gain.setValueAtTime(VOLUME, at + 0.2 - FADE_S);
    gain.gain.linearRampToValueAtTime(0, at + 0.2);
    oscillator.connect(gain);
    gain.connect(audio.destination);
    oscillator.start(at);
    oscillator.stop(at + 0.2);
  }

  page.startAudio = startAudio;
  page.tone = tone;
  page.bell = bell;
})(lexiboxPage);
