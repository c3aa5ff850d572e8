#!/usr/bin/env python3
"""Packs the page's folder into a .zip, the same bytes from the same folder: one top folder named as the
zip, its files in the order of their names, each with the same mode, stamped with SOURCE_DATE_EPOCH or
else the time of the last commit of the sources, and no other attribute.

    python3 packaging/web_zip.py FOLDER ZIP SOURCE_DIR
"""
import os
import subprocess
import sys
import time
import zipfile


def stamp(source_dir):
    if "SOURCE_DATE_EPOCH" in os.environ:
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        return int(subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"], check=True,
                                  capture_output=True, text=True).stdout)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return 315532800  # 1980-01-01, the first time a .zip can hold


def main():
    folder, archive, source_dir = sys.argv[1:4]
    top = os.path.basename(archive)[:-len(".zip")]
    # A .zip holds local time to two seconds from 1980 on.
    when = time.gmtime(max(stamp(source_dir), 315532800))[:6]
    with zipfile.ZipFile(archive + ".part", "w") as packed:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not os.path.isfile(path):
                continue
            member = zipfile.ZipInfo(f"{top}/{name}", date_time=when)
            member.external_attr = 0o100644 << 16
            member.create_system = 3
            member.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as content:
                packed.writestr(member, content.read(), compresslevel=9)
    os.replace(archive + ".part", archive)


if __name__ == "__main__":
    main()
