#!/usr/bin/env python3
"""Writes the test feeds of this folder: misaki/ (laid out like an operator's
published GTFS-JP feed), flat/ and stages/. Run it again after a change."""
import csv
import io
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def write(feed, name, header, rows, crlf=True, bom=False):
    os.makedirs(os.path.join(HERE, feed), exist_ok=True)
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator='\r\n' if crlf else '\n')
    w.writerow(header)
    w.writerows(rows)
    data = buf.getvalue().encode('utf-8')
    if bom:
        data = b'\xef\xbb\xbf' + data
    with open(os.path.join(HERE, feed, name), 'wb') as f:
        f.write(data)


def misaki():
    f = 'misaki'
    write(f, 'agency.txt', ['agency_id', 'agency_name', 'agency_url', 'agency_timezone', 'agency_lang',
                            'agency_phone', 'agency_fare_url', 'agency_email'],
          [['1234567890123', 'みさき交通', 'https://bus.misaki.example/', 'Asia/Tokyo', 'ja',
            '0000-00-0000', 'https://bus.misaki.example/fare', '']], bom=True)
    write(f, 'agency_jp.txt', ['agency_id', 'agency_official_name', 'agency_zip_number', 'agency_address',
                               'agency_president_pos', 'agency_president_name'],
          [['1234567890123', 'みさき交通株式会社', '0000000', '岬市本町一丁目1番1号', '代表取締役', '岬 太郎']])
    write(f, 'feed_info.txt', ['feed_publisher_name', 'feed_publisher_url', 'feed_lang', 'feed_start_date',
                               'feed_end_date', 'feed_version'],
          [['みさき交通株式会社', 'https://bus.misaki.example/', 'ja', '20260401', '20270331', '20260401_01']])
    write(f, 'office_jp.txt', ['office_id', 'office_name', 'office_url', 'office_phone'],
          [['E1', '岬営業所', '', '0000-00-0001']])
    write(f, 'calendar.txt', ['service_id', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday',
                              'sunday', 'start_date', 'end_date'],
          [['平日', 1, 1, 1, 1, 1, 0, 0, '20260401', '20270331'],
           ['土日祝', 0, 0, 0, 0, 0, 1, 1, '20260401', '20270331']])
    write(f, 'calendar_dates.txt', ['service_id', 'date', 'exception_type'],
          [['平日', '20260429', 2], ['土日祝', '20260429', 1]])

    # Stations (停留所, location_type 1) and their poles (標柱): zone_id is the
    # station's id, set on the pole or, for a few, only on the station.
    stations = [
        ('100', '岬駅前', 'みさきえきまえ'), ('101', '市役所前', 'しやくしょまえ'), ('102', '本町二丁目', 'ほんまちにちょうめ'),
        ('103', '中央病院', 'ちゅうおうびょういん'), ('104', '県立高校前', 'けんりつこうこうまえ'),
        ('105', 'ふれあい広場, 市民プール前', 'ふれあいひろば'), ('106', '住吉神社', 'すみよしじんじゃ'),
        ('107', '浜町', 'はままち'), ('108', '漁港入口', 'ぎょこういりぐち'), ('109', '灯台下', 'とうだいした'),
        ('110', '松林', 'まつばやし'), ('111', '塩田跡', 'えんでんあと'), ('112', '岬温泉', 'みさきおんせん'),
        ('113', '展望台入口', 'てんぼうだいいりぐち'), ('114', '岬の宿前', 'みさきのやどまえ'), ('115', '岬', 'みさき'),
        ('200', '図書館前', 'としょかんまえ'), ('201', '山手一丁目', 'やまていっちょうめ'),
        ('202', 'つつじヶ丘', 'つつじがおか'), ('203', '山手団地', 'やまてだんち'),
        ('204', '森林公園', 'しんりんこうえん'),
    ]
    station_zone_only = {'103', '109', '202'}
    stops = []
    translations = []
    for sid, name, yomi in stations:
        desc = ''
        if sid == '100':
            desc = '北口の\nロータリー内、通称"えきまえひろば"'
        stops.append([sid, '', name, desc, '34.0', '135.0', sid if sid in station_zone_only else '', '', 1, '', ''])
        for pole in ('01', '02'):
            stops.append([f'{sid}_{pole}', '', name, '', '34.0', '135.0', '' if sid in station_zone_only else sid,
                          '', 0, sid, pole])
        translations.append(['stops', 'stop_name', 'ja-Hrkt', yomi, sid, '', ''])
    write(f, 'stops.txt', ['stop_id', 'stop_code', 'stop_name', 'stop_desc', 'stop_lat', 'stop_lon', 'zone_id',
                           'stop_url', 'location_type', 'parent_station', 'platform_code'], stops, bom=True)
    write(f, 'translations.txt', ['table_name', 'field_name', 'language', 'translation', 'record_id',
                                  'record_sub_id', 'field_value'], translations)

    routes = [
        ['10', '1234567890123', '10', '岬線', '', 3, '', '', '', '', '10'],
        ['20', '1234567890123', '20', '山手線', '', 3, '', '', '', '', '20'],
    ]
    write(f, 'routes.txt', ['route_id', 'agency_id', 'route_short_name', 'route_long_name', 'route_desc',
                            'route_type', 'route_url', 'route_color', 'route_text_color', 'route_sort_order',
                            'jp_parent_route_id'], routes)
    write(f, 'routes_jp.txt', ['route_id', 'route_update_date', 'origin_stop', 'via_stop', 'destination_stop'],
          [['10', '20260401', '岬駅前', '本町二丁目', '岬'], ['20', '20260401', '岬駅前', '山手一丁目', '森林公園']])

    line10 = [s[0] for s in stations[:16]]
    line20 = ['100', '101', '200', '201', '202', '203', '204']
    # Fare sections: the running fare grows by these steps from stop to stop.
    steps10 = [0, 30, 20, 40, 60, 40, 50, 80, 60, 100, 70, 90, 120, 60, 110, 90]
    steps20 = [0, 30, 40, 40, 30, 40, 60]

    def dist(line, steps):
        acc = 0
        out = {}
        for s, st in zip(line, steps):
            acc += st
            out[s] = acc
        return out
    d10, d20 = dist(line10, steps10), dist(line20, steps20)

    def fare(d, a, b):
        return 170 + abs(d[a] - d[b])

    rules = []
    prices = set()
    for rid, line, d in (('10', line10, d10), ('20', line20, d20)):
        for a in line:
            for b in line:
                if a == b:
                    continue
                # The operator's published table leaves out 図書館前 → 山手団地.
                if rid == '20' and (a, b) == ('200', '203'):
                    continue
                p = fare(d, a, b)
                prices.add(p)
                rules.append([f'F{p}', rid, a, b, ''])
    write(f, 'fare_attributes.txt', ['fare_id', 'price', 'currency_type', 'payment_method', 'transfers',
                                     'transfer_duration'],
          [[f'F{p}', p, 'JPY', 0, 0, ''] for p in sorted(prices)])
    write(f, 'fare_rules.txt', ['fare_id', 'route_id', 'origin_id', 'destination_id', 'contains_id'], rules)

    trips = []
    times = []

    def add_trip(tid, rid, service, headsign, seq, start, direction):
        trips.append([rid, service, tid, headsign, '', direction, '', '', '', 'E1', ''])
        t = start
        for i, s in enumerate(seq):
            hh, mm = divmod(t, 60)
            stamp = f'{hh:02d}:{mm:02d}:00'
            pole = f'{s}_{"01" if direction == 0 else "02"}'
            pickup = 1 if i == len(seq) - 1 else 0
            drop = 1 if i == 0 else 0
            times.append([tid, stamp, stamp, pole, i + 1, '', pickup, drop, '', 1])
            t += 3
    n = 0
    for service, starts in (('平日', [6 * 60 + 50, 8 * 60 + 10, 12 * 60, 17 * 60 + 30]),
                            ('土日祝', [9 * 60, 15 * 60])):
        for st in starts:
            n += 1
            add_trip(f'10_{service}_{n:02d}_out', '10', service, '岬', line10, st, 0)
            add_trip(f'10_{service}_{n:02d}_in', '10', service, '岬駅前', list(reversed(line10)), st + 60, 1)
    for st in (7 * 60, 13 * 60, 18 * 60):
        n += 1
        add_trip(f'20_平日_{n:02d}_out', '20', '平日', '森林公園', line20, st, 0)
    # A short working to 山手一丁目 only.
    add_trip('20_平日_90_out', '20', '平日', '山手一丁目', line20[:4], 22 * 60, 0)
    write(f, 'trips.txt', ['route_id', 'service_id', 'trip_id', 'trip_headsign', 'trip_short_name',
                           'direction_id', 'block_id', 'shape_id', 'wheelchair_accessible', 'jp_office_id',
                           'jp_pattern_id'], trips)
    write(f, 'stop_times.txt', ['trip_id', 'arrival_time', 'departure_time', 'stop_id', 'stop_sequence',
                                'stop_headsign', 'pickup_type', 'drop_off_type', 'shape_dist_traveled',
                                'timepoint'], times)


