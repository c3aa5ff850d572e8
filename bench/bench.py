#!/usr/bin/env python3
"""Benchmarks of the programs, each side by side with its peers in one run.

Throughput (menucalc, palettecount, on large inputs): the built program against the I/O floor (floor.c,
which reads the same input and writes the same output bytes and does nothing else), the same course
written plainly with scanf and printf (naive/), and cat moving the same input and output bytes.
palettecount, which keeps its whole image, is also set beside the floor of a program that keeps as many
bytes (floor.c given the image's size), without a goal.
Start-up (dicelist, pointsort, on their usual short runs): the built program against its naive peer,
timed as whole processes.

Every run's standard output goes into a pipe that measure.c drains. The runs are interleaved in rounds,
in a new order each round, and every ratio is the median of the per-round ratios, so that the machine's
swings touch both sides alike. The exit status is 1 when a goal is missed.

    python3 bench/bench.py [--build build] [--rounds N] [NAME...]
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


def palettecount_input(path):
    """A 2000x2000 image of random pixels 0..255."""
    rng = random.Random(2)
    rows, cols = 2000, 2000
    with open(path, "w") as f:
        f.write(f"{rows} {cols}\n")
        for _ in range(rows):
            f.write(" ".join(str(rng.randrange(256)) for _ in range(cols)))
            f.write("\n")


def text_input(text):
    def make(path):
        with open(path, "w") as f:
            f.write(text)
    return make


# name: (input maker, default rounds, goals). A goal names a ratio or "memory", with its limit: ratios
# are the program's time over the peer's, memory is the peak resident size in bytes.
BENCHMARKS = {
    "menucalc": (menucalc_input, 11, {"floor": 1.15, "naive": 0.2, "memory": 4 << 20}),
    "palettecount": (palettecount_input, 11, {"floor": 1.3, "naive": 0.06, "memory": 4 * 2000 * 2000 + (4 << 20)}),
    "dicelist": (text_input(""), 300, {"naive": 1.1}),
    "pointsort": (text_input("1\n"), 300, {"naive": 1.1}),
}


# Programs that keep their whole input in memory, with the bytes they keep: beside the I/O floor they are
# also set against floor.c given that size, which keeps as many bytes and does nothing else, to tell the
# cost of the course itself from that of the program. It is shown without a goal.
IMAGES = {"palettecount": 4 * 2000 * 2000}


def compile_c(work, source, name, *flags):
    binary = os.path.join(work, name)
    if not os.path.exists(binary):
        subprocess.run(["cc", "-O2", "-o", binary, os.path.join(HERE, source), *flags], check=True)
    return binary


def measure(tool, input_path, command, output="pipe"):
    """Wall seconds and peak KiB of one run of command."""
    done = subprocess.run([tool, input_path, output, *command], stdout=subprocess.PIPE, check=True)
    nanoseconds, kib, status = (int(field) for field in done.stdout.split())
    if status != 0:
        sys.exit(f"{command[0]} ended with status {status}")
    return nanoseconds / 1e9, kib * 1024


def output_of(command, input_path, output_path):
    with open(input_path, "rb") as stdin, open(output_path, "wb") as stdout:
        subprocess.run(command, stdin=stdin, stdout=stdout, check=True)
    with open(output_path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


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
        if name in IMAGES:
            image_floor = floor + [str(IMAGES[name])]
            peers["image floor"] = lambda: measure(tool, input_path, image_floor)[0]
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
        ratio = statistics.median(ratios[peer])
        goal = goals.get(peer)
        met = met and (goal is None or ratio <= goal)
        shown.append(f"{ratio:.3f}x {peer}" + (f" (goal <= {goal})" if goal else ""))
    if "memory" in goals:
        met = met and peak <= goals["memory"]
        shown.append(f"peak {peak / 2**20:.2f} MiB (goal <= {goals['memory'] / 2**20:.2f} MiB)")
    size_in, size_out = os.path.getsize(input_path), os.path.getsize(output_path)
    print(f"{name}: {size_in / 1e6:.1f} MB in, {size_out / 1e6:.1f} MB out, medians of {rounds} rounds"
          f"{'' if met else '  -- GOAL MISSED'}")
    print("  " + ", ".join(shown))
    return met


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "build"))
    parser.add_argument("--rounds", type=int, default=0, help="rounds for every benchmark (default: its own)")
    parser.add_argument("names", nargs="*", default=list(BENCHMARKS))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        met = [bench(name, args.build, args.rounds, work) for name in args.names if name in BENCHMARKS]
    sys.exit(0 if all(met) else 1)


if __name__ == "__main__":
    main()
