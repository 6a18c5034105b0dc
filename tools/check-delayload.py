#!/usr/bin/env python3
"""Checks a module's delay-load imports: every address slot of each named DLL must point into the
module's own code (the stub that loads the DLL on the first call), never 0 or elsewhere.

    check-delayload.py <module> <dll>...

The linker leaves the PE's delay-import directory empty, so each DLL's descriptor is found by its
content: attributes 1 (addresses are RVAs) followed by the RVA of the DLL's name. Every DLL named
must have one. A module that fails is removed: the build tool would otherwise take it as up to date.
"""
import os
import struct
import sys


def fail(module, text):
    print(f"{module}: {text}")
    return 1


def main(argv):
    if len(argv) < 2:
        print("usage: check-delayload.py <module> <dll>...")
        return 2
    path, dlls = argv[0], argv[1:]
    data = open(path, "rb").read()

    def u16(off):
        return struct.unpack_from("<H", data, off)[0]

    def u32(off):
        return struct.unpack_from("<I", data, off)[0]

    if len(data) < 0x40 or data[:2] != b"MZ":
        return fail(path, "not a PE module")
    pe = u32(0x3C)
    if pe + 24 > len(data) or data[pe:pe + 4] != b"PE\0\0":
        return fail(path, "not a PE module")
    sections_count, opt_size = u16(pe + 6), u16(pe + 20)
    opt = pe + 24
    magic = u16(opt)
    if magic == 0x10B:
        image_base, slot = u32(opt + 28), 4
    elif magic == 0x20B:
        image_base, slot = struct.unpack_from("<Q", data, opt + 24)[0], 8
    else:
        return fail(path, "unknown optional header")
    sections = []
    table = opt + opt_size
    for i in range(sections_count):
        s = table + 40 * i
        name = data[s:s + 8].rstrip(b"\0").decode("latin-1")
        vsize, va, rawsize, rawptr, flags = u32(s + 8), u32(s + 12), u32(s + 16), u32(s + 20), u32(s + 36)
        sections.append((name, va, max(vsize, rawsize), rawptr, rawsize, flags))

    def file_offset(rva):
        for _, va, size, rawptr, rawsize, _ in sections:
            if va <= rva < va + size and rva - va < rawsize:
                return rawptr + rva - va
        return None

    def in_code(rva):
        return any(va <= rva < va + size and flags & 0x20000000 for _, va, size, _, _, flags in sections)

    def read_slot(off):
        return struct.unpack_from("<I" if slot == 4 else "<Q", data, off)[0]

    rc = 0
    for dll in dlls:
        # The name as the descriptor holds it: any case, NUL-ended.
        wanted = dll.lower().encode() + b"\0"
        name_rvas = []
        for _, va, _, rawptr, rawsize, _ in sections:
            chunk = data[rawptr:rawptr + rawsize].lower()
            at = chunk.find(wanted)
            while at >= 0:
                if at == 0 or chunk[at - 1] == 0:
                    name_rvas.append(va + at)
                at = chunk.find(wanted, at + 1)
        descriptors = []
        for rva in name_rvas:
            key = struct.pack("<II", 1, rva)
            at = data.find(key)
            while at >= 0:
                if at % 4 == 0 and at + 32 <= len(data):
                    descriptors.append(at)
                at = data.find(key, at + 1)
        if not descriptors:
            rc = fail(path, f"{dll}: no delay-load descriptor found")
        for d in descriptors:
            iat, int_ = u32(d + 12), u32(d + 16)
            iat_off, int_off = file_offset(iat), file_offset(int_)
            if iat_off is None or int_off is None:
                rc = fail(path, f"{dll}: the delay-load descriptor names tables outside the module")
                continue
            index = 0
            while int_off + (index + 1) * slot <= len(data) and read_slot(int_off + index * slot) != 0:
                target = read_slot(iat_off + index * slot)
                name_rva = read_slot(int_off + index * slot)
                name_off = file_offset(name_rva & 0x7FFFFFFF)
                name = "?"
                if name_off is not None:
                    end = data.find(b"\0", name_off + 2)
                    name = data[name_off + 2:end].decode("latin-1")
                if target < image_base or not in_code(target - image_base):
                    rc = fail(path, f"{dll}: the delay-load slot of {name} holds {target:#x}, not an address "
                                    "in the module's code: its first call would jump there")
                index += 1
            if index == 0:
                rc = fail(path, f"{dll}: a delay-load descriptor without functions")
    return rc


if __name__ == "__main__":
    status = main(sys.argv[1:])
    if status == 1:
        os.remove(sys.argv[1])
    sys.exit(status)