def flat():
    f = 'flat'
    lf = dict(crlf=False)
    write(f, 'agency.txt', ['agency_id', 'agency_name', 'agency_url', 'agency_timezone'],
          [['A', 'ひらの市営バス', 'https://hirano.example/', 'Asia/Tokyo']], **lf)
    zones = {'A': 'Z1', 'B': 'Z1', 'C': 'Z2', 'D': 'Z2', 'E': 'Z3', 'F': 'Z3'}
    names = {'A': '一の橋', 'B': '二の橋', 'C': '三の橋', 'D': '四の橋', 'E': '五の橋', 'F': '六の橋'}
    write(f, 'stops.txt', ['stop_id', 'stop_name', 'stop_lat', 'stop_lon', 'zone_id'],
          [[s, names[s], '35.0', '139.0', z] for s, z in zones.items()], **lf)
    write(f, 'routes.txt', ['route_id', 'route_short_name', 'route_long_name', 'route_type'],
          [['R1', '循環', 'ひらの循環', 3], ['R2', '', '区間線', 3], ['R3', '3', 'ゾーン線', 3]], **lf)
    write(f, 'trips.txt', ['route_id', 'service_id', 'trip_id', 'trip_headsign'],
          [['R1', 'S', 'T1', '六の橋'], ['R2', 'S', 'T2', ''], ['R3', 'S', 'T3', '六の橋行']], **lf)
    write(f, 'calendar.txt', ['service_id', 'monday', 'tuesday', 'wednesday', 'thursday', 'friday', 'saturday',
                              'sunday', 'start_date', 'end_date'],
          [['S', 1, 1, 1, 1, 1, 1, 1, '20260101', '20261231']], **lf)
    times = []
    for t in ('T1', 'T2', 'T3'):
        for i, s in enumerate('ABCDEF'):
            times.append([t, f'10:{i:02d}:00', f'10:{i:02d}:00', s, i + 1])
    write(f, 'stop_times.txt', ['trip_id', 'arrival_time', 'departure_time', 'stop_id', 'stop_sequence'],
          times, **lf)
    write(f, 'fare_attributes.txt', ['fare_id', 'price', 'currency_type', 'payment_method', 'transfers'],
          [['FLAT', '220', 'JPY', 0, 0], ['N0', '150', 'JPY', 0, 0], ['N1', '200', 'JPY', 0, 0],
           ['N2', '250', 'JPY', 0, 0], ['C1', '160', 'JPY', 0, 0], ['C2', '210', 'JPY', 0, 0],
           ['C3', '260.0', 'JPY', 0, 0]], **lf)
    rules = [['FLAT', 'R1', '', '', '']]
    for a in ('Z1', 'Z2', 'Z3'):
        for b in ('Z1', 'Z2', 'Z3'):
            rules.append([f'N{abs(int(a[1]) - int(b[1]))}', '', a, b, ''])
    rules += [['C1', 'R3', '', '', 'Z1'], ['C2', 'R3', '', '', 'Z1'], ['C2', 'R3', '', '', 'Z2'],
              ['C3', 'R3', '', '', 'Z1'], ['C3', 'R3', '', '', 'Z2'], ['C3', 'R3', '', '', 'Z3']]
    write(f, 'fare_rules.txt', ['fare_id', 'route_id', 'origin_id', 'destination_id', 'contains_id'], rules, **lf)


