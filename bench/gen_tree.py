#!/usr/bin/python3
"""Make a deterministic synthetic folder tree for disk-usage benchmarks.

    gen_tree.py DEST --files N --folders M [--seed S] [--jobs J]

Creates exactly M folders below DEST and exactly N regular files, plus three
symlinks ("loop" -> "..", "self" -> ".", "dangling" -> a missing target).
File sizes are set with ftruncate, so files are sparse and use no data blocks.
A few folders are left at mode 000 (with files inside, created before the
chmod). The same seed always gives the same tree, whatever J is.

The last line on stdout is the cross-check summary, e.g.
    summary entries=1000003 files=1000000 symlinks=3 bytes=123 folders=100000
entries = files + symlinks (every non-folder entry), bytes = sum of their
lstat sizes (apparent size; a symlink's size is its target length),
folders = folders below DEST (DEST itself not counted).
"""

import argparse
import math
import multiprocessing
import os
import random
import sys
import time

# Bump when the shape of generated trees changes, so cached trees get rebuilt.
FORMAT_VERSION = 1

MAX_DEPTH = 12
GIB = 1 << 30

# --- names -----------------------------------------------------------------

WORDS = ["report", "invoice", "photo", "backup", "notes", "draft", "summary",
         "budget", "meeting", "project", "archive", "thumbnail", "export",
         "snapshot", "module", "config", "dataset", "recording", "scan",
         "letter", "screenshot", "build", "release", "chapter"]
FILE_EXTS = ["data", "txt", "json", "jpeg", "png", "mp4", "pdf", "html", "cpp",
             "hpp", "py", "tar.gz", "log", "csv", "docx", "flac", "sqlite",
             "webp", "md", "o", "so.1", "iso"]
SHORT_FILES = ["README.TXT", "a.c", "MAKEFILE", "INDEX.HTM", "CONFIG.SYS",
               "x.h", "DATA.BIN", "LOG1.TXT", "setup.exe", "main.c", "b.o",
               "NOTES.DOC", "Q.PY", "LICENSE", "AUTOEXEC.BAT", "core"]
UNICODE_STEMS = ["Größe_日本語", "café", "cafe\u0301_nfd", "résumé", "Фото",
                 "données", "音楽", "über", "naïve", "ñandú", "😀smile",
                 "Ελληνικά", "עברית", "中文文件", "Ærøskøbing", "한국어"]
DIR_WORDS = ["projects", "photos", "music", "documents", "downloads", "src",
             "include", "vendor", "node_modules", "assets", "cache", "old",
             "backup", "thumbnails", "reports", "tmp", "builds", "archive"]
SHORT_DIRS = ["SRC", "DOCS", "BIN", "LIB", "A", "TMP", "OLD", "X1", "com",
              "org", "main", "java", "test", "res", "etc", "DATA"]
HIDDEN_DIRS = [".cache", ".git", ".config", ".local", ".thumbnails", ".svn"]


def unique(name, used, salt):
    """Return NAME, or NAME with a suffix, that is not in USED; record it."""
    if name in used:
        base = name
        k = salt
        while name in used:
            name = base + b"~%d" % k
            k += 1
    used.add(name)
    return name


def file_name(rng, j, used):
    r = rng.random()
    if r < 0.78:
        w = rng.choice(WORDS)
        ext = rng.choice(FILE_EXTS)
        p = rng.random()
        if p < 0.45:
            s = "%s_%d_%04d.%s" % (w, rng.randint(1998, 2025), j, ext)
        elif p < 0.70:
            s = "%s-%08x.%s" % (w, rng.getrandbits(32), ext)
        elif p < 0.85:
            s = "%s %d (copy).%s" % (w.capitalize(), j, ext)
        else:
            s = "IMG_%05d.JPG" % (10000 + j)
        name = s.encode()
    elif r < 0.88:
        if rng.random() < 0.6:
            name = rng.choice(SHORT_FILES).encode()
        else:
            stem = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_")
                           for _ in range(rng.randint(1, 8)))
            name = ("%s.%s" % (stem, rng.choice(["TXT", "C", "H", "BIN", "DAT",
                                                  "EXE", "md"]))).encode()
    elif r < 0.995:
        name = ("%s_%d.%s" % (rng.choice(UNICODE_STEMS), j,
                              rng.choice(FILE_EXTS))).encode()
    elif r < 0.99998:
        name = (".%s_%d" % (rng.choice(WORDS), j)).encode()
    else:
        name = bad_name(rng, j, b".txt")
    return unique(name, used, j)


def bad_name(rng, j, suffix):
    """A name that is not valid UTF-8."""
    if rng.random() < 0.5:
        return b"bad\xff\xfename_%d%s" % (j, suffix)
    return b"latin1_caf\xe9_%d%s" % (j, suffix)  # Latin-1 encoded e-acute


