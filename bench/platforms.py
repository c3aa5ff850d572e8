#!/usr/bin/env python3
"""palettecount on the other platforms, each side by side with what it is held to, in one run.

windows: the MinGW build under wine against the Linux build on the same processor and the same 4 KiB
  pages (same_pages.c turns transparent huge pages off, which wine's heap never gets), 4000x4000 from a
  file into a file, in processor time (user and system), wine's own start taken off: that of a run on
  an empty image. Interleaved rounds, medians of the per-round ratios and their spread.
i686: the cross build for i386, run on this processor through its own loader: each reader it has, forced
  by KONSOL_KERNEL, and the one its list chooses, in processor time a number; then each reader alone
  (readers.cpp, linked statically with that build's decimal library), in time a number.
arm64: guest instructions a number under qemu-user, where no such processor is at hand: each kernel of
  the cross build and the build without processor kernels, counted from qemu's log of translated and
  executed blocks (-d in_asm,exec,nochain) on two image sizes, whose difference leaves start-up out.
  qemu counts instructions, not time: a wide instruction counts one like a narrow one. Beside it, where
  llvm-mca-16 is at hand, its estimate of the cycles a number on Neoverse V1: the blocks that the extra
  numbers ran, each as often as it ran, taken as one loop. It knows no caches, no branch predictor and
  no memory beyond the first level: a guide to how the kernels compare, not a time.

    python3 bench/platforms.py [--rounds N] [windows] [i686] [arm64]

The builds: build/ and build-windows/ (cmake --workflow --preset windows), build-cross-i386/ (the preset
cross-i386), build-cross-arm64/ and build-cross-arm64-portable/ (the preset cross-arm64 with
-B build-cross-arm64-portable -DPROCESSOR_KERNELS=OFF).
"""

import argparse
import collections
import os
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile

import bench

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..")
WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver"


