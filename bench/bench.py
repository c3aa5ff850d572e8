#!/usr/bin/env python3
"""Benchmarks of the programs, each side by side with its peers in one run.

Throughput (menucalc on a large input): the built program against the I/O floor (floor.c, which reads
the same input and writes as many output bytes and does nothing else), the same course written plainly
with scanf and printf (naive/), and cat moving the same input and output bytes.
palettecount, at 2000x2000 and at 4000x4000, on every path it can take on this machine, side by side: each
kernel of the default build that the processor runs, each forced by KONSOL_KERNEL, and the build without
processor kernels (--portable). Each is set against the floor of a
program that keeps an image as large as its own (floor.c given the image's size) and the I/O floor, both
run right beside it in each round, and against the naive peer.
Start-up (dicelist, pointsort, on their usual short runs): the built program against its naive peer,
timed as whole processes.

Every run's standard output goes into a pipe that measure.c drains. The runs are interleaved in rounds,
in a new order each round, and every ratio is the median of the per-round ratios, so that the machine's
swings touch both sides alike; their spread, the least and the greatest, stands beside each in
brackets. The exit status is 1 when a goal is missed.

    python3 bench/bench.py [--build build] [--portable build-portable] [--rounds N] [NAME...]
"""

import argparse
import hashlib
import os
import random
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def menucalc_input(path):
    """300,000 operations of every kind, then exit."""
    rng = random.Random(1)
    parts = []
    for _ in range(300_000):
        choice = rng.choice([1, 2, 3, 4, 5, 0, 7])
        if choice in (1, 2, 3):
            parts.append(f"{choice}\n{rng.randint(-100000, 100000)}\n{rng.randint(-100000, 100000)}\n")
        elif choice == 4:
            parts.append(f"4\n{rng.randint(-100000, 100000)}\n{rng.choice([-1, 1]) * rng.randint(1, 1000)}\n")
        elif choice == 5:
            parts.append(f"5\n{rng.randint(-2, 15)}\n")
        else:
            parts.append(f"{choice}\n")
    parts.append("6\n")
    with open(path, "w") as f:
        f.write("".join(parts))


def palettecount_input(size):
    """A size x size image of random pixels 0..255."""
    def make(path):
        rng = random.Random(2)
        with open(path, "w") as f:
            f.write(f"{size} {size}\n")
            for _ in range(size):
                f.write(" ".join(str(rng.randrange(256)) for _ in range(size)))
                f.write("\n")
    return make


def text_input(text):
    def make(path):
        with open(path, "w") as f:
            f.write(text)
    return make


# name: (input maker, default rounds, goals). A goal names a ratio or "memory", with its limit: ratios
# are the program's time over the peer's, memory is the peak resident size in bytes.
BENCHMARKS = {
    "menucalc": (menucalc_input, 11, {"floor": 1.2, "naive": 0.2, "memory": 4 << 20}),
    "dicelist": (text_input(""), 300, {"naive": 1.1}),
    "pointsort": (text_input("1\n"), 300, {"naive": 1.1}),
}

# palettecount's paths: (name, build, the kernel that KONSOL_KERNEL forces, goal against the image floor).
# "portable" is the build without processor kernels, as it chooses.
PATHS = [
    ("AVX-512", "build", "avx512", 1.1),
    ("AVX2", "build", "avx2", 1.3),
    ("SSE2", "build", "sse2", 1.5),
    ("generic", "build", "generic", 1.8),
    ("portable", "portable", "", 1.8),
]
PALETTE_SIZES = [2000, 4000]
PALETTE_GOALS = {"naive": 0.1}


def palette_memory_goal(size):
    """At most four bytes a pixel, and 4 MiB."""
    return 4 * size * size + (4 << 20)


def build_programs(build):
    """The programs of a build, in the order of its list (programs.txt)."""
    with open(os.path.join(build, "programs.txt")) as listed:
        return [line.split("\t", 1)[0] for line in listed if line.strip()]


def kernels_of(program):
    """The kernels that a build's palettecount runs on this processor, as it names them when KONSOL_KERNEL
    names none of them."""
    run = subprocess.run([program], input=b"", capture_output=True, env=kernel_environment("?"))
    told = run.stderr.decode().rstrip("\n")
    return set(told[told.rfind("(") + 1:-1].split()) if run.returncode == 2 and told.endswith(")") else set()