def dir_name(rng, k, used):
    r = rng.random()
    if r < 0.70:
        p = rng.random()
        if p < 0.5:
            s = "%s_%s_%d" % (rng.choice(DIR_WORDS), rng.choice(WORDS), k)
        elif p < 0.75:
            s = "Backup %04d-%02d-%02d" % (rng.randint(2005, 2025),
                                           rng.randint(1, 12), rng.randint(1, 28))
        else:
            s = "%s-v%d.%d.%d" % (rng.choice(DIR_WORDS), rng.randint(0, 9),
                                  rng.randint(0, 30), rng.randint(0, 99))
        name = s.encode()
    elif r < 0.85:
        name = rng.choice(SHORT_DIRS).encode()
    elif r < 0.97:
        name = ("%s_%d" % (rng.choice(UNICODE_STEMS), k)).encode()
    elif r < 0.9995:
        name = rng.choice(HIDDEN_DIRS).encode()
    else:
        name = bad_name(rng, k, b"_dir")
    return unique(name, used, k)


# --- sizes -----------------------------------------------------------------

def log_uniform(rng, lo, hi):
    return int(math.exp(rng.uniform(math.log(lo), math.log(hi))))


def file_size(rng):
    """Heavy-tailed: mostly 0..64 KiB, some MB-sized, very few near 2 GiB."""
    r = rng.random()
    if r < 0.04:
        return 0
    if r < 0.10:
        return 4096 * rng.randint(1, 256)           # exact block multiples
    if r < 0.11:
        return 4096 * rng.randint(1, 64) + rng.choice((-1, 1))
    if r < 0.872:
        return log_uniform(rng, 1, 64 * 1024)
    if r < 0.992:
        return log_uniform(rng, 64 * 1024, 16 << 20)
    if r < 0.99998:
        return log_uniform(rng, 16 << 20, 512 << 20)
    return rng.choice((2 * GIB - 1, 2 * GIB, 2 * GIB + 1,
                       rng.randint(512 << 20, 2 * GIB)))


# --- tree shape ------------------------------------------------------------

def fan_out(rng, budget, depth):
    """Number of direct subfolders for a folder that must hold BUDGET
    descendant folders in total."""
    if depth >= MAX_DEPTH - 1:
        return budget                     # deepest allowed level: all leaves
    r = rng.random()
    if r < 0.12:
        k = 1                             # chains like src/main/java/com
    elif r < 0.99:
        # Bigger subtrees spread wider, so most folders sit at depth 3..8.
        soft = budget ** (1.0 / max(1.5, 4.0 - 0.3 * depth))
        k = int(soft * rng.lognormvariate(0.0, 0.6) + rng.expovariate(0.5))
    else:
        k = rng.randint(40, 400)          # a folder of many subfolders
    # Enough children that the rest still fits in the remaining levels.
    need = math.ceil(budget ** (1.0 / (MAX_DEPTH - depth)))
    return max(1, min(budget, max(k, need)))


def split(rng, total, k):
    """Split TOTAL into K heavy-tailed non-negative parts (many small)."""
    if total == 0:
        return [0] * k
    w = [0.0 if rng.random() < 0.3 else rng.lognormvariate(0.0, 1.2)
         for _ in range(k)]
    s = sum(w)
    if s == 0:
        w[rng.randrange(k)] = 1.0
        s = 1.0
    parts = [int(total * x / s) for x in w]
    rest = total - sum(parts)
    if rest:
        cum = []
        acc = 0.0
        for x in w:
            acc += x
            cum.append(acc)
        for i in rng.choices(range(k), cum_weights=cum, k=rest):
            parts[i] += 1
    return parts


def plan_folders(rng, m):
    """Return parent, depth and name lists; index 0 is DEST itself."""
    parent = [-1]
    depth = [0]
    names = [b""]
    children = [[]]
    stack = [(0, m)]                      # (folder, descendants still to make)
    while stack:
        node, budget = stack.pop()
        if budget == 0:
            continue
        k = fan_out(rng, budget, depth[node])
        used = set()
        kids = []
        for _ in range(k):
            idx = len(parent)
            parent.append(node)
            depth.append(depth[node] + 1)
            names.append(dir_name(rng, idx, used))
            children.append([])
            kids.append(idx)
        children[node] = kids
        for idx, b in zip(kids, split(rng, budget - k, k)):
            stack.append((idx, b))
    assert len(parent) == m + 1
    return parent, depth, names, children


def plan_file_counts(rng, n, m, children):
    """Files per folder: many with few, some with many, some with none."""
    counts = [0] * (m + 1)
    if n == 0:
        return counts
    # A few folders with a very large number of files (photo dumps etc.).
    rest = n
    for share in (0.012, 0.006, 0.003):
        take = int(n * share)
        if take and m:
            counts[rng.randint(1, m)] += take
            rest -= take
    cum = []
    acc = 0.0
    for i in range(m + 1):
        if i == 0:
            w = 0.2
        elif rng.random() < 0.15:
            w = 0.0                       # no files (empty when also a leaf)
        else:
            w = rng.lognormvariate(0.0, 1.4)
            if not children[i]:
                w *= 1.5                  # leaves tend to hold the files
        acc += w
        cum.append(acc)
    for i in rng.choices(range(m + 1), cum_weights=cum, k=rest):
        counts[i] += 1
    return counts


# --- creation --------------------------------------------------------------

# Shared with forked workers (set before the pool starts).
G = {}


