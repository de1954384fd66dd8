#!/usr/bin/env python3
"""Ratios of medians from one keywarden-bench run.

keywarden-bench --benchmark_out=run.json --benchmark_out_format=json
bench/ratios.py run.json
"""
import json
import re
import sys

# (program, bare, at most)
PAIRS = [(f"BM_Explore/{n}", f"BM_BareReadSplit/{n}", 3.0) for n in (1000, 32767, 1000000)]
PAIRS.append(("BM_UpdateOneUser", "BM_BareHtpasswdUpdate", 1.5))


def plain(run_name):
    """BM_Explore/1000/repeats:10/real_time -> BM_Explore/1000"""
    return re.sub(r"/(repeats:\d+|real_time)", "", run_name)


def medians(path):
    with open(path) as f:
        run = json.load(f)
    return {plain(b["run_name"]): (b["real_time"], b["time_unit"])
            for b in run["benchmarks"] if b.get("aggregate_name") == "median"}


def main():
    med = medians(sys.argv[1])
    failed = False
    print(f"{'program':24} {'median':>14}  {'bare':24} {'median':>14} {'ratio':>6} {'target':>7}")
    for program, bare, limit in PAIRS:
        (p, unit), (b, _) = med[program], med[bare]
        ratio = p / b
        failed |= ratio > limit
        print(f"{program:24} {p:11.3f} {unit:2}  {bare:24} {b:11.3f} {unit:2} {ratio:6.2f} {'<=':>3}{limit:4.1f}"
              f"{'' if ratio <= limit else '  MISSED'}")
    for name in ("BM_XesEncrypt", "BM_XesDecrypt"):
        t, unit = med[name]
        print(f"{name:24} {t:11.1f} {unit:2}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
