#!/usr/bin/env python3
"""check_translations.py LUPDATE SOURCE_LIST TS...

Runs lupdate over the phone's sources into a copy of each translation and
fails while a text of the code has no finished translation there, or the file
still holds a text the code no longer shows. Also checks that each translation
keeps the placeholders (%1, %2, ...) of its English text, since a lost one
drops a number or a name from what the user sees."""
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

PLACEHOLDER = re.compile(r"%\d")


def problems(ts_file):
    found = []
    for context in ET.parse(ts_file).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            source = message.findtext("source") or ""
            translation = message.find("translation")
            kind = translation.get("type", "") if translation is not None else "missing"
            text = translation.text or "" if translation is not None else ""
            where = f"{name}: {source!r}"
            if kind in ("unfinished", "vanished", "obsolete", "missing"):
                found.append(f"{kind}: {where}")
            elif not text:
                found.append(f"empty: {where}")
            elif sorted(PLACEHOLDER.findall(source)) != sorted(PLACEHOLDER.findall(text)):
                found.append(f"placeholders differ: {where} -> {text!r}")
    return found


def main():
    lupdate, source_list, *ts_files = sys.argv[1:]
    failed = False
    with tempfile.TemporaryDirectory() as scratch:
        for ts in map(Path, ts_files):
            copy = Path(scratch) / ts.name
            shutil.copyfile(ts, copy)
            subprocess.run([lupdate, "-silent", "-locations", "relative", "@" + source_list, "-ts", str(copy)],
                           check=True)
            for problem in problems(copy):
                print(f"{ts.name}: {problem}")
                failed = True
    if failed:
        print("Bring the translations up to date: cmake --build BUILD_DIR --target update_translations, "
              "then translate the unfinished texts (Qt Linguist).")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
