#!/usr/bin/env python3
"""Every example of the manual page, run: each command that a "$ " line of an example block
gives runs in a fresh folder holding the example files, and prints what the page shows.

The page's own conventions are read as a reader reads them: a line "..." stands for any
number of lines, and a line the page wrapped ("one line, wrapped here") goes on in the next
one: after a blank when the next one starts with a letter, directly when it starts with a
blank (JSON). Usage: manpage_examples.py PROGRAM PAGE FILES_FOLDER DATA_FOLDER
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

program, page, files, data = sys.argv[1:5]

# Files the examples name that come from the real data.
REAL_FILES = {"TWOLINE.TXT": os.path.join(data, "vallado", "TWOLINE.TXT")}


def unescape(line):
    """A line of the page as the reader sees it."""
    for escape, text in (("\\-", "-"), ("\\(aq", "'"), ("\\&", ""), ("\\ ", " "), ("\\e", "\\")):
        line = line.replace(escape, text)
    return line


def examples(text):
    """The example blocks, each a list of (command, expected lines)."""
    blocks = re.findall(r"^\.EX\n(.*?)^\.EE$", text, re.M | re.S)
    for block in blocks:
        runs = []
        for line in block.splitlines():
            line = unescape(line)
            if line.startswith("$ "):
                runs.append((line[2:], []))
            elif runs:
                runs[-1][1].append(line)
        if runs:
            yield runs


def matches(want, got):
    """Whether the output lines match the page's lines, "..." and wrapped lines as above."""
    if not want:
        return not got
    if want[0] == "...":
        return any(matches(want[1:], got[k:]) for k in range(len(got) + 1))
    if not got:
        return False
    joined = want[0]
    for k in range(1, len(want) + 1):
        if joined == got[0] and matches(want[k:], got[1:]):
            return True
        if k == len(want) or want[k] == "..." or not got[0].startswith(joined):
            return False
        joined += want[k][1:] if want[k].startswith(" ") else " " + want[k]
    return False


def main():
    with open(page, encoding="utf-8") as f:
        text = f.read()
    bindir = tempfile.mkdtemp()
    os.symlink(os.path.abspath(program), os.path.join(bindir, "orvanta-check"))
    env = dict(os.environ, PATH=bindir + os.pathsep + os.environ.get("PATH", ""))
    env.pop("ORVANTA_FASTPATH", None)
    failures = 0
    commands = 0
    for runs in examples(text):
        folder = tempfile.mkdtemp()
        for name in os.listdir(files):
            shutil.copy(os.path.join(files, name), folder)
        for name, path in REAL_FILES.items():
            shutil.copy(path, os.path.join(folder, name))
        for command, want in runs:
            commands += 1
            # The page shows what a terminal shows, the standard output first: the summary of
            # a repair on standard error comes last.
            result = subprocess.run(["sh", "-c", command], cwd=folder, env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
            output = (result.stdout + result.stderr).decode("utf-8", "replace")
            # A page shows no blank at a line's end.
            got = [line.rstrip() for line in output.splitlines()]
            want = [line.rstrip() for line in want]
            if not matches(want, got):
                failures += 1
                print("The page's example does not hold:\n$ " + command, file=sys.stderr)
                print("--- the page shows:\n" + "\n".join(want), file=sys.stderr)
                print("--- the program prints:\n" + "\n".join(got) + "\n", file=sys.stderr)
        shutil.rmtree(folder)
    shutil.rmtree(bindir)
    if commands < 10:
        print(f"only {commands} example commands found; has the page's layout changed?",
              file=sys.stderr)
        return 1
    return 1 if failures else 0


sys.exit(main())
