// Sounds made by synthesis: short effects whose character tells what happened (a bright
// chime for a match, a rising sweep and boom for a special gem, clicks up or down for the
// buttons, a major arpeggio for a win) and music loops that repeat without a seam.
#include "tools/artgen/Recipes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace artgen {

namespace {

constexpr float kRate = float(kSampleRate);

using Buffer = std::vector<float>;

// "C4", "F#5", "Bb3" → Hz; plain numbers are Hz already.
float noteHz(const std::string &name) {
  if (name.empty())
    return 440;
  if (std::isdigit(static_cast<unsigned char>(name[0])))
    return std::strtof(name.c_str(), nullptr);
  static const std::map<char, int> kSemitone = {{'C', -9}, {'D', -7}, {'E', -5}, {'F', -4},
                                                {'G', -2}, {'A', 0},  {'B', 2}};
  int semis = kSemitone.count(char(std::toupper(name[0]))) ? kSemitone.at(char(std::toupper(name[0]))) : 0;
  size_t i = 1;
  if (i < name.size() && name[i] == '#')
    ++semis, ++i;
  else if (i < name.size() && name[i] == 'b')
    --semis, ++i;
  int octave = i < name.size() ? std::atoi(name.c_str() + i) : 4;
  return 440.0f * std::pow(2.0f, float(semis + (octave - 4) * 12) / 12.0f);
}

float wave(const std::string &kind, float phase) {
  float t = phase - std::floor(phase);
  if (kind == "square")
    return t < 0.5f ? 0.6f : -0.6f;
  if (kind == "saw")
    return (2 * t - 1) * 0.6f;
  if (kind == "triangle")
    return 1 - 4 * std::fabs(t - 0.5f);
  if (kind == "bell") // a struck metal bar: inharmonic partials
    return std::sin(2 * kPi * t) + 0.4f * std::sin(2 * kPi * t * 2.76f) + 0.2f * std::sin(2 * kPi * t * 5.4f);
  return std::sin(2 * kPi * t);
}

struct Tone {
  float start = 0, length = 0.2f; // seconds
  float from = 440, to = 440;     // Hz, glided exponentially
  std::string shape = "sine";
  float attack = 0.005f, decay = 8; // decay: e-folds per second after the attack
  float gain = 0.5f;
  float vibrato = 0;
};

void addTone(Buffer &b, const Tone &t) {
  size_t s0 = size_t(std::max(0.0f, t.start) * kRate), n = size_t(t.length * kRate);
  if (b.size() < s0 + n)
    b.resize(s0 + n, 0);
  float phase = 0;
  for (size_t i = 0; i < n; ++i) {
    float time = float(i) / kRate, k = time / t.length;
    float f = t.from * std::pow(t.to / t.from, k) * (1 + t.vibrato * std::sin(2 * kPi * 5.5f * time));
    phase += f / kRate;
    float env = time < t.attack ? time / t.attack : std::exp(-(time - t.attack) * t.decay);
    float release = std::min(1.0f, (t.length - time) / 0.01f); // no click at the end
    b[s0 + i] += wave(t.shape, phase) * env * release * t.gain;
  }
}

// Filtered noise: cutoff glides from `from` to `to` Hz.
void addNoise(Buffer &b, float start, float length, float from, float to, float decay, float gain, int seed) {
  size_t s0 = size_t(start * kRate), n = size_t(length * kRate);
  if (b.size() < s0 + n)
    b.resize(s0 + n, 0);
  uint32_t state = uint32_t(seed) * 2654435761u + 1;
  float low = 0;
  for (size_t i = 0; i < n; ++i) {
    state = state * 1664525u + 1013904223u;
    float white = float(state >> 8) / float(1 << 24) * 2 - 1;
    float time = float(i) / kRate;
    float cutoff = from * std::pow(to / from, time / length);
    float a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    low += (white - low) * a;
    float release = std::min(1.0f, (length - time) / 0.01f);
    b[s0 + i] += low * std::exp(-time * decay) * release * gain;
  }
}

// One echo `delay` later; `round` treats the buffer as a loop, so the echo of its end
// sounds at its start.
void echo(Buffer &b, float delay, float feedback, bool round = false) {
  size_t d = size_t(delay * kRate);
  if (d == 0 || d >= b.size())
    return;
  Buffer dry = b;
  if (!round)
    b.resize(b.size() + d, 0);
  for (size_t i = 0; i < b.size(); ++i)
    if (i >= d)
      b[i] += dry[i - d] * feedback;
    else if (round)
      b[i] += dry[dry.size() + i - d] * feedback;
}

Buffer finish(Buffer b, float peak = 0.8f) {
  float top = 0;
  for (float s : b)
    top = std::max(top, std::fabs(s));
  if (top > 0)
    for (float &s : b)
      s *= peak / top;
  // Trim the silent tail.
  size_t end = b.size();
  while (end > 1 && std::fabs(b[end - 1]) < 1e-4f)
    --end;
  b.resize(end);
  return b;
}

std::vector<float> notesOf(const Params &p, const std::string &key, const std::string &fallback) {
  std::vector<std::string> names = p.list(key);
  if (names.empty())
    names = {fallback};
  std::vector<float> out;
  for (const std::string &n : names)
    out.push_back(noteHz(n));
  return out;
}

// Notes struck one after the other; bell-like by default.
Buffer chime(const Params &p) {
  Buffer b;
  std::vector<float> notes = notesOf(p, "notes", "E6");
  float gap = p.num("gap", 0.07f), length = p.num("length", 0.6f);
  for (size_t i = 0; i < notes.size(); ++i) {
    Tone t;
    t.start = gap * float(i);
    t.length = length;
    t.from = t.to = notes[i];
    t.shape = p.str("wave", "bell");
    t.decay = p.num("decay", 7);
    t.gain = 0.5f;
    addTone(b, t);
    if (p.integer("octave")) {
      t.from = t.to = notes[i] * 2;
      t.gain = 0.2f;
      addTone(b, t);
    }
  }
  if (p.has("echo"))
    echo(b, p.num("echo"), 0.3f);
  return finish(b, p.num("peak", 0.8f));
}

// Button clicks: two quick blips going up (confirm) or down (back).
Buffer click(const Params &p) {
  bool up = p.str("dir", "up") == "up";
  float base = p.num("base", 880);
  Buffer b;
  for (int i = 0; i < 2; ++i) {
    Tone t;
    t.start = 0.045f * float(i);
    t.length = 0.08f;
    float f = up ? base * (i ? 1.5f : 1.0f) : base * (i ? 0.75f : 1.0f);
    t.from = f;
    t.to = f * (up ? 1.05f : 0.95f);
    t.shape = "triangle";
    t.decay = 30;
    t.gain = 0.6f;
    addTone(b, t);
  }
  addNoise(b, 0, 0.012f, 6000, 3000, 200, 0.3f, 5);
  return finish(b, 0.7f);
}

// A rising sweep, optionally ending in a boom: special gems and big clears.
Buffer sweep(const Params &p) {
  Buffer b;
  float length = p.num("length", 0.35f);
  Tone t;
  t.length = length;
  t.from = noteHz(p.str("from", "200"));
  t.to = noteHz(p.str("to", "1600"));
  t.shape = p.str("wave", "saw");
  t.attack = length * 0.8f;
  t.decay = 6;
  t.gain = 0.35f;
  t.vibrato = 0.01f;
  addTone(b, t);
  t.from *= 1.5f, t.to *= 1.5f, t.gain = 0.15f, t.shape = "sine";
  addTone(b, t);
  addNoise(b, 0, length, 800, 8000, 0, 0.08f, 3);
  if (p.integer("boom", 1)) {
    float at = length * 0.9f, size = p.num("size", 1);
    Tone kick;
    kick.start = at;
    kick.length = 0.5f * size;
    kick.from = 150;
    kick.to = 40;
    kick.decay = 6 / size;
    kick.gain = 0.9f;
    addTone(b, kick);
    addNoise(b, at, 0.6f * size, 3000, 200, 5 / size, 0.6f, 9);
    for (float n : notesOf(p, "chord", "C6")) {
      Tone shine;
      shine.start = at;
      shine.length = 0.7f;
      shine.from = shine.to = n;
      shine.shape = "bell";
      shine.decay = 5;
      shine.gain = 0.2f;
      addTone(b, shine);
    }
  }
  return finish(b, 0.85f);
}

// Explosions and crashes: low thump and a noise burst.
Buffer boom(const Params &p) {
  Buffer b;
  float size = p.num("size", 1);
  Tone kick;
  kick.length = 0.4f * size;
  kick.from = p.num("pitch", 120);
  kick.to = kick.from * 0.35f;
  kick.decay = 8 / size;
  kick.gain = 0.8f;
  addTone(b, kick);
  addNoise(b, 0, 0.5f * size, p.num("bright", 4000), 150, 6 / size, 0.7f, p.integer("seed", 4));
  if (p.has("crackle"))
    for (int i = 0; i < 6; ++i)
      addNoise(b, 0.05f + 0.04f * float(i), 0.03f, 6000, 3000, 40, 0.3f, 11 + i);
  return finish(b, 0.85f);
}

// Gunshots; count > 1 makes a burst.
Buffer shot(const Params &p) {
  Buffer b;
  int count = std::max(1, p.integer("count", 1));
  float gap = p.num("gap", 0.07f), pitch = p.num("pitch", 1);
  for (int i = 0; i < count; ++i) {
    float at = gap * float(i);
    addNoise(b, at, 0.16f, 9000 * pitch, 900, 28, 0.8f, 21 + i);
    Tone body;
    body.start = at;
    body.length = 0.1f;
    body.from = 220 * pitch;
    body.to = 70;
    body.decay = 35;
    body.gain = 0.6f;
    addTone(b, body);
  }
  if (p.has("echo"))
    echo(b, p.num("echo"), 0.25f);
  return finish(b, 0.85f);
}

// Lightning: crackling noise with a zap.
Buffer zap(const Params &) {
  Buffer b;
  for (int i = 0; i < 9; ++i)
    addNoise(b, 0.03f * float(i), 0.06f, 9000, 2000, 25, 0.5f, 40 + i);
  Tone t;
  t.length = 0.35f;
  t.from = 1800;
  t.to = 120;
  t.shape = "saw";
  t.decay = 8;
  t.gain = 0.35f;
  addTone(b, t);
  return finish(b, 0.85f);
}

// Beeps: countdown warnings; more urgent with a higher pitch.
Buffer beep(const Params &p) {
  Buffer b;
  int count = std::max(1, p.integer("count", 1));
  for (int i = 0; i < count; ++i) {
    Tone t;
    t.start = 0.12f * float(i);
    t.length = p.num("length", 0.1f);
    t.from = t.to = noteHz(p.str("note", "A5"));
    t.shape = p.str("wave", "square");
    t.decay = 10;
    t.gain = 0.35f;
    addTone(b, t);
  }
  return finish(b, 0.6f);
}

// A whistle sliding up and back: the spirit gauge is full.
Buffer whistle(const Params &) {
  Buffer b;
  Tone t;
  t.length = 0.35f;
  t.from = 1200;
  t.to = 2600;
  t.attack = 0.05f;
  t.decay = 1;
  t.vibrato = 0.02f;
  t.gain = 0.5f;
  addTone(b, t);
  t.start = 0.33f;
  t.length = 0.45f;
  t.from = 2600;
  t.to = 2200;
  t.decay = 4;
  addTone(b, t);
  addNoise(b, 0, 0.8f, 3000, 3000, 3, 0.05f, 8);
  return finish(b, 0.7f);
}

// Metal and coins: a bright clank with a ring.
Buffer clank(const Params &p) {
  Buffer b;
  addNoise(b, 0, 0.05f, 8000, 4000, 60, 0.6f, 31);
  for (float n : notesOf(p, "notes", "2400")) {
    Tone ring;
    ring.length = p.num("length", 0.4f);
    ring.from = ring.to = n;
    ring.shape = "bell";
    ring.decay = 9;
    ring.gain = 0.35f;
    addTone(b, ring);
  }
  if (p.integer("coins"))
    for (int i = 1; i < 4; ++i) {
      Tone c;
      c.start = 0.07f * float(i);
      c.length = 0.3f;
      c.from = c.to = 2800 + 300 * float(i);
      c.shape = "bell";
      c.decay = 12;
      c.gain = 0.25f;
      addTone(b, c);
    }
  return finish(b, 0.75f);
}

// A low buzz: not allowed.
Buffer buzz(const Params &) {
  Buffer b;
  for (int i = 0; i < 2; ++i) {
    Tone t;
    t.start = 0.12f * float(i);
    t.length = 0.11f;
    t.from = t.to = 140;
    t.shape = "square";
    t.decay = 4;
    t.gain = 0.4f;
    addTone(b, t);
  }
  return finish(b, 0.6f);
}

// Soft ticks for a counter that runs (played looping); `length` seconds of them.
Buffer ticks(const Params &p) {
  Buffer b(size_t(p.num("length", 1) * kRate), 0);
  int n = std::max(1, int(p.num("length", 1) * p.num("rate", 16)));
  for (int i = 0; i < n; ++i) {
    Tone t;
    t.start = float(i) / p.num("rate", 16);
    t.length = 0.03f;
    t.from = t.to = (i % 2 ? 2200.0f : 2600.0f);
    t.decay = 80;
    t.gain = 0.4f;
    addTone(b, t);
  }
  b.resize(size_t(p.num("length", 1) * kRate));
  float top = 0;
  for (float s : b)
    top = std::max(top, std::fabs(s));
  for (float &s : b)
    s *= 0.5f / std::max(top, 1e-6f);
  return b;
}

// A swish of air, rising (in) or falling (out).
Buffer swish(const Params &p) {
  Buffer b;
  bool in = p.str("dir", "in") == "in";
  addNoise(b, 0, 0.3f, in ? 400.0f : 4000.0f, in ? 5000.0f : 300.0f, 4, 0.8f, 17);
  return finish(b, 0.6f);
}

// Creatures hurt: a grunt (low) or a squeak (high).
Buffer creature(const Params &p) {
  Buffer b;
  float pitch = p.num("pitch", 180);
  Tone t;
  t.length = 0.25f;
  t.from = pitch * 1.3f;
  t.to = pitch * 0.7f;
  t.shape = "square";
  t.decay = 7;
  t.vibrato = 0.04f;
  t.gain = 0.45f;
  addTone(b, t);
  addNoise(b, 0, 0.2f, 2000, 600, 12, 0.2f, 51);
  return finish(b, 0.7f);
}

// ------------------------------------------------------------------ music

struct Chord {
  float root;
  std::vector<float> tones; // Hz, root position triad around octave 4
};

Chord chordOf(const std::string &name, int octave) {
  std::string root = name.substr(0, name.size() > 1 && (name[1] == '#' || name[1] == 'b') ? 2 : 1);
  bool minor = name.find('m') != std::string::npos;
  float f = noteHz(root + std::to_string(octave));
  float third = std::pow(2.0f, (minor ? 3.0f : 4.0f) / 12), fifth = std::pow(2.0f, 7.0f / 12);
  return {f, {f, f * third, f * fifth}};
}

// A loop of `bars` bars: pad, bass, an arpeggio, a little melody and (by style) drums.
// Notes that ring past the end are folded back onto the start, so the loop has no seam.
Buffer music(const Params &p) {
  float bpm = p.num("tempo", 96);
  std::vector<std::string> chords = p.list("chords");
  if (chords.empty())
    chords = {"C", "Am", "F", "G"};
  int bars = std::max(1, p.integer("bars", int(chords.size())));
  std::string style = p.str("style", "gentle");
  float beat = 60 / bpm;
  float loop = beat * 4 * float(bars);
  Buffer b(size_t(loop * kRate) + size_t(3 * kRate), 0);
  uint32_t seed = uint32_t(p.integer("seed", 1));
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return float(seed >> 8) / float(1 << 24);
  };
  std::string lead = p.str("lead", "bell");
  float volume = p.num("melody", 0.22f);
  for (int bar = 0; bar < bars; ++bar) {
    Chord c = chordOf(chords[size_t(bar) % chords.size()], 4);
    float t0 = beat * 4 * float(bar);
    for (float f : c.tones) {
      Tone pad;
      pad.start = t0;
      pad.length = beat * 4 + 0.6f;
      pad.from = pad.to = f;
      pad.shape = "triangle";
      pad.attack = beat * 0.8f;
      pad.decay = 0.35f;
      pad.gain = 0.07f;
      addTone(b, pad);
    }
    for (int k = 0; k < 2; ++k) {
      Tone bass;
      bass.start = t0 + beat * 2 * float(k);
      bass.length = beat * 1.9f;
      bass.from = bass.to = c.root / 2;
      bass.shape = "triangle";
      bass.decay = 2.5f;
      bass.gain = 0.22f;
      addTone(b, bass);
    }
    // Arpeggio in eighths over the chord.
    for (int e = 0; e < 8; ++e) {
      Tone arp;
      arp.start = t0 + beat * 0.5f * float(e);
      arp.length = beat * 1.2f;
      static const int kPattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
      arp.from = arp.to = c.tones[size_t(kPattern[e])] * 2;
      arp.shape = "sine";
      arp.decay = 5;
      arp.gain = style == "urgent" ? 0.1f : 0.07f;
      addTone(b, arp);
    }
    // Melody: chord tones an octave up, on quarters with some eighths.
    float at = 0;
    while (at < 4 - 1e-3f) {
      float len = rnd() < (style == "urgent" ? 0.6f : 0.3f) ? 0.5f : 1.0f;
      if (rnd() > 0.18f) {
        Tone m;
        m.start = t0 + beat * at;
        m.length = beat * len * 1.8f;
        m.from = m.to = c.tones[size_t(rnd() * 2.99f)] * (rnd() < 0.3f ? 4.0f : 2.0f);
        m.shape = lead;
        m.decay = lead == "bell" ? 4 : 3;
        m.vibrato = lead == "bell" ? 0 : 0.006f;
        m.gain = volume;
        addTone(b, m);
      }
      at += len;
    }
    if (style == "playful" || style == "urgent" || style == "fanfare")
      for (int q = 0; q < 8; ++q) {
        float qt = t0 + beat * 0.5f * float(q);
        if (q % 4 == 0) {
          Tone kick;
          kick.start = qt;
          kick.length = 0.25f;
          kick.from = 110;
          kick.to = 45;
          kick.decay = 14;
          kick.gain = 0.45f;
          addTone(b, kick);
        }
        addNoise(b, qt, 0.05f, 9000, 6000, 70, q % 2 ? 0.05f : 0.09f, 60 + q + bar * 8);
        if (q % 4 == 2)
          addNoise(b, qt, 0.15f, 3000, 1200, 22, 0.22f, 90 + q + bar);
      }
  }
  // Fold the tail beyond the loop onto its start, then echo round the loop.
  size_t n = size_t(loop * kRate);
  for (size_t i = n; i < b.size(); ++i)
    b[i % n] += b[i];
  b.resize(n);
  echo(b, beat * 0.75f, 0.22f, true);
  echo(b, beat * 0.75f, 0.22f, true);
  float top = 0;
  for (float s : b)
    top = std::max(top, std::fabs(s));
  for (float &s : b)
    s *= 0.7f / std::max(top, 1e-6f);
  return b;
}

} // namespace

std::vector<uint8_t> encodeWav(const std::vector<float> &samples) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  u32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(16);
  u16(1); // PCM
  u16(1); // mono
  u32(kSampleRate);
  u32(kSampleRate * 2);
  u16(2);
  u16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  u32(dataBytes);
  for (float s : samples)
    u16(uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
  return out;
}

void addSoundRecipes(Recipes &r) {
  r.sounds["chime"] = chime;
  r.sounds["click"] = click;
  r.sounds["sweep"] = sweep;
  r.sounds["boom"] = boom;
  r.sounds["shot"] = shot;
  r.sounds["zap"] = zap;
  r.sounds["beep"] = beep;
  r.sounds["whistle"] = whistle;
  r.sounds["clank"] = clank;
  r.sounds["buzz"] = buzz;
  r.sounds["ticks"] = ticks;
  r.sounds["swish"] = swish;
  r.sounds["creature"] = creature;
  r.sounds["music"] = music;
}

} // namespace artgen