def make_files(idx):
    """Create the files of folder IDX; return (count, sum of sizes)."""
    n = G["counts"][idx]
    if n == 0:
        return 0, 0
    rng = random.Random("%s:%d" % (G["seed"], idx))
    used = {G["names"][c] for c in G["children"][idx]}
    used.update(G["reserved"].get(idx, ()))
    specials = G["specials"] if idx == G["special_folder"] else []
    dfd = os.open(G["paths"][idx], os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_CLOEXEC
    total = 0
    try:
        for j in range(n):
            if j < len(specials):
                name, size = specials[j]
                name = unique(name, used, j)
            else:
                name = file_name(rng, j, used)
                size = file_size(rng)
            fd = os.open(name, flags, 0o644, dir_fd=dfd)
            if size:
                os.ftruncate(fd, size)
            os.close(fd)
            total += size
    finally:
        os.close(dfd)
    return n, total


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("dest")
    ap.add_argument("--files", type=int, required=True, metavar="N")
    ap.add_argument("--folders", type=int, required=True, metavar="M")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=min(os.cpu_count() or 1, 8),
                    help="parallel file-creating processes (result is the same)")
    ap.add_argument("--format-version", action="version",
                    version=str(FORMAT_VERSION))
    a = ap.parse_args()
    if a.files < 0 or a.folders < 0:
        ap.error("--files and --folders must be >= 0")

    dest = os.fsencode(a.dest)
    if os.path.lexists(dest):
        if not os.path.isdir(dest) or os.path.islink(dest) or os.listdir(dest):
            sys.exit("gen_tree.py: %s exists and is not an empty folder" % a.dest)
    else:
        os.makedirs(dest)

    t0 = time.monotonic()
    rng = random.Random(a.seed)
    parent, depth, names, children = plan_folders(rng, a.folders)
    counts = plan_file_counts(rng, a.files, a.folders, children)

    # Paths, built top-down (parents always have smaller indices).
    paths = [dest]
    for i in range(1, a.folders + 1):
        paths.append(paths[parent[i]] + b"/" + names[i])

    below = list(range(1, a.folders + 1))
    # Symlinks: "loop" -> "..", "self" -> ".", "dangling" -> missing target.
    links = [(b"loop", b".."), (b"self", b"."),
             (b"dangling", b"no/such/target")]
    link_dirs = [rng.choice(below) if below else 0 for _ in links]
    reserved = {}
    for d, (ln, _) in zip(link_dirs, links):
        reserved.setdefault(d, set()).add(ln)

    # Edge-case files forced into one folder so every tree has them.
    with_files = [i for i in below if counts[i] > 0] or [0]
    special_folder = rng.choice(with_files)
    specials = [(b"bad\xff\xfename", 0), (b"empty.txt", 0),
                ("Größe_日本語.bin".encode(), 4096),
                (b"two_gib.img", 2 * GIB), (b"a.c", 8192)]

    # Unreadable folders: hold files, are not on the way to the symlinks.
    keep_open = {0}
    for d in link_dirs + [special_folder]:
        while d > 0:
            keep_open.add(d)
            d = parent[d]
    cand = [i for i in below if counts[i] > 0 and i not in keep_open
            and depth[i] >= 2]
    unreadable = rng.sample(cand, min(len(cand), 3))
    t_plan = time.monotonic() - t0

    for i in range(1, a.folders + 1):
        os.mkdir(paths[i], 0o755)
    t_dirs = time.monotonic() - t0

    G.update(seed=a.seed, counts=counts, names=names, children=children,
             paths=paths, reserved=reserved, special_folder=special_folder,
             specials=specials)
    order = sorted((i for i in range(a.folders + 1) if counts[i]),
                   key=lambda i: -counts[i])
    n_files = n_bytes = 0
    if a.jobs > 1 and len(order) > 1:
        ctx = multiprocessing.get_context("fork")
        with ctx.Pool(a.jobs) as pool:
            for n, b in pool.imap_unordered(make_files, order, chunksize=32):
                n_files += n
                n_bytes += b
    else:
        for i in order:
            n, b = make_files(i)
            n_files += n
            n_bytes += b
    assert n_files == a.files, (n_files, a.files)
    t_files = time.monotonic() - t0

    for d, (ln, target) in zip(link_dirs, links):
        os.symlink(target, paths[d] + b"/" + ln)
        n_bytes += len(target)
    # Deepest first, so a non-root user can still reach nested ones.
    for i in sorted(unreadable, key=lambda i: -depth[i]):
        os.chmod(paths[i], 0)
    t_all = time.monotonic() - t0

    print("gen_tree: plan %.1fs, folders %.1fs, files %.1fs, total %.1fs; "
          "max depth %d, unreadable %d, jobs %d"
          % (t_plan, t_dirs - t_plan, t_files - t_dirs, t_all,
             max(depth), len(unreadable), a.jobs), file=sys.stderr)
    print("summary entries=%d files=%d symlinks=%d bytes=%d folders=%d"
          % (n_files + len(links), n_files, len(links), n_bytes, a.folders))


if __name__ == "__main__":
    main()
