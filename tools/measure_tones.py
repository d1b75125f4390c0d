#!/usr/bin/env python3
# The confirmation tones in a --audio-out WAV (22050 Hz, 16-bit mono): stretches whose
# samples are all at the tone's two levels (+-8192) or the midpoint (0) between them;
# each stretch is cut where the period between rising zero crossings changes. Prints each
# tone's start, length and frequency, and the gap before it.
import struct, sys, wave
w = wave.open(sys.argv[1]); rate = w.getframerate(); n = w.getnframes()
s = struct.unpack('<%dh' % n, w.readframes(n))
ok = [x in (-8192, 0, 8192) for x in s]
tones = []
i = 0
while i < n:
    if not ok[i] or s[i] == 0:
        i += 1; continue
    j = i
    while j < n and ok[j]: j += 1
    if j - i >= 100:
        rises = [k for k in range(i + 1, j) if s[k-1] < 0 <= s[k]]
        start = i; first = 0
        for r in range(1, len(rises) + 1):
            p0 = rises[first + 1] - rises[first] if first + 1 < len(rises) else 0
            if r < len(rises) and abs((rises[r] - rises[r-1]) - p0) <= p0 / 10 + 1: continue
            cycles = r - 1 - first
            if cycles > 0:
                mean = (rises[r-1] - rises[first]) / cycles
                # a cycle is its low half, then the high half after the rise
                end = min(j, round(rises[r-1] + mean / 2)) if r < len(rises) else j
                tones.append((start, end, rate / mean))
                start = end
            first = r
    i = j
prev = None
for a, b, hz in tones:
    gap = '' if prev is None else ', gap before %.1f ms' % (1000 * (a - prev) / rate)
    print('tone %7.1f Hz at %8.1f ms for %6.1f ms%s' % (hz, 1000 * a / rate, 1000 * (b - a) / rate, gap))
    prev = b