def compile_c(work, source, name, *flags):
    binary = os.path.join(work, name)
    if not os.path.exists(binary):
        subprocess.run(["cc", "-O2", "-o", binary, os.path.join(HERE, source), *flags], check=True)
    return binary


def kernel_environment(kernel=""):
    """This process's environment with KONSOL_KERNEL naming kernel, or without it for the program's own
    choice."""
    environment = dict(os.environ)
    environment.pop("KONSOL_KERNEL", None)
    if kernel:
        environment["KONSOL_KERNEL"] = kernel
    return environment


def measure(tool, input_path, command, output="pipe", kernel=""):
    """Wall seconds and peak bytes of one run of command."""
    done = subprocess.run([tool, input_path, output, *command], stdout=subprocess.PIPE, check=True,
                          env=kernel_environment(kernel))
    nanoseconds, kib, status = (int(field) for field in done.stdout.split())
    if status != 0:
        sys.exit(f"{command[0]} ended with status {status}")
    return nanoseconds / 1e9, kib * 1024


def output_of(command, input_path, output_path):
    with open(input_path, "rb") as stdin, open(output_path, "wb") as stdout:
        subprocess.run(command, stdin=stdin, stdout=stdout, check=True)
    with open(output_path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def shown_ratio(ratios, peer, goal):
    """The median of the per-round ratios over peer, their spread, and the goal where there is one; and
    whether the median meets it."""
    ratio = statistics.median(ratios)
    text = f"{ratio:.3f}x {peer} [{min(ratios):.3f}-{max(ratios):.3f}]" + (f" (goal <= {goal})" if goal else "")
    return text, goal is None or ratio <= goal


def bench(name, build, rounds, work):
    make_input, default_rounds, goals = BENCHMARKS[name]
    rounds = rounds or default_rounds
    tool = compile_c(work, "measure.c", "measure")
    program = [os.path.join(build, "bin", name)]
    naive = [compile_c(work, f"naive/{name}.c", f"{name}-naive", "-lm")]
    input_path, output_path = os.path.join(work, f"{name}.in"), os.path.join(work, f"{name}.out")
    make_input(input_path)
    if output_of(program, input_path, output_path) != output_of(naive, input_path, output_path + ".naive"):
        sys.exit(f"{name} and its naive peer wrote different bytes")

    peers = {"naive": lambda: measure(tool, input_path, naive)[0]}
    if "floor" in goals:
        floor = [compile_c(work, "floor.c", "floor"), output_path]
        peers["floor"] = lambda: measure(tool, input_path, floor)[0]
        peers["cat"] = lambda: (measure(tool, input_path, ["/bin/cat"], "null")[0] +
                                measure(tool, os.devnull, ["/bin/cat", output_path])[0])
    ratios = {peer: [] for peer in peers}
    peak = 0
    order = random.Random(3)
    for _ in range(rounds):
        times = {}
        runs = list(peers) + [name]
        order.shuffle(runs)
        for run in runs:
            if run == name:
                times[name], memory = measure(tool, input_path, program)
                peak = max(peak, memory)
            else:
                times[run] = peers[run]()
        for peer in peers:
            ratios[peer].append(times[name] / times[peer])

    met = True
    shown = []
    for peer in peers:
        text, peer_met = shown_ratio(ratios[peer], peer, goals.get(peer))
        met = met and peer_met
        shown.append(text)
    if "memory" in goals:
        met = met and peak <= goals["memory"]
        shown.append(f"peak {peak / 2**20:.2f} MiB (goal <= {goals['memory'] / 2**20:.2f} MiB)")
    size_in, size_out = os.path.getsize(input_path), os.path.getsize(output_path)
    print(f"{name}: {size_in / 1e6:.1f} MB in, {size_out / 1e6:.1f} MB out, medians of {rounds} rounds"
          f"{'' if met else '  -- GOAL MISSED'}")
    print("  " + ", ".join(shown))
    return met


def bench_palettecount(size, builds, rounds, work):
    """Every path palettecount can take here, side by side with its floors and its naive peer."""
    rounds = rounds or 11
    tool = compile_c(work, "measure.c", "measure")
    input_path, output_path = os.path.join(work, f"palettecount-{size}.in"), os.path.join(work, f"palettecount-{size}.out")
    palettecount_input(size)(input_path)
    naive = [compile_c(work, "naive/palettecount.c", "palettecount-naive")]
    expected = output_of(naive, input_path, output_path)
    paths = {}
    for path, build, kernel, goal in PATHS:
        program = os.path.join(builds[build], "bin", "palettecount") if builds.get(build) else None
        if program is None or not os.path.exists(program):
            print(f"  {path}: not measured here (no {build} build)")
            continue
        if kernel and kernel not in kernels_of(program):
            print(f"  {path}: not measured here (the build's palettecount does not run {kernel} on this processor)")
            continue
        if output_of([program], input_path, output_path) != expected:
            sys.exit(f"palettecount on the {path} path and its naive peer wrote different bytes")
        paths[path] = (program, kernel, goal)
    floor = [compile_c(work, "floor.c", "floor"), output_path]
    peers = {
        "image floor": lambda: measure(tool, input_path, floor + [str(4 * size * size)])[0],
        "floor": lambda: measure(tool, input_path, floor)[0],
        "naive": lambda: measure(tool, input_path, naive)[0],
    }
    ratios = {(path, peer): [] for path in paths for peer in peers}
    peaks = {path: 0 for path in paths}
    order = random.Random(5)
    # The machine's pace swings within seconds, so each path runs right beside its own runs of the floors;
    # the naive peer, slow and far from its goal, runs once a round.
    floors = [peer for peer in peers if peer != "naive"]
    for _ in range(rounds):
        turns = list(paths) + ["naive"]
        order.shuffle(turns)
        times = {}
        for turn in turns:
            if turn == "naive":
                times["naive"] = peers["naive"]()
                continue
            program, kernel, _ = paths[turn]
            runs = floors + [turn]
            order.shuffle(runs)
            for run in runs:
                if run == turn:
                    times[turn], memory = measure(tool, input_path, [program], kernel=kernel)
                    peaks[turn] = max(peaks[turn], memory)
                else:
                    times[(turn, run)] = peers[run]()
        for path in paths:
            for peer in peers:
                ratios[(path, peer)].append(times[path] / times[peer if peer == "naive" else (path, peer)])

    met = True
    print(f"palettecount {size}x{size}: {os.path.getsize(input_path) / 1e6:.1f} MB in, "
          f"{os.path.getsize(output_path) / 1e6:.1f} MB out, medians of {rounds} rounds")
    for path, (_, _, goal) in paths.items():
        goals = {"image floor": goal, **PALETTE_GOALS}
        shown = []
        path_met = peaks[path] <= palette_memory_goal(size)
        for peer in peers:
            limit = goals.get(peer) if size == PALETTE_SIZES[-1] or peer != "image floor" else None
            text, peer_met = shown_ratio(ratios[(path, peer)], peer, limit)
            path_met = path_met and peer_met
            shown.append(text)
        shown.append(f"peak {peaks[path] / 2**20:.2f} MiB (goal <= {palette_memory_goal(size) / 2**20:.2f} MiB)")
        met = met and path_met
        print(f"  {path:8}{'' if path_met else ' -- GOAL MISSED'}: " + ", ".join(shown))
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--portable", default=os.path.join(HERE, "..", "build-portable"),
                        help="the build without processor kernels, for palettecount's generic path")
    parser.add_argument("--rounds", type=int, default=0, help="rounds for every benchmark (default: its own)")
    parser.add_argument("names", nargs="*", help="the programs to measure (default: every program of the build)")
    args = parser.parse_args()
    builds = {"build": args.build, "portable": args.portable}
    met = []
    with tempfile.TemporaryDirectory() as work:
        for name in args.names or build_programs(args.build):
            if name in BENCHMARKS:
                met.append(bench(name, args.build, args.rounds, work))
            elif name == "palettecount":
                met.extend(bench_palettecount(size, builds, args.rounds, work) for size in PALETTE_SIZES)
            else:
                print(f"{name}: no benchmark")
    sys.exit(0 if all(met) else 1)


if __name__ == "__main__":
    main()
