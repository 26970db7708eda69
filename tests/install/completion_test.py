#!/usr/bin/env python3
"""The bash completion of tormaven-scan, typed into a real interactive bash
on a pseudo-terminal with bash-completion and the completion file loaded:
an option, an option's values, a folder (and no file), -o's files, and
folders only after "--". The command is a shell function that prints its
arguments, so that the completed line can be read back.

    completion_test.py COMPLETION_FILE
Exit status 77 (skipped) without bash or bash-completion."""

import os
import pty
import select
import shutil
import sys
import tempfile
import time

SKIP = 77
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def main():
    completion = os.path.abspath(sys.argv[1])
    if shutil.which("bash") is None or not os.path.exists(BASH_COMPLETION):
        print("skipped: bash or bash-completion is not installed")
        return SKIP
    with tempfile.TemporaryDirectory() as work:
        return run(completion, work)


class Shell:
    def __init__(self, work):
        inputrc = os.path.join(work, "inputrc")
        with open(inputrc, "w") as f:
            # Every candidate at the first Tab, in one column, without asking.
            f.write("set show-all-if-ambiguous on\nset completion-query-items 0\n"
                    "set page-completions off\nset completion-display-width 0\n"
                    "set colored-stats off\nset bell-style none\n")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
               "INPUTRC": inputrc, "TERM": "dumb", "PS1": "$ ", "LC_ALL": "C.UTF-8"}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], env)
        self.count = 0

    def read_until(self, marker, timeout=20):
        out = b""
        end = time.monotonic() + timeout
        while marker not in out:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError("no %r in %r" % (marker, out))
            ready, _, _ = select.select([self.fd], [], [], left)
            if ready:
                try:
                    out += os.read(self.fd, 4096)
                except OSError:
                    break
        return out.decode("utf-8", "replace")

    def run(self, text):
        """Types text and then Return after a marker command; returns what
        the terminal showed up to the marker's output."""
        self.count += 1
        marker = "@@%d@@" % self.count
        # The marker is typed split, so that only its output matches.
        os.write(self.fd, (text + "\x15echo @@%d''@@\n" % self.count).encode())
        # Up to the next prompt: readline has the terminal again, so what is
        # typed next is not taken by the terminal's own line editing (its
        # Ctrl+U would erase a line typed ahead).
        return self.read_until(marker.encode() + b"\r\n$ ")

    def close(self):
        os.write(self.fd, b"exit\n")
        os.waitpid(self.pid, 0)


def run(completion, work):
    tree = os.path.join(work, "tree")
    for d in ("alpha", "beta", "another dir"):
        os.makedirs(os.path.join(tree, d))
    for f in ("afile", "bfile.txt"):
        open(os.path.join(tree, f), "w").close()
    shell = Shell(work)
    shell.run("source %s; source '%s'; cd '%s'\n" % (BASH_COMPLETION, completion, tree))
    shell.run("tormaven-scan() { printf ARGS:; printf '%s|' \"$@\"; echo; }\n")
    failures = []
    checks = []

    def expect(what, typed, wanted):
        checks.append(what)
        shown = shell.run(typed)
        if wanted not in shown:
            failures.append("%s: typed %r, wanted %r, the terminal showed %r"
                            % (what, typed, wanted, shown))

    def expect_not(what, typed, unwanted):
        checks.append(what)
        shown = shell.run(typed)
        if unwanted in shown:
            failures.append("%s: typed %r, %r shown: %r" % (what, typed, unwanted, shown))

    # An option, completed on the line and run.
    expect("option", "tormaven-scan --incl\t1\n", "ARGS:--incl-myself|1|")
    expect("option", "tormaven-scan --ver\t\n", "ARGS:--version|")
    # Values of a fixed set: the one that fits, then every one listed.
    expect("value", "tormaven-scan --size-unit 2\t/tmp\n", "ARGS:--size-unit|2|/tmp|")
    expect("value", "tormaven-scan --full-path 1\t.\n", "ARGS:--full-path|1|.|")
    expect("values", "tormaven-scan --size-unit \t", "\r\n0\r\n1\r\n2\r\n")
    expect("values", "tormaven-scan --sort 1\t", "\r\n1\r\n10\r\n")
    expect("values", "tormaven-scan --unit 6\t\n", "ARGS:--unit|65536|")
    expect("value after =", "tormaven-scan --show-size=\t", "\r\n0\r\n1\r\n")
    # Folders, not files.
    expect("folder", "tormaven-scan al\t\n", "ARGS:alpha/|")
    expect("folder", "tormaven-scan --sort 10 an\t\n", "ARGS:--sort|10|another dir/|")
    expect("folder", "tormaven-scan a\t", "\r\nalpha/\r\nanother dir/\r\n")
    expect_not("no file", "tormaven-scan a\t", "afile")
    # -o takes a file; after -- every word is a folder, also one like an option.
    expect("-o", "tormaven-scan --export . -o bf\t\n", "ARGS:--export|.|-o|bfile.txt|")
    expect_not("after --", "tormaven-scan -- --\t", "--version")
    expect("after --", "tormaven-scan -- be\t\n", "ARGS:--|beta/|")
    shell.close()
    for failure in failures:
        print("FAIL: " + failure)
    print("%d passed, %d failed" % (len(checks) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
