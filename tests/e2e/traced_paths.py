"""Reads a trace of `strace -f -y` and checks what the programs did inside their working
directory: they touch only the state files, their temporaries, the sounds, the learning
record (its database and SQLite's journal files beside it) and the folder itself, and every rename of a state file is followed by a sync of the folder, so the new file
outlives a power cut.

  traced_paths.py TRACE WORK_DIR

Prints each fault found and ends with status 1 when there is one.
"""
import codecs
import os
import re
import sys

CARTS = ["kudamono", "yasai", "oniku", "osakana", "okashi", "nomimono", "syokuzi", "dezato",
         "cake"]
STATE_FILES = {f"{cart}{family}.txt" for cart in CARTS for family in ("", "2")}
STATE_FILES |= {"yosan.txt", "yosan2.txt"}
SOUNDS = {"smusic.mid", "endpinpon.wav", "Chimes.wav", "Chimes2.wav"}
RECORD = {"learning-record.sqlite", "learning-record.sqlite-journal",
          "learning-record.sqlite-wal", "learning-record.sqlite-shm",
          "learning-record-problems.txt", "teacher-settings.ini", "teacher-settings.ini.lock"}
TEMPORARY = re.compile(r"\.(?P<file>[a-z0-9]+\.txt)\.[A-Za-z0-9]{6}")

LINE = re.compile(
    r"^(?P<pid>\d+) +(?:<\.\.\. (?P<resumed>\w+) resumed>|(?P<call>\w+)\()(?P<rest>.*)$")
QUOTED = re.compile(r'"((?:[^"\\]|\\.)*)"')
FD_PATH = re.compile(r"\d+<(/[^>]*)>")
# With -y the working directory shows too: AT_FDCWD</folder>.
DIRFD = re.compile(r"^(?:AT_FDCWD|\d+)<(/[^>]*)>, ")
# The calls that take file names; in the others a quoted string is data.
AT_CALLS = {"openat", "openat2", "newfstatat", "fstatat64", "statx", "faccessat", "faccessat2",
            "readlinkat", "mkdirat", "unlinkat", "renameat", "renameat2", "linkat", "symlinkat",
            "execveat", "fchmodat", "fchownat", "utimensat", "futimesat", "mknodat",
            "name_to_handle_at", "inotify_add_watch"}
PLAIN_CALLS = {"open", "creat", "stat", "lstat", "access", "chdir", "mkdir", "rmdir", "unlink",
               "rename", "link", "symlink", "truncate", "chmod", "chown", "lchown", "utime",
               "utimes", "statfs", "mknod", "chroot"}
# Calls whose later strings are no file names: a link's target read, an attribute's name,
# a program's arguments.
FIRST_NAME_ONLY = {"readlink", "readlinkat", "getxattr", "lgetxattr", "setxattr", "lsetxattr",
                   "listxattr", "llistxattr", "removexattr", "lremovexattr", "execve",
                   "execveat"}
RENAMES = {"rename", "renameat", "renameat2"}
SYNCS = {"fsync", "fdatasync"}


def unescape(text):
    return codecs.escape_decode(text.encode())[0].decode("utf-8", "replace")


def allowed(name):
    if name in STATE_FILES or name in SOUNDS or name in RECORD or name == ".":
        return True
    temporary = TEMPORARY.fullmatch(name)
    return temporary is not None and temporary["file"] in STATE_FILES


def inside(work, path):
    """The name of the path relative to the folder, "." for the folder, or None outside it."""
    path = os.path.normpath(path)
    if path == work:
        return "."
    return os.path.relpath(path, work) if path.startswith(work + "/") else None


def main(trace, work):
    work = os.path.normpath(work)
    faults = []
    touched = {}  # name inside the folder -> the first line that touched it
    pending_sync = {}  # pid -> the rename still waiting for its folder's sync
    renames = 0
    cwd = {}
    for number, line in enumerate(open(trace, encoding="utf-8", errors="replace"), 1):
        match = LINE.match(line.rstrip("\n"))
        if match is None:
            continue
        pid, call, rest = match["pid"], match["call"] or match["resumed"], match["rest"]
        paths = FD_PATH.findall(rest)
        if match["call"]:
            base = cwd.get(pid, work)
            dirfd = DIRFD.match(rest)
            if call in AT_CALLS and dirfd:
                base = dirfd.group(1)
            # Only the arguments: what follows " = " is the result.
            arguments = rest.rsplit(") = ", 1)[0]
            names = []
            if call in AT_CALLS or call in PLAIN_CALLS or call in FIRST_NAME_ONLY:
                names = [unescape(q) for q in QUOTED.findall(arguments)]
                names = names[:1] if call in FIRST_NAME_ONLY else names
            named = [n if n.startswith("/") else os.path.join(base, n) for n in names if n]
            paths += named
            if call == "chdir" and rest.rstrip().endswith("= 0"):
                cwd[pid] = named[0]
            if call in RENAMES and named and inside(work, named[-1]) in STATE_FILES:
                if pid in pending_sync:
                    faults.append(f"{pending_sync[pid]}\n  was not followed by a sync of the "
                                  "folder before the next rename")
                renames += 1
                pending_sync[pid] = f"line {number}: {line.strip()}"
            if call in SYNCS and paths and inside(work, paths[0]) == ".":
                pending_sync.pop(pid, None)
        for path in paths:
            name = inside(work, path)
            if name is not None and name not in touched:
                touched[name] = f"line {number}: {line.strip()}"
    for pid, rename in pending_sync.items():
        faults.append(f"{rename}\n  was never followed by a sync of the folder")
    for name, first in sorted(touched.items()):
        if not allowed(name):
            faults.append(f"{name} was touched, first at {first}")
    if renames == 0:
        faults.append("the trace holds no rename of a state file: nothing was traced")
    for fault in faults:
        print(fault)
    print(f"{renames} renames of state files; touched in the folder: {' '.join(sorted(touched))}",
          file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