def stages():
    f = 'stages'
    lf = dict(crlf=False)
    write(f, 'agency.txt', ['agency_name', 'agency_url', 'agency_timezone'],
          [['だんだん交通', 'https://dandan.example/', 'Asia/Tokyo']], **lf)
    stops = []
    # Route L: 30 stops in 10 fare stages of three stops each.
    for i in range(30):
        stops.append([f'L{i + 1}', f'段{i + 1}', '35.0', '139.0', f'Z{i // 3 + 1}'])
    # Route M: 27 stops, each a stage of its own.
    for i in range(27):
        stops.append([f'M{i + 1}', f'丁{i + 1}', '35.0', '139.0', f'M{i + 1}'])
    write(f, 'stops.txt', ['stop_id', 'stop_name', 'stop_lat', 'stop_lon', 'zone_id'], stops, **lf)
    write(f, 'routes.txt', ['route_id', 'route_short_name', 'route_long_name', 'route_type'],
          [['L', 'L', '段々線', 3], ['M', 'M', '丁々線', 3]], **lf)
    write(f, 'trips.txt', ['route_id', 'service_id', 'trip_id', 'trip_headsign'],
          [['L', 'S', 'TL', '段30'], ['M', 'S', 'TM', '丁27']], **lf)
    times = [['TL', '08:00:00', '08:00:00', f'L{i + 1}', i + 1] for i in range(30)]
    times += [['TM', '09:00:00', '09:00:00', f'M{i + 1}', i + 1] for i in range(27)]
    write(f, 'stop_times.txt', ['trip_id', 'arrival_time', 'departure_time', 'stop_id', 'stop_sequence'],
          times, **lf)
    prices = set()
    rules = []
    for a in range(1, 11):
        for b in range(a, 11):
            p = 160 + 40 * (b - a)
            prices.add(p)
            rules.append([f'P{p}', 'L', f'Z{a}', f'Z{b}', ''])
    for a in range(1, 28):
        for b in range(a + 1, 28):
            p = 150 + 10 * (b - a)
            prices.add(p)
            rules.append([f'P{p}', 'M', f'M{a}', f'M{b}', ''])
    write(f, 'fare_attributes.txt', ['fare_id', 'price', 'currency_type', 'payment_method', 'transfers'],
          [[f'P{p}', p, 'JPY', 0, 0] for p in sorted(prices)], **lf)
    write(f, 'fare_rules.txt', ['fare_id', 'route_id', 'origin_id', 'destination_id', 'contains_id'], rules, **lf)


if __name__ == '__main__':
    misaki()
    flat()
    stages()
