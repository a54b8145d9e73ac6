#!/usr/bin/env python3
"""Generate the program's sound assets (original works of this project).

Writes into assets/sounds/:
  endpinpon.wav  two-tone door chime played before a yes/no question
  Chimes.wav     bright rising chime for a right answer
  Chimes2.wav    soft, calm low chime for a wrong answer
  smusic.mid     cheerful background tune (Standard MIDI File, format 1)

Standard library only and fully deterministic: no randomness, so a rerun
produces the same bytes.  Run with --check to re-read and validate the files.
"""

import argparse
import math
import struct
import sys
import wave
from pathlib import Path

RATE = 44100
REPO = Path(__file__).resolve().parents[2]
OUT_DIR = REPO / "assets" / "sounds"


def note_hz(midi_note):
    return 440.0 * 2.0 ** ((midi_note - 69) / 12.0)


# ---------------------------------------------------------------- WAV synth

# (frequency ratio, relative amplitude, decay multiplier).  Upper partials
# fade faster, which is what makes a struck tone sound like a bell.
BRIGHT_BELL = ((1.0, 1.0, 1.0), (2.0, 0.28, 1.9), (3.0, 0.10, 2.8),
               (4.2, 0.04, 4.0))
MELLOW_BELL = ((1.0, 1.0, 1.0), (2.0, 0.12, 2.0), (3.0, 0.03, 3.0))


def add_bell(buf, start_s, midi_note, level, decay, partials, attack_s):
    """Mix one decaying bell note into buf (list of floats)."""
    f0 = note_hz(midi_note)
    start = int(round(start_s * RATE))
    attack = max(1, int(round(attack_s * RATE)))
    for i in range(start, len(buf)):
        t = (i - start) / RATE
        env = level * math.exp(-decay * t)
        if env < 1e-5:
            break
        if i - start < attack:
            # Raised-cosine onset: a hard edge would click.
            env *= 0.5 - 0.5 * math.cos(math.pi * (i - start) / attack)
        s = 0.0
        for ratio, amp, dmul in partials:
            s += amp * math.exp(-decay * (dmul - 1.0) * t) * math.sin(
                2.0 * math.pi * f0 * ratio * t)
        buf[i] += env * s


def finish(buf, peak_dbfs, fade_out_s=0.08, tail_s=0.04):
    """Normalise to the peak level, fade out, and end in digital silence."""
    peak = max(abs(x) for x in buf) or 1.0
    gain = 10.0 ** (peak_dbfs / 20.0) / peak
    n = len(buf)
    tail = int(round(tail_s * RATE))
    fade = int(round(fade_out_s * RATE))
    fade_end = n - tail
    out = []
    for i, x in enumerate(buf):
        if i >= fade_end:
            x = 0.0
        elif i >= fade_end - fade:
            x *= (fade_end - i) / fade
        out.append(max(-32767, min(32767, int(round(x * gain * 32767.0)))))
    return out


def write_wav(path, samples):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def make_pinpon():
    buf = [0.0] * int(RATE * 1.2)
    add_bell(buf, 0.00, 88, 1.0, 3.2, BRIGHT_BELL, 0.004)   # E6 "pin"
    add_bell(buf, 0.42, 84, 1.0, 3.0, BRIGHT_BELL, 0.004)   # C6 "pon"
    return finish(buf, -3.0)


def make_right():
    buf = [0.0] * int(RATE * 1.3)
    # C6 E6 G6 then a longer C7: rising major arpeggio.
    for k, (t, note, lvl) in enumerate(((0.00, 84, 0.8), (0.09, 88, 0.8),
                                        (0.18, 91, 0.85), (0.29, 96, 1.0))):
        decay = 3.0 if k == 3 else 6.0
        add_bell(buf, t, note, lvl, decay, BRIGHT_BELL, 0.003)
    return finish(buf, -3.0)


