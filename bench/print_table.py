#!/usr/bin/env python3
"""Prints the benchmark table (markdown) from the result files that scripts/bench.sh wrote."""
import json
import statistics
import sys
from pathlib import Path

MIB = 1024 * 1024
SIZES = [("1 MiB", MIB), ("64 MiB", 64 * MIB), ("1 GiB", 1024 * MIB)]


def load(path):
    """The JSON in path, or None where it is missing or unfinished (a run that stopped)."""
    try:
        return json.loads(path.read_text())
    except (OSError, ValueError):
        return None


def hyperfine_medians(path):
    """Median seconds of each command of one hyperfine export, in the order they ran."""
    data = load(path)
    return [r["median"] for r in data["results"]] if data else None


def rss_kib(path):
    """Median of the peak resident sizes (KiB) that /usr/bin/time wrote, one per line."""
    if not path.exists():
        return None
    values = [int(line) for line in path.read_text().split() if line.strip()]
    return statistics.median(values) if values else None


def seconds(path):
    """The times (s) in path, one a line, in the order of the rounds; [] when missing."""
    if not path.exists():
        return []
    return [float(line) for line in path.read_text().split()]


def holder_rounds(path):
    """The rounds of bench/held_file_deletion.cpp: "lookup <s> found <0|1> full <s> sequence <s>"."""
    if not path.exists():
        return []
    rounds = []
    for line in path.read_text().splitlines():
        words = line.split()
        if len(words) == 8:
            values = dict(zip(words[0::2], words[1::2]))
            rounds.append({key: float(value) for key, value in values.items()})
    return rounds


def gbench_medians(path):
    """Median real time in ms of each Google Benchmark, by name."""
    data = load(path)
    if not data:
        return {}
    out = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            out[b["run_name"].split("/")[0]] = b["real_time"] * scale
    return out


def verdict(ok):
    return "yes" if ok else "**no**"


