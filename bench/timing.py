#!/usr/bin/env python3
"""The timing driver and the table of bench/run.

    timing.py time OUT.json ROUNDS warm|cold LABEL=COMMAND ...
    timing.py table OUT-DIR NAME TREE STAMP SCANNER

time: runs alternate between the commands, round by round, so that a slow
phase of the machine hits all of them alike; each run's user + system CPU
seconds and peak RSS come from GNU time (a child of this interpreter would
count its memory too), its wall time from here. Warm rounds follow one
untimed warm-up round; cold rounds drop the page, dentry and inode caches
before every run (root only). table: the Markdown table of a tree from its
warm and (when timed) cold figures.
"""
import json
import os
import shlex
import statistics
import subprocess
import sys
import time


def time_commands(out, rounds, cold, commands):
    allow = os.environ.get("BENCH_ALLOW_ERRORS") == "1"
    runs = {label: [] for label, _ in commands}
    loads = []
    usage_file = out + ".usage"
    for r in range(rounds + (0 if cold else 1)):
        for label, command in commands:
            if cold:
                subprocess.run(["sync"], check=True)
                with open("/proc/sys/vm/drop_caches", "w") as caches:
                    caches.write("3\n")
            t0 = time.monotonic()
            status = subprocess.run(["/usr/bin/time", "-f", "%U %S %M", "-o", usage_file]
                                    + shlex.split(command), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL).returncode
            wall = time.monotonic() - t0
            if status != 0 and not allow:
                sys.exit("bench/run: %s failed (status %d)" % (command, status))
            user, system, rss_kb = open(usage_file).read().split()[-3:]
            if cold or r > 0:
                runs[label].append({"wall": wall, "cpu": float(user) + float(system),
                                    "rss_kb": int(rss_kb)})
        loads.append(os.getloadavg()[0])
    os.remove(usage_file)
    results = []
    for label, command in commands:
        timed = runs[label]
        results.append({
            "label": label, "command": command, "runs": timed,
            "median": statistics.median(x["wall"] for x in timed),
            "cpu": statistics.median(x["cpu"] for x in timed),
            "rss_kb": max(x["rss_kb"] for x in timed)})
    with open(out, "w") as f:
        json.dump({"cold": cold, "loads": loads, "results": results}, f, indent=1)


def table(out, name, tree, stamp, scan):
    warm = json.load(open("%s/%s-warm.json" % (out, name)))
    cold_path = "%s/%s-cold.json" % (out, name)
    cold = json.load(open(cold_path)) if os.path.exists(cold_path) else None
    summary = open(stamp).read().splitlines()[-1]
    told = subprocess.run([scan, tree, "--verbose"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, text=True).stderr.strip().splitlines()
    w = {r["label"]: r for r in warm["results"]}
    c = {r["label"]: r for r in cold["results"]} if cold else {}
    print("### %s: %s" % (name, tree))
    print()
    print("`%s`" % summary)
    print()
    print("| command | warm s | warm / gdu | cold s | cold / gdu | cold CPU s | peak RSS bytes |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for r in warm["results"]:
        label = r["label"]
        line = "| %s | %.3f | %.2f |" % (label, r["median"], r["median"] / w["gdu"]["median"])
        if label in c:
            line += " %.3f | %.2f | %.2f |" % (
                c[label]["median"], c[label]["median"] / c["gdu"]["median"], c[label]["cpu"])
        else:
            line += " | | |"
        print(line + " %d |" % (r["rss_kb"] * 1024))
    print()
    print("Warm: median of %d rounds, load average %s. Cold: %s."
          % (len(w["gdu"]["runs"]), " ".join("%.1f" % x for x in warm["loads"]),
             "median of %d rounds, drop_caches before every run, load average %s"
             % (len(c["gdu"]["runs"]), " ".join("%.1f" % x for x in cold["loads"]))
             if cold else "not timed (not root)"))
    print("Cold CPU: user + system seconds of the run. Peak RSS: the most of the warm runs.")
    if told:
        print("The automatic choice: %s" % told[-1].removeprefix("tormaven-scan: "))
    print()


def main():
    if len(sys.argv) >= 5 and sys.argv[1] == "time":
        time_commands(sys.argv[2], int(sys.argv[3]), sys.argv[4] == "cold",
                      [arg.split("=", 1) for arg in sys.argv[5:]])
    elif len(sys.argv) == 7 and sys.argv[1] == "table":
        table(*sys.argv[2:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
