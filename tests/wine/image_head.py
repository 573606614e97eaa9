#!/usr/bin/env python3
"""The first bytes of a program's file as a running process under wine has it mapped: wine
maps the start of the image from the file itself, so a file written over in place shows
there.
   image_head.py PID PATH BYTES -> the hex of the first BYTES bytes mapped from PATH by PID
                                   or one of its descendants, or "none" when none maps it"""
import os
import sys


def children(pid):
    out = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % name) as f:
                # The command name in brackets may hold spaces: the parent follows the last ")".
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            out.append(int(name))
    return out


def mapped_head(pid, path, count):
    try:
        with open("/proc/%d/maps" % pid) as f:
            lines = f.read().splitlines()
    except OSError:
        return None
    for line in lines:
        parts = line.split(None, 5)
        if len(parts) < 6 or int(parts[2], 16) != 0:
            continue
        name = parts[5]
        if name.endswith(" (deleted)"):
            name = name[: -len(" (deleted)")]
        if name != path:
            continue
        start = int(parts[0].split("-")[0], 16)
        with open("/proc/%d/mem" % pid, "rb") as mem:
            mem.seek(start)
            return mem.read(count)
    return None


def main():
    root, path, count = int(sys.argv[1]), os.path.realpath(sys.argv[2]), int(sys.argv[3])
    todo = [root]
    while todo:
        pid = todo.pop()
        head = mapped_head(pid, path, count)
        if head is not None:
            print(head.hex())
            return
        todo.extend(children(pid))
    print("none")


if __name__ == "__main__":
    main()
