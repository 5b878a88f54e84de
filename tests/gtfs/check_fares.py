#!/usr/bin/env python3
"""Checks an imported route against the feed's own fares, worked out here
from the CSV files with nothing shared with the importer.

    check_fares.py GTFS_TOOL FEED_FOLDER

Every pattern of the feed is imported with the tool; then, for every stop r
of the written N.hy3 and every ticket t, the cell must hold the fare that
fare_rules.txt gives for the ride from the first stop numbered t before r to
r (0 for no fare and for tickets not yet drawn)."""
import csv
import os
import struct
import subprocess
import sys
import tempfile
from collections import defaultdict


def table(feed, name):
    path = os.path.join(feed, name)
    if not os.path.exists(path):
        return []
    with open(path, encoding='utf-8-sig', newline='') as f:
        return [{k.strip(): (v or '') for k, v in row.items()} for row in csv.DictReader(f)]


def read_hy3(path):
    data = open(path, 'rb').read()
    (count,) = struct.unpack_from('<h', data, 0)
    pos, out = 2, []
    for _ in range(count):
        (n,) = struct.unpack_from('<H', data, pos)
        name = data[pos + 2:pos + 2 + n].decode('cp932')
        pos += 2 + n
        seiri, *cols = struct.unpack_from('<151h', data, pos)
        pos += 302
        out.append((name, seiri, cols))
    return out


def main():
    tool, feed = sys.argv[1], sys.argv[2]
    stops = {s['stop_id']: s for s in table(feed, 'stops.txt')}
    routes = {r['route_id']: r for r in table(feed, 'routes.txt')}
    trips = {t['trip_id']: t for t in table(feed, 'trips.txt')}
    price = {a['fare_id']: float(a['price']) for a in table(feed, 'fare_attributes.txt')}
    rules = table(feed, 'fare_rules.txt')
    calls = defaultdict(list)
    for st in table(feed, 'stop_times.txt'):
        calls[st['trip_id']].append((int(st['stop_sequence']), st['stop_id'], st.get('pickup_type', '') == '1'))

    def zone(sid):
        s = stops[sid]
        return s.get('zone_id') or (stops[s['parent_station']].get('zone_id', '') if s.get('parent_station') else '')

    def name(sid):
        s = stops[sid]
        p = s.get('parent_station')
        return stops[p]['stop_name'] if p and stops[p]['stop_name'] else s['stop_name']

    def fare(route_id, zones):
        best = None
        contains = defaultdict(set)
        for r in rules:
            if r.get('route_id') and r['route_id'] != route_id:
                continue
            if r.get('contains_id'):
                contains[(r['fare_id'], r.get('route_id', ''), r.get('origin_id', ''),
                          r.get('destination_id', ''))].add(r['contains_id'])
                continue
            if r.get('origin_id') and r['origin_id'] != zones[0]:
                continue
            if r.get('destination_id') and r['destination_id'] != zones[-1]:
                continue
            rank = (bool(r.get('route_id')), bool(r.get('origin_id')) + bool(r.get('destination_id')))
            cand = (rank, -price[r['fare_id']])
            best = cand if best is None or cand > best else best
        for (fid, rid, o, d), zs in contains.items():
            if (o and o != zones[0]) or (d and d != zones[-1]) or zs != set(zones):
                continue
            rank = (bool(rid), bool(o) + bool(d) + 1)
            cand = (rank, -price[fid])
            best = cand if best is None or cand > best else best
        return None if best is None else round(-best[1])

    listing = subprocess.run([tool, 'list', feed], check=True, capture_output=True, text=True).stdout
    checked = cells = 0
    with tempfile.TemporaryDirectory() as out:
        for line in listing.splitlines()[1:]:
            cols = line.split('\t')
            pattern, trip = cols[0], cols[8]
            subprocess.run([tool, 'import', feed, '--trip', trip, '--route', pattern, '--out', out, '--force'],
                           check=True, capture_output=True)
            records = read_hy3(os.path.join(out, pattern + '.hy3'))
            seq = [c for c in sorted(calls[trip])]
            route_id = trips[trip]['route_id']
            boarding = [i for i, c in enumerate(seq[:-1]) if not c[2]]
            if len(boarding) > 24:
                sys.exit('%s: more than 24 boarding stops; this check numbers one ticket a stop' % trip)
            ticket_stop = {t + 1: i for t, i in enumerate(boarding)}
            assert len(records) == len(seq), (trip, len(records), len(seq))
            for r, (rec_name, seiri, cols_) in enumerate(records):
                assert rec_name == name(seq[r][1]), (trip, r, rec_name)
                expected_seiri = boarding.index(r) + 1 if r in boarding else 0
                assert seiri == expected_seiri, (trip, r, seiri, expected_seiri)
                for t in range(1, 25):
                    want = 0
                    if t in ticket_stop and ticket_stop[t] < r:
                        b = ticket_stop[t]
                        f = fare(route_id, [zone(seq[k][1]) for k in range(b, r + 1)])
                        want = f if f is not None else 0
                    if cols_[t - 1] != want:
                        sys.exit('%s stop %d (%s) ticket %d: the file has %d, the feed says %d'
                                 % (trip, r + 1, rec_name, t, cols_[t - 1], want))
                    cells += 1
            checked += 1
    print('%d patterns, %d cells: every cell equals the fare of the feed' % (checked, cells))
    print('%d passed, 0 failed' % checked)


if __name__ == '__main__':
    main()
