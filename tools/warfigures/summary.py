#!/usr/bin/env python3
"""Sums up the lines of brenmoor_warfigures (read from the files named, or standard input):
how games end, wins by a fallen power or by one with no part in the defeat credited, the fate
of Poland and China, who holds Warsaw, and per pair of great powers in how many games it went
to war and at which impulse (median)."""
import collections
import fileinput
import statistics

games = []
for line in fileinput.input():
    if line.startswith('seed='):
        games.append(dict(f.split('=', 1) for f in line.rstrip('\n').split('|')))
n = len(games)
print(f'{n} games')
ends = collections.Counter(f"{g['winner']} by {g['how']}" for g in games)
print('how games end:', ', '.join(f'{k} {v}' for k, v in ends.most_common()))
print('median last impulse:', statistics.median(int(g['end']) for g in games))
print('won by a fallen power:', sum(g['fallenwinner'] == '1' for g in games),
      '; won by a power with no part in the defeat credited:', sum(g['credited'] == '0' for g in games))
for minor in ('poland', 'china'):
    fate = collections.Counter(g[minor].split('@')[0] if g[minor] != '-' else 'stands' for g in games)
    print(f'{minor} taken by:', ', '.join(f'{k} {v}' for k, v in fate.most_common()))
us1939 = sum(g['poland'].startswith('United States@') and g['poland'].endswith('@1939') for g in games)
print('Poland absorbed by the United States in 1939:', us1939)
for i, at in enumerate(('impulse 60', 'impulse 120', 'impulse 240', 'the end')):
    holders = collections.Counter(g['warsaw'].split(',')[i] for g in games)
    print(f'Warsaw at {at}:', ', '.join(f'{k} {v}' for k, v in holders.most_common()))
pairs = collections.defaultdict(list)
for g in games:
    for w in filter(None, g['wars'].split(';')):
        pair, impulse = w.rsplit('@', 1)
        pairs[pair].append(int(impulse))
print('pairs of great powers at war (games, median impulse it began):')
for pair, impulses in sorted(pairs.items(), key=lambda p: -len(p[1])):
    print(f'  {pair}: {len(impulses)} ({statistics.median(impulses):g})')
print('pairs at war per game on average (at any time):', round(sum(len(v) for v in pairs.values()) / max(n, 1), 2))
