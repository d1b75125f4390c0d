#!/usr/bin/env python3
"""Measures Orfea's voice database (kirvas/orfeatts/br4) where its units meet.

    tools/orfea/voice/voice_joins.py DATABASE                      # the figures below
    tools/orfea/voice/voice_joins.py DATABASE --wav out.wav _-k k-a a-z z-@ @-_

For every phoneme, units ending in it are joined end to end with units starting with it,
as the simplest synthesizer would: the step at the join, against what the wave before it
was doing (the next sample foreseen from the last two), in units of the mean
sample-to-sample change over the period before the join; and the loudness of the phoneme at
both sides (RMS over the 20 ms next to the join, not crossing a unit's boundary). Also how many voiced pitch marks are not
one base period apart. With --wav, the named units one after the other, as a WAV file.
Only the standard library: no numpy.
"""
import math
import statistics
import struct
import sys
import wave


STOPS = {'p', 'b', 't', 'd', 'k', 'g', 'tS', 'dZ'}


def read_database(path):
    data = open(path, 'rb').read()
    if data[:8] != b'SNRDIPH1':
        sys.exit(f'{path}: not a voice database')
    rate, base, count, mark_count, sample_count, _ = struct.unpack('<6I', data[8:32])
    marks_at = 32 + count * 32
    samples_at = marks_at + mark_count * 4
    marks = struct.unpack(f'<{mark_count}I', data[marks_at:samples_at])
    samples = struct.unpack(f'<{sample_count}h', data[samples_at:samples_at + 2 * sample_count])
    units = {}
    for i in range(count):
        at = 32 + 32 * i
        left = data[at:at + 4].rstrip(b'\0').decode()
        right = data[at + 4:at + 8].rstrip(b'\0').decode()
        first, length, boundary, first_mark, marks_here, _ = struct.unpack('<6I', data[at + 8:at + 32])
        units[(left, right)] = {
            'samples': samples[first:first + length],
            'boundary': boundary,
            'marks': [(m & 0x7FFFFFFF, bool(m >> 31)) for m in marks[first_mark:first_mark + marks_here]],
        }
    return rate, base, units


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values)) if values else 0.0


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    rate, base, units = read_database(args[0])
    period = rate / base
    edge = rate // 50
    print(f'{len(units)} units, {rate} Hz, base pitch {base} Hz (period {period:.1f} samples)')

    intervals = off = 0
    for unit in units.values():
        voiced = [at for at, is_voiced in unit['marks'] if is_voiced]
        for a, b in zip(voiced, voiced[1:]):
            if b - a < 1.5 * period:
                intervals += 1
                off += abs(b - a - period) > 0.1 * period
    print(f'voiced mark intervals: {intervals}, more than 10 % off the base period: {off}')

    print('phoneme  join step / mean change (median, 95 %, max)  loudness at joins (dB spread)')
    phonemes = sorted({left for left, _ in units} - {'_'})
    for phoneme in phonemes:
        ending = [u['samples'] for (l, r), u in units.items() if r == phoneme and l != '_']
        starting = [u['samples'] for (l, r), u in units.items() if l == phoneme and r != '_']
        steps = []
        for before in ending:
            tail = before[-int(period) - 1:]
            change = sum(abs(b - a) for a, b in zip(tail, tail[1:])) / max(1, len(tail) - 1) + 1.0
            foreseen = 2 * before[-1] - before[-2]
            steps.extend(abs(after[0] - foreseen) / change for after in starting)
        steps.sort()
        # As the generator measures them, not crossing the boundary; a stop's ends are a
        # closure or a burst, not levelled.
        levels = [rms(u['samples'][max(u['boundary'], len(u['samples']) - edge):])
                  for (l, r), u in units.items() if r == phoneme and l != '_']
        levels += [rms(u['samples'][:min(edge, u['boundary'])])
                   for (l, r), u in units.items() if l == phoneme and r != '_']
        levels = [level for level in levels if level > 0]
        spread = '-' if phoneme in STOPS or not levels else f'{20 * math.log10(max(levels) / min(levels)):6.2f}'
        print(f'{phoneme:4} {statistics.median(steps):8.2f} {steps[int(0.95 * (len(steps) - 1))]:8.2f} '
              f'{steps[-1]:8.2f}   {spread}')

    if len(args) > 2 and args[1] == '--wav':
        joined = []
        for name in args[3:]:
            dash = name.index('-', 1)
            key = (name[:dash], name[dash + 1:])
            if key not in units:
                sys.exit(f'no unit {name}')
            joined.extend(units[key]['samples'])
        with wave.open(args[2], 'wb') as out:
            out.setnchannels(1)
            out.setsampwidth(2)
            out.setframerate(rate)
            out.writeframes(struct.pack(f'<{len(joined)}h', *joined))


if __name__ == '__main__':
    main()