def make_wrong():
    buf = [0.0] * int(RATE * 1.0)
    # G4 then E4: a gentle falling third, slow onset, few overtones, quieter.
    add_bell(buf, 0.00, 67, 1.0, 4.0, MELLOW_BELL, 0.02)
    add_bell(buf, 0.30, 64, 1.0, 3.5, MELLOW_BELL, 0.02)
    return finish(buf, -9.0, fade_out_s=0.12)


# ---------------------------------------------------------------- MIDI tune

PPQ = 480
BPM = 120
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def n(name):
    """'C5' -> 72, 'F#4' -> 66; 'r' is a rest (None)."""
    if name == "r":
        return None
    pc = NOTE_NAMES[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        pc += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        pc -= 1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + pc


# One chord symbol per half bar (two beats each); 24 bars of 4/4.
CHORDS = (
    "C C G G Am Am F F C C G G F G C C "          # A
    "F F C C F F G G Am Am Em Em F F G G "        # B
    "C C G G Am Am F F C C F G C C C C"           # A'
).split()

CHORD_TONES = {  # root for the bass (octave 2/3) and a close triad voicing
    "C": ("C3", ("E4", "G4", "C5")), "G": ("G2", ("D4", "G4", "B4")),
    "Am": ("A2", ("E4", "A4", "C5")), "F": ("F2", ("F4", "A4", "C5")),
    "Em": ("E2", ("E4", "G4", "B4")),
}

# Melody as "note:beats" tokens, one line per bar.
A_START = """
C5:.5 E5:.5 G5:1 G5:1 E5:1
D5:1 B4:.5 D5:.5 G5:2
A5:1 G5:.5 E5:.5 C5:1 E5:1
F5:1 E5:1 D5:2
"""
MELODY = A_START + """
C5:.5 E5:.5 G5:1 C6:1 G5:1
A5:.5 G5:.5 F5:1 D5:2
C5:1 F5:.5 E5:.5 D5:1 B4:1
C5:3 r:1
A5:1 A5:.5 G5:.5 F5:1 A5:1
G5:1 E5:.5 G5:.5 C6:2
A5:.5 C6:.5 A5:1 F5:1 A5:1
G5:1 D5:1 B4:1 D5:1
E5:.5 A5:.5 C6:1 B5:.5 A5:.5 E5:1
G5:1 E5:.5 G5:.5 B5:2
A5:1 C6:.5 A5:.5 F5:1 A5:1
G5:1 F5:1 E5:.5 D5:.5 B4:1
""" + A_START + """
C5:.5 E5:.5 G5:1 C6:1 E6:1
A5:1 F5:.5 A5:.5 G5:1 B5:1
C6:2 G5:1 E5:1
C6:3 r:1
"""

CH_MELODY, CH_BASS, CH_CHORDS, CH_DRUMS = 0, 1, 2, 9
PROG_MARIMBA, PROG_FINGER_BASS, PROG_EPIANO = 12, 33, 4
KICK, CLOSED_HAT, CRASH = 36, 42, 49
BAR = 4 * PPQ


def vlq(value):
    """MIDI variable-length quantity."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def meta(kind, data):
    return b"\xff" + bytes([kind]) + vlq(len(data)) + data


class Track:
    def __init__(self, name):
        self.events = []  # (tick, order, bytes); note-offs sort first
        self.add(0, 0, meta(0x03, name.encode("ascii")))

    def add(self, tick, order, data):
        self.events.append((tick, order, len(self.events), data))

    def program(self, ch, prog, volume=100, pan=64):
        # Explicit volume and centre pan so every player starts from the
        # same mix instead of its own defaults.
        self.add(0, 1, bytes([0xB0 | ch, 7, volume]))
        self.add(0, 1, bytes([0xB0 | ch, 10, pan]))
        self.add(0, 1, bytes([0xC0 | ch, prog]))

    def note(self, ch, tick, length, key, vel):
        self.add(tick, 2, bytes([0x90 | ch, key, vel]))
        self.add(tick + length, 0, bytes([0x80 | ch, key, 0]))

    def chunk(self, end_tick):
        body = bytearray()
        now = 0
        for tick, _, _, data in sorted(self.events):
            body += vlq(tick - now) + data
            now = tick
        body += vlq(max(0, end_tick - now)) + meta(0x2F, b"")
        return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def beats(text):
    return int(round(float(text) * PPQ))


def build_midi():
    end = len(CHORDS) // 2 * BAR

    conductor = Track("Shopping tune")
    conductor.add(0, 1, meta(0x51, (60_000_000 // BPM).to_bytes(3, "big")))
    conductor.add(0, 1, meta(0x58, bytes([4, 2, 24, 8])))   # 4/4
    conductor.add(0, 1, meta(0x59, bytes([0, 0])))          # C major

    melody = Track("Melody")
    melody.program(CH_MELODY, PROG_MARIMBA)
    tick = 0
    bar_lines = [ln for ln in MELODY.splitlines() if ln.strip()]
    for bar_no, line in enumerate(bar_lines):
        assert tick == bar_no * BAR, "melody bar %d is not 4 beats" % bar_no
        for tok in line.split():
            name, dur = tok.split(":")
            length = beats(dur)
            key = n(name)
            if key is not None:
                accent = 96 if tick % BAR == 0 else 84
                # Slightly detached notes sound lighter on mallets.
                melody.note(CH_MELODY, tick, length - PPQ // 16, key, accent)
            tick += length
    assert tick == end, "melody length does not match the chords"

    bass = Track("Bass")
    bass.program(CH_BASS, PROG_FINGER_BASS)
    chords = Track("Chords")
    chords.program(CH_CHORDS, PROG_EPIANO)
    half = 2 * PPQ
    for i, sym in enumerate(CHORDS):
        t = i * half
        root, triad = CHORD_TONES[sym]
        if i == len(CHORDS) - 2:
            # Final bar: one held root and chord instead of the pattern.
            bass.note(CH_BASS, t, 2 * half - PPQ, n(root), 88)
            for k in triad:
                chords.note(CH_CHORDS, t, 2 * half - PPQ, n(k), 58)
            break
        # Bass: root on the beat, a fifth above on the "and" of the second.
        bass.note(CH_BASS, t, PPQ - 40, n(root), 88)
        bass.note(CH_BASS, t + PPQ + PPQ // 2, PPQ // 2 - 20, n(root) + 7, 70)
        # Off-beat chord stab on the second beat of each half bar.
        for k in triad:
            chords.note(CH_CHORDS, t + PPQ, PPQ // 2, n(k), 52)

    drums = Track("Percussion")
    drums.add(0, 1, bytes([0xB0 | CH_DRUMS, 7, 90]))
    drums.add(0, 1, bytes([0xB0 | CH_DRUMS, 10, 64]))
    bars = len(CHORDS) // 2
    for b in range(bars):
        t0 = b * BAR
        if b == bars - 1:
            drums.note(CH_DRUMS, t0, PPQ, KICK, 70)
            drums.note(CH_DRUMS, t0, PPQ, CRASH, 50)
            break
        for beat in (0, 2):
            drums.note(CH_DRUMS, t0 + beat * PPQ, PPQ // 4, KICK, 64)
        for e in range(8):
            drums.note(CH_DRUMS, t0 + e * PPQ // 2, PPQ // 4, CLOSED_HAT,
                       44 if e % 2 == 0 else 30)

    tracks = [conductor, melody, bass, chords, drums]
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), PPQ)
    return header + b"".join(t.chunk(end) for t in tracks)


# ---------------------------------------------------------------- checking

def read_vlq(data, pos):
    value = 0
    for _ in range(4):
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if not byte & 0x80:
            return value, pos
    raise ValueError("variable-length quantity longer than 4 bytes")


def parse_midi(data):
    """Independent reader: returns (format, ppq, tempo, tracks, seconds)."""
    if data[:4] != b"MThd":
        raise ValueError("no MThd")
    hlen, fmt, ntrk, ppq = struct.unpack(">IHHH", data[4:14])
    pos = 8 + hlen
    tempo, last_tick, tracks = None, 0, []
    for _ in range(ntrk):
        if data[pos:pos + 4] != b"MTrk":
            raise ValueError("missing MTrk at %d" % pos)
        (size,) = struct.unpack(">I", data[pos + 4:pos + 8])
        p, end = pos + 8, pos + 8 + size
        tick, status, notes, ended, held = 0, None, 0, False, set()
        while p < end:
            if ended:
                raise ValueError("events after end-of-track")
            delta, p = read_vlq(data, p)
            tick += delta
            if data[p] & 0x80:
                status = data[p]
                p += 1
            if status == 0xFF:
                kind = data[p]
                length, p = read_vlq(data, p + 1)
                if kind == 0x51:
                    tempo = int.from_bytes(data[p:p + 3], "big")
                ended = kind == 0x2F
                p += length
            elif status in (0xF0, 0xF7):
                length, p = read_vlq(data, p)
                p += length
            else:
                kind, ch = status & 0xF0, status & 0x0F
                nbytes = 1 if kind in (0xC0, 0xD0) else 2
                args = data[p:p + nbytes]
                p += nbytes
                if kind == 0x90 and args[1] > 0:
                    held.add((ch, args[0]))
                    notes += 1
                elif kind == 0x80 or kind == 0x90:
                    held.discard((ch, args[0]))
        if p != end or not ended:
            raise ValueError("track %d is malformed" % len(tracks))
        if held:
            raise ValueError("notes left sounding: %r" % sorted(held))
        tracks.append(notes)
        last_tick = max(last_tick, tick)
        pos = end
    if pos != len(data):
        raise ValueError("trailing bytes after last track")
    seconds = last_tick / ppq * (tempo or 500000) / 1e6
    return fmt, ppq, tempo, tracks, seconds


def check():
    ok = True
    for name in ("endpinpon.wav", "Chimes.wav", "Chimes2.wav"):
        path = OUT_DIR / name
        with wave.open(str(path), "rb") as w:
            params = (w.getnchannels(), w.getsampwidth(), w.getframerate())
            frames = w.readframes(w.getnframes())
        s = struct.unpack("<%dh" % (len(frames) // 2), frames)
        peak_db = 20 * math.log10(max(abs(x) for x in s) / 32768.0)
        problems = []
        if params != (1, 2, RATE):
            problems.append("format %r" % (params,))
        if abs(s[0]) > 50:
            problems.append("starts loud (%d)" % s[0])
        if any(s[-int(0.02 * RATE):]):
            problems.append("does not end in silence")
        if peak_db > -2.0:
            problems.append("too hot")
        print("%-14s %.3f s  %6d bytes  peak %.1f dBFS  %s" % (
            name, len(s) / RATE, path.stat().st_size, peak_db,
            "; ".join(problems) or "ok"))
        ok &= not problems
    path = OUT_DIR / "smusic.mid"
    try:
        fmt, ppq, tempo, tracks, secs = parse_midi(path.read_bytes())
        good = 30 <= secs <= 90 and sum(tracks) > 0
        print("smusic.mid     %.1f s  %6d bytes  format %d, %d tracks, "
              "notes per track %r, %.0f bpm  %s" % (
                  secs, path.stat().st_size, fmt, len(tracks), tracks,
                  60e6 / tempo, "ok" if good else "bad length"))
        ok &= good
    except (ValueError, IndexError, struct.error) as exc:
        print("smusic.mid     invalid: %s" % exc)
        ok = False
    return ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true",
                    help="validate the existing files instead of writing")
    args = ap.parse_args()
    if args.check:
        return 0 if check() else 1
    OUT_DIR.mkdir(parents=True, exist_ok=True)
    write_wav(OUT_DIR / "endpinpon.wav", make_pinpon())
    write_wav(OUT_DIR / "Chimes.wav", make_right())
    write_wav(OUT_DIR / "Chimes2.wav", make_wrong())
    (OUT_DIR / "smusic.mid").write_bytes(build_midi())
    return 0 if check() else 1


if __name__ == "__main__":
    sys.exit(main())
