#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk, the Shell Link format) starts: its target's path on the
first line, its working directory ("Start in") on the second.

    shell_link.py SHORTCUT.lnk
"""
import struct
import sys

HAS_ID_LIST = 0x01
HAS_LINK_INFO = 0x02
IS_UNICODE = 0x80
# The optional strings after the link info, in the order they come, each present by its flag.
STRINGS = (("name", 0x04), ("relative_path", 0x08), ("working_dir", 0x10),
           ("arguments", 0x20), ("icon_location", 0x40))
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


def c_string(data, at, wide):
    if wide:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    return data[at:data.index(b"\0", at)].decode("cp1252")


def target_of(info):
    """The local path a LinkInfo structure names, or None."""
    header_size, flags = struct.unpack_from("<II", info, 4)
    if not flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
        return None
    base_at, _, suffix_at = struct.unpack_from("<III", info, 16)
    if header_size >= 0x24:
        wide_base, wide_suffix = struct.unpack_from("<II", info, 28)
        return c_string(info, wide_base, True) + c_string(info, wide_suffix, True)
    return c_string(info, base_at, False) + c_string(info, suffix_at, False)


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C:
        raise ValueError(f"{path}: not a shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    at = header_size
    if flags & HAS_ID_LIST:
        size, = struct.unpack_from("<H", data, at)
        at += 2 + size
    target = None
    if flags & HAS_LINK_INFO:
        size, = struct.unpack_from("<I", data, at)
        target = target_of(data[at:at + size])
        at += size
    strings = {}
    wide = bool(flags & IS_UNICODE)
    for name, flag in STRINGS:
        if flags & flag:
            count, = struct.unpack_from("<H", data, at)
            at += 2
            size = count * 2 if wide else count
            raw = data[at:at + size]
            strings[name] = (raw.decode("utf-16-le") if wide else raw.decode("cp1252")).rstrip("\0")
            at += size
    return target, strings.get("working_dir", "")


def main():
    target, working_dir = read(sys.argv[1])
    print(target or "")
    print(working_dir)


if __name__ == "__main__":
    main()