def processor_seconds(command, input_path, output_path, environment=None):
    """The user and system time of one run, from a file into a file."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(input_path, "rb") as stdin, open(output_path, "wb") as stdout:
        subprocess.run(command, stdin=stdin, stdout=stdout, check=True, env=environment)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime


def spread(ratios):
    return f"median {statistics.median(ratios):.3f}, spread {min(ratios):.3f}-{max(ratios):.3f}"


def same_output(commands, input_path, work, environment=None):
    digests = set()
    for command in commands:
        output_path = os.path.join(work, "same.out")
        processor_seconds(command, input_path, output_path, environment)
        with open(output_path, "rb") as written:
            digests.add(hash(written.read()))
    return len(digests) == 1


def bench_windows(rounds, work):
    linux = os.path.join(ROOT, "build", "bin", "palettecount")
    windows = os.path.join(ROOT, "build-windows", "bin", "palettecount.exe")
    if not (os.path.exists(linux) and os.path.exists(windows) and os.path.exists(WINE)):
        print("windows: not measured (needs build/, build-windows/ and wine64)")
        return
    same_pages = bench.compile_c(work, "same_pages.c", "same_pages")
    image, empty, output = (os.path.join(work, name) for name in ("image.in", "empty.in", "out"))
    bench.palettecount_input(4000)(image)
    with open(empty, "w") as text:
        text.write("0 0\n")
    environment = dict(bench.kernel_environment(), WINEDEBUG="-all")
    # One wineserver for every run, so that none pays for starting one: this one, or one already there,
    # which is left as it is.
    started = subprocess.run([WINESERVER, "-p"], env=environment, stderr=subprocess.DEVNULL).returncode == 0
    try:
        runs = {"linux": [same_pages, linux], "windows": [WINE, windows]}
        if not same_output(runs.values(), image, work, environment):
            sys.exit("palettecount.exe under wine and the Linux build wrote different bytes")
        ratios = []
        order = bench.random.Random(7)
        for _ in range(rounds):
            times = {}
            turns = ["linux", "windows", "start"]
            order.shuffle(turns)
            for turn in turns:
                if turn == "start":
                    times[turn] = processor_seconds(runs["windows"], empty, output, environment)
                else:
                    times[turn] = processor_seconds(runs[turn], image, output, environment)
            ratios.append((times["windows"] - times["start"]) / times["linux"])
    finally:
        if started:
            subprocess.run([WINESERVER, "-k"], env=environment)
    print(f"windows: palettecount.exe under wine, 4000x4000, processor time net of wine's start, over the "
          f"Linux build on the same pages, {rounds} rounds: {spread(ratios)} (goal <= 1.1)")


def bench_i686(rounds, work):
    build = os.path.join(ROOT, "build-cross-i386", "bin", "palettecount")
    loader = "/usr/i686-linux-gnu/lib/ld-linux.so.2"
    if not (os.path.exists(build) and os.path.exists(loader)):
        print("i686: not measured (needs build-cross-i386/ and g++-i686-linux-gnu's libraries)")
        return
    size = 2000
    image, output = os.path.join(work, "image.in"), os.path.join(work, "out")
    bench.palettecount_input(size)(image)
    command = [loader, "--library-path", "/usr/i686-linux-gnu/lib", build]
    kernels = {"plain": "plain", "generic": "generic", "chosen": ""}
    seconds = {name: [] for name in kernels}
    order = bench.random.Random(11)
    for _ in range(rounds):
        turns = list(kernels)
        order.shuffle(turns)
        for turn in turns:
            environment = bench.kernel_environment(kernels[turn])
            seconds[turn].append(processor_seconds(command, image, output, environment))
    numbers = size * size
    shown = ", ".join(f"{name} {statistics.median(times) / numbers * 1e9:.2f} ns" for name, times in seconds.items())
    ratios = [g / p for g, p in zip(seconds["generic"], seconds["plain"])]
    print(f"i686: palettecount {size}x{size}, processor time a number, medians of {rounds} rounds: {shown}; "
          f"generic over plain: {spread(ratios)}")
    # The readers' share of the program's time is small beside its writing and its start, and its
    # processor time is counted in ticks: the readers alone, timed in the program, tell them apart.
    readers = os.path.join(work, "readers-i686")
    subprocess.run(["i686-linux-gnu-g++", "-std=c++20", "-O2", "-static", "-I", os.path.join(ROOT, "decimal"),
                    "-o", readers, os.path.join(HERE, "readers.cpp"),
                    os.path.join(ROOT, "build-cross-i386", "decimal", "libdecimal.a")], check=True)
    alone = {"plain": [], "generic": []}
    for _ in range(rounds):
        turns = list(alone)
        order.shuffle(turns)
        done = subprocess.run([readers, image, *turns], stdout=subprocess.PIPE, check=True, text=True)
        for line in done.stdout.splitlines():
            name, nanoseconds = line.split()
            alone[name].append(float(nanoseconds))
    ratios = [g / p for g, p in zip(alone["generic"], alone["plain"])]
    shown = ", ".join(f"{name} {statistics.median(times):.2f} ns" for name, times in alone.items())
    print(f"  each reader alone, a number, medians of {rounds} rounds: {shown}; generic over plain: {spread(ratios)}")


BLOCK_LINE = re.compile(r"^0x([0-9a-f]+):\s+[0-9a-f]{8}\s+(.*)$")
TRACE_LINE = re.compile(r"^Trace \d+: 0x[0-9a-f]+ \[[0-9a-f]+/([0-9a-f]+)/")
BRANCH_TARGET = re.compile(r"#0x[0-9a-f]+$")
GUEST_SIZES = (64, 128)
# What a run of llvm-mca is given: about this many instructions of the blocks that a number runs.
MCA_INSTRUCTIONS = 6000


def executed_blocks(command, input_path, environment, work):
    """Each translated block's instructions, and how often it ran, from qemu's log of a run."""
    log = os.path.join(work, "qemu.log")
    with open(input_path, "rb") as stdin:
        subprocess.run(command[:1] + ["-d", "in_asm,exec,nochain", "-D", log] + command[1:], stdin=stdin,
                       stdout=subprocess.DEVNULL, check=True, env=environment)
    blocks = {}
    runs = collections.Counter()
    with open(log, errors="replace") as lines:
        block, instructions = None, []
        for line in lines:
            if line.startswith("IN:"):
                block, instructions = None, []
            elif (found := BLOCK_LINE.match(line)) is not None:
                block = block or int(found.group(1), 16)
                instructions.append(found.group(2).strip())
            elif line.strip() == "" and block is not None:
                blocks[block] = instructions
                block = None
            elif (found := TRACE_LINE.match(line)) is not None:
                runs[int(found.group(1), 16)] += 1
    os.remove(log)
    return blocks, runs


def instructions_run(blocks, runs):
    """The guest instructions of the blocks, each as often as it ran."""
    return sum(len(blocks.get(block, [])) * times for block, times in runs.items())


def cycles_a_number(blocks, extra_runs, numbers, work):
    """llvm-mca's cycles a number on Neoverse V1: the blocks that the extra numbers ran, each as often as
    it ran, scaled down to a few thousand instructions, taken as one loop. Branches are kept, aimed at
    themselves, and never followed."""
    scale = max(1.0, instructions_run(blocks, extra_runs) / MCA_INSTRUCTIONS)
    stream = []
    for block, times in sorted(extra_runs.items()):
        for _ in range(round(times / scale)):
            stream.extend(BRANCH_TARGET.sub(".", instruction) for instruction in blocks.get(block, []))
    source = os.path.join(work, "blocks.s")
    with open(source, "w") as text:
        text.write("\n".join(stream) + "\n")
    report = subprocess.run(["llvm-mca-16", "-mtriple=aarch64", "-mcpu=neoverse-v1", "-iterations=20", source],
                            capture_output=True, text=True, check=True).stdout
    cycles = int(re.search(r"Total Cycles:\s+(\d+)", report).group(1)) / 20
    return cycles / (numbers / scale)


def bench_arm64(work):
    build = os.path.join(ROOT, "build-cross-arm64", "bin", "palettecount")
    portable = os.path.join(ROOT, "build-cross-arm64-portable", "bin", "palettecount")
    if not (os.path.exists(build) and os.path.exists(portable)):
        print("arm64: not measured (needs build-cross-arm64/ and build-cross-arm64-portable/)")
        return
    images = []
    for size in GUEST_SIZES:
        images.append(os.path.join(work, f"image-{size}.in"))
        bench.palettecount_input(size)(images[-1])
    extra_numbers = GUEST_SIZES[1] ** 2 - GUEST_SIZES[0] ** 2
    paths = {"neon": (build, "neon"), "generic": (build, "generic"), "plain": (build, "plain"),
             "portable": (portable, "")}
    estimate = shutil.which("llvm-mca-16") is not None
    counts, cycles = {}, {}
    for name, (program, kernel) in paths.items():
        environment = bench.kernel_environment(kernel)
        command = ["qemu-aarch64-static", "-L", "/usr/aarch64-linux-gnu", program]
        (blocks, small), (more_blocks, large) = (executed_blocks(command, image, environment, work)
                                                 for image in images)
        blocks.update(more_blocks)
        extra = large - small
        counts[name] = instructions_run(blocks, extra) / extra_numbers
        if estimate:
            cycles[name] = cycles_a_number(blocks, extra, extra_numbers, work)
    print("arm64: palettecount's guest instructions a number under qemu-aarch64: " +
          ", ".join(f"{name} {count:.1f} ({count / counts['portable']:.3f} of portable)"
                    for name, count in counts.items()) + " (goal for neon <= 0.6)")
    if estimate:
        print("  llvm-mca-16 on Neoverse V1, cycles a number: " +
              ", ".join(f"{name} {count:.1f} ({count / cycles['portable']:.3f} of portable)"
                        for name, count in cycles.items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("names", nargs="*", default=["windows", "i686", "arm64"])
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        for name in args.names:
            if name == "windows":
                bench_windows(args.rounds, work)
            elif name == "i686":
                bench_i686(args.rounds, work)
            elif name == "arm64":
                bench_arm64(work)


if __name__ == "__main__":
    main()
