#!/usr/bin/env python3
"""Which allocation sites hold the memory that grows during a soak.

Reads a heaptrack recording (run_soak.sh heaptrack -o FILE vidivo-soak ...) and compares the
live bytes of every allocation call stack, averaged over two windows of the run (a snapshot
every 5 s). Prints the growth by category (the TLS library, the soak's own records, the rest)
and the call stacks that grew most.

    zstdcat FILE.zst | tools/soak/heap_growth.py --early 300 500 --late 1200 1400 [--top 25]

Times are seconds from the start. Needs a few minutes and ~2 GB of memory for an 800-sale run.
"""
import argparse
import collections
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--early", nargs=2, type=float, required=True, metavar=("FROM", "TO"))
    parser.add_argument("--late", nargs=2, type=float, required=True, metavar=("FROM", "TO"))
    parser.add_argument("--top", type=int, default=25)
    args = parser.parse_args()
    windows = [tuple(t * 1000 for t in args.early), tuple(t * 1000 for t in args.late)]

    # heaptrack's interpreted format: 's' strings, 'i' instruction pointers, 't' trace nodes
    # (ip, parent), 'a' allocation infos (size, trace), '+'/'-' an allocation or free of one
    # info, 'c' the time in ms. Indices are hexadecimal; strings, ips and traces count from 1.
    strings, ips, traces = [""], [None], [(0, 0)]
    allocs, live = [], []
    sums = [collections.Counter(), collections.Counter()]
    snapshots = [0, 0]
    next_snapshot = 0
    for line in sys.stdin:
        kind = line[0]
        if kind == "+":
            live[int(line[2:], 16)] += 1
        elif kind == "-":
            live[int(line[2:], 16)] -= 1
        elif kind == "c":
            now = int(line[2:], 16)
            if now >= next_snapshot:
                for w, (start, end) in enumerate(windows):
                    if start <= now < end:
                        for index, count in enumerate(live):
                            if count:
                                sums[w][index] += count
                        snapshots[w] += 1
                next_snapshot = now + 5000
        elif kind == "a":
            _, size, trace = line.split()
            allocs.append((int(size, 16), int(trace, 16)))
            live.append(0)
        elif kind == "t":
            _, ip, parent = line.split()
            traces.append((int(ip, 16), int(parent, 16)))
        elif kind == "i":
            ips.append(line.split()[1:])
        elif kind == "s":
            strings.append(line[2:].rstrip("\n").split(" ", 1)[1] if " " in line[2:] else "")
    if not all(snapshots):
        sys.exit(f"a window holds no snapshot ({snapshots}); check the times")

    growth, late = collections.Counter(), collections.Counter()
    for w in (0, 1):
        for index, count in sums[w].items():
            size, trace = allocs[index]
            bytes_ = count * size / snapshots[w]
            growth[trace] += bytes_ if w else -bytes_
            if w:
                late[trace] += bytes_

    def module(ip):
        fields = ips[ip]
        return strings[int(fields[1], 16)] if len(fields) > 1 else ""

    def frame(ip):
        fields = ips[ip]
        if len(fields) < 3:
            return fields[0]
        name = strings[int(fields[2], 16)][:110]
        if len(fields) >= 5:
            name += " %s:%d" % (strings[int(fields[3], 16)].split("/")[-1], int(fields[4], 16))
        return name

    def stack(trace, depth=60):
        while trace and depth:
            yield traces[trace][0]
            trace = traces[trace][1]
            depth -= 1

    categories = collections.Counter()
    for trace, grown in growth.items():
        category = "other"
        for ip in stack(trace):
            if "libssl" in module(ip) or "libcrypto" in module(ip):
                category = "TLS library"
                break
            if "Soak::" in frame(ip):
                category = "soak's own records"
                break
        categories[category] += grown

    print(f"snapshots: {snapshots[0]} early, {snapshots[1]} late")
    print(f"live heap growth: {sum(growth.values()) / 1024:.0f} KiB")
    for category, grown in categories.most_common():
        print(f"  {category}: {grown / 1024:.0f} KiB")
    for trace, grown in growth.most_common(args.top):
        print(f"\n{grown / 1024:.0f} KiB more (late: {late[trace] / 1024:.0f} KiB)")
        for ip in stack(trace, 18):
            print("   ", frame(ip))


if __name__ == "__main__":
    main()