def main(results):
    rows = []

    def row(what, ours, ref, ratio, target, met):
        rows.append(f"| {what} | {ours} | {ref} | {ratio} | {target} | {met} |")

    for label, size in SIZES:
        times = hyperfine_medians(results / f"runner-{size}.json")
        if not times:
            row(f"run_tool throughput, {label}", "not measured", "", "", "≥ 0.80", "")
            continue
        drain, ours = times
        ratio = drain / ours
        row(f"run_tool throughput, {label}",
            f"{ours * 1e3:.1f} ms ({size / MIB / ours:.0f} MiB/s)",
            f"plain drain {drain * 1e3:.1f} ms ({size / MIB / drain:.0f} MiB/s)",
            f"{ratio:.2f}", "≥ 0.80", verdict(ratio >= 0.80))
    for label, size in SIZES:
        ours = rss_kib(results / f"runner-rss-{size}.txt")
        floor = rss_kib(results / f"drain-rss-{size}.txt")
        if ours is None:
            row(f"run_tool peak RSS, {label}", "not measured", "", "", "≤ 1.15", "")
            continue
        ratio = ours * 1024 / size
        gated = size >= 1024 * MIB  # below that the process's own few MiB dominate
        row(f"run_tool peak RSS, {label}", f"{ours / 1024:.1f} MiB",
            f"output {size / MIB:.0f} MiB; drain process {floor / 1024:.1f} MiB",
            f"{ratio:.2f}", "≤ 1.15" if gated else "(1 GiB only)",
            verdict(ratio <= 1.15) if gated else "")

    times = hyperfine_medians(results / "window.json")
    if times:
        wish, ours = times
        ratio = ours / wish
        row("window start-up to first idle", f"{ours * 1e3:.1f} ms", f"wish {wish * 1e3:.1f} ms",
            f"{ratio:.2f}", "≤ 1.10", verdict(ratio <= 1.10))
        ours_rss = rss_kib(results / "window-rss.txt")
        wish_rss = rss_kib(results / "wish-rss.txt")
        if ours_rss and wish_rss:
            row("window peak RSS", f"{ours_rss / 1024:.1f} MiB", f"wish {wish_rss / 1024:.1f} MiB",
                f"{ours_rss / wish_rss:.2f}", "(reported)", "")
    else:
        row("window start-up to first idle", "not measured", "", "", "≤ 1.10", "")

    bench = gbench_medians(results / "overhead.json")
    if "BM_force_delete_file" in bench and "BM_six_tools_bare_loop" in bench:
        ours, loop = bench["BM_force_delete_file"], bench["BM_six_tools_bare_loop"]
        row("force_delete overhead, six no-op tools", f"{ours:.2f} ms/call",
            f"bare loop {loop:.2f} ms", f"+{ours - loop:.2f} ms", "≤ +5 ms",
            verdict(ours - loop <= 5.0))
        if "BM_run_tool_noop" in bench:
            row("run_tool, one no-op tool", f"{bench['BM_run_tool_noop']:.3f} ms", "", "", "", "")
    else:
        row("force_delete overhead, six no-op tools", "not measured", "", "", "≤ +5 ms", "")

    wine = {way: seconds(results / f"wine-{way}.txt") for way in
            ("by_hand", "ours", "rd_only", "empty")}
    if all(wine.values()):
        by_hand, ours = wine["by_hand"], wine["ours"]
        rounds = min(len(by_hand), len(ours))
        ratio = statistics.median(ours[i] / by_hand[i] for i in range(rounds))
        row(f"Wine: 20,000 files in 200 folders ({rounds} rounds)",
            f"force_delete {statistics.median(ours):.2f} s",
            f"same tools by hand {statistics.median(by_hand):.2f} s",
            f"{ratio:.2f} (median of the rounds' ratios)", "≤ 1.05", verdict(ratio <= 1.05))
        row("Wine: `rd /s /q` alone", f"{statistics.median(wine['rd_only']):.2f} s",
            f"by hand {statistics.median(by_hand):.2f} s",
            f"{statistics.median(wine['rd_only']) / statistics.median(by_hand):.2f}",
            "(reported)", "")
        own = seconds(results / "wine-own_removal.txt")
        if own:
            rd_only = wine["rd_only"]
            rounds = min(len(own), len(rd_only))
            ratio = statistics.median(own[i] / rd_only[i] for i in range(rounds))
            row(f"Wine: Valmoro's own removal alone ({rounds} rounds)",
                f"{statistics.median(own):.2f} s", f"`rd /s /q` {statistics.median(rd_only):.2f} s",
                f"{ratio:.2f} (median of the rounds' ratios)", "(reported)", "")
            own_ms = seconds(results / "wine-own_removal-ms.txt")
            if own_ms:
                row("Wine: Valmoro's own removal, in-process", f"{statistics.median(own_ms):.0f} ms",
                    "", "", "(inside the row above)", "")
        row("Wine: empty `cmd /c exit` (paid by each row above)",
            f"{statistics.median(wine['empty']):.2f} s", "", "", "", "")
        walk = seconds(results / "wine-walk-ms.txt")
        if walk:
            ms = statistics.median(walk)
            row(f"Wine: force_delete's walk for links alone, in-process ({len(walk)} rounds)",
                f"{ms:.1f} ms", f"by hand {statistics.median(by_hand):.2f} s",
                f"{ms / 1000 / statistics.median(by_hand):.4f}", "(inside the row above)", "")
    else:
        skipped = results / "wine-skipped.txt"
        note = skipped.read_text().strip() if skipped.exists() else "not measured"
        row("Wine: 20,000 files in 200 folders", note, "", "", "≤ 1.05", "")

    start = {way: seconds(results / f"wine-start-{way}.txt") for way in ("ours", "wish", "empty")}
    if all(start.values()):
        ours, wish = start["ours"], start["wish"]
        rounds = min(len(ours), len(wish))
        ratio = statistics.median(ours[i] / wish[i] for i in range(rounds))
        row(f"Wine: window start-up to first idle ({rounds} rounds)",
            f"{statistics.median(ours):.2f} s", f"wish86s.exe {statistics.median(wish):.2f} s",
            f"{ratio:.2f} (median of the rounds' ratios)", "< 1.00", verdict(ratio < 1.0))
        row("Wine: empty `cmd /c exit` (paid by both above)",
            f"{statistics.median(start['empty']):.2f} s", "", "", "", "")
    else:
        row("Wine: window start-up to first idle", "not measured", "", "", "< 1.00", "")

    holders = holder_rounds(results / "wine-holders.txt")
    if holders:
        full = [r["full"] for r in holders]
        sequence = [r["sequence"] for r in holders]
        ratio = statistics.median(r["full"] / r["sequence"] for r in holders)
        row(f"Wine: holder lookup, 10,000 held files ({len(holders)} rounds)",
            f"whole scan {statistics.median(full):.2f} s",
            f"failed file deletion's tool runs {statistics.median(sequence):.2f} s",
            f"{ratio:.2f} (median of the rounds' ratios)", "≤ 0.50", verdict(ratio <= 0.50))
        found = sum(int(r["found"]) for r in holders)
        row("Wine: holder lookup as shipped (cut at its bound)",
            f"{statistics.median(r['lookup'] for r in holders):.2f} s",
            f"named the holder in {found} of {len(holders)} rounds", "", "(reported)", "")
        for path in sorted(results.glob("wine-holders-*.txt"), key=lambda p: p.stem):
            fewer = holder_rounds(path)
            if not fewer:
                continue
            count = path.stem.rsplit("-", 1)[1]
            row(f"Wine: holder lookup, {int(count):,} held files ({len(fewer)} rounds)",
                f"whole scan {statistics.median(r['full'] for r in fewer):.2f} s",
                f"tool runs {statistics.median(r['sequence'] for r in fewer):.2f} s",
                f"{statistics.median(r['full'] / r['sequence'] for r in fewer):.2f}",
                "(reported)", "")
    else:
        skipped = results / "wine-holders-skipped.txt"
        note = skipped.read_text().strip() if skipped.exists() else "not measured"
        row("Wine: holder lookup, 10,000 held files", note, "", "", "≤ 0.50", "")

    print("| Benchmark | Ours (median) | Reference (median) | Ratio | Target | Met |")
    print("|---|---|---|---|---|---|")
    print("\n".join(rows))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
