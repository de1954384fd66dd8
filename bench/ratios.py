#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Ratios of medians from one keywarden-bench run, each against its target.

keywarden-bench --benchmark_out=run.json --benchmark_out_format=json
bench/ratios.py run.json

Exit status 1 when a target is missed.
"""
import json
import re
import sys

SIZES = (1000, 32767, 1000000)

# (what, against, at most); the time of each benchmark's median.
TIMES = [(f"BM_Explore/{n}", f"BM_LeanRead/{n}", None) for n in SIZES]
TIMES.append(("BM_ExploreCold/1000000", "BM_Explore/1000000", None))
TIMES.append(("BM_ExploreCold/1000000", "BM_LeanReadCold/1000000", None))
for n, limit in zip(SIZES, (2.0, 1.2, 1.2)):
    TIMES.append((f"BM_UpdateOneUser/users:{n}/remember:1", f"BM_BareHtpasswdUpdate/users:{n}", limit))
for n in SIZES:
    TIMES.append((f"BM_UpdateOneUser/users:{n}/remember:0", f"BM_BareHtpasswdUpdate/users:{n}", None))

# (what, the floors it is set beside, at most): explore against the lean read
# and the scratch copy it must make besides, one after the other.
SUMS = [(f"BM_Explore/{n}", (f"BM_LeanRead/{n}", f"BM_ScratchCopy/{n}"), 2.0) for n in SIZES]

# (what, against, counter, at most)
COUNTERS = [("BM_ExploreCold/1000000", "BM_LeanReadCold/1000000", "peak_MiB", 1.5)]


def plain(run_name):
    """BM_ExploreCold/1000000/iterations:3/repeats:10/real_time -> BM_ExploreCold/1000000"""
    return re.sub(r"/(repeats:\d+|iterations:\d+|real_time)", "", run_name)


def medians(path):
    with open(path) as f:
        run = json.load(f)
    return {plain(b["run_name"]): b for b in run["benchmarks"] if b.get("aggregate_name") == "median"}


def line(what, value, against, base, unit, limit, cpu_ratio=None):
    ratio = value / base
    verdict = "" if limit is None else ("met" if ratio <= limit else "MISSED")
    target = "" if limit is None else f"<= {limit:.1f}"
    cpu = "" if cpu_ratio is None else f"{cpu_ratio:6.2f}"
    print(f"{what:42} {value:11.3f} {unit:3}  {against:36} {base:11.3f} {unit:3} {ratio:6.2f} {cpu:>6} {target:>7} {verdict}")
    return limit is not None and ratio > limit


def main():
    med = medians(sys.argv[1])
    missed = False
    # The targets hold for the wall clock; the ratio of CPU times beside it
    # shows how much of a gap is the machine's load rather than the work.
    print(f"{'benchmark':42} {'median':>15}  {'against':36} {'median':>15} {'ratio':>6} {'cpu':>6} {'target':>7}")
    for what, against, limit in TIMES:
        if what not in med or against not in med:
            print(f"{what:42} (not in this run)")
            continue
        a, b = med[what], med[against]
        cpu = a["cpu_time"] / b["cpu_time"] if what.startswith("BM_Explore") else None
        missed |= line(what, a["real_time"], against, b["real_time"], a["time_unit"], limit, cpu)
    for what, parts, limit in SUMS:
        if what not in med or any(p not in med for p in parts):
            print(f"{what:42} (not in this run)")
            continue
        base = sum(med[p]["real_time"] for p in parts)
        against = " + ".join(p.split("/")[0] for p in parts)
        missed |= line(what, med[what]["real_time"], against, base, med[what]["time_unit"], limit)
    for what, against, counter, limit in COUNTERS:
        if what not in med or against not in med:
            continue
        missed |= line(f"{what} {counter}", med[what][counter], against, med[against][counter], "MiB", limit)
    for name in ("BM_XesEncrypt", "BM_XesDecrypt"):
        if name in med:
            print(f"{name:42} {med[name]['real_time']:11.1f} {med[name]['time_unit']:3}")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
