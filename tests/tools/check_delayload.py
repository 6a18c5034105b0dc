#!/usr/bin/env python3
"""The delay-load check of every link (tools/check-delayload.py) on a linked module of this tree:
the module as built passes; a copy with one address slot holding 0, or the address of data, fails,
names the function and is removed (so the build tool links it again).

    check_delayload.py <check-delayload.py> <nm> <objdump> <module> <dll>...

The slots and sections are located with the target's binutils, not with the check's own reading.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

CHECKER, NM, OBJDUMP, MODULE = sys.argv[1:5]
DLLS = sys.argv[5:]
failures = []


def expect(ok, text):
    if not ok:
        failures.append(text)


def sections():
    """name -> (virtual address, size, file offset) of each section with contents."""
    out = subprocess.run([OBJDUMP, '-h', MODULE], capture_output=True, text=True, check=True).stdout
    found = {}
    for line in out.splitlines():
        f = line.split()
        if len(f) >= 7 and f[0].isdigit():
            found[f[1]] = (int(f[3], 16), int(f[2], 16), int(f[5], 16))
    return found


def slot_address(function):
    """The address of the function's delay-load slot: its __imp_ symbol (decorated on i686)."""
    out = subprocess.run([NM, MODULE], capture_output=True, text=True, check=True).stdout
    pattern = re.compile(r'^([0-9a-f]+) I __imp__?%s(@\d+)?$' % re.escape(function))
    for line in out.splitlines():
        m = pattern.match(line)
        if m:
            return int(m.group(1), 16)
    sys.exit(f'FAIL: {MODULE} has no symbol of the slot of {function}')


def check(path):
    run = subprocess.run([sys.executable, CHECKER, path] + DLLS, capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


table = sections()
width = 8 if 'x86-64' in subprocess.run([OBJDUMP, '-f', MODULE], capture_output=True, text=True).stdout else 4


def file_offset(address):
    for va, size, offset in table.values():
        if va <= address < va + size:
            return offset + address - va
    sys.exit(f'FAIL: {address:#x} lies in no section of {MODULE}')


status, said = check(MODULE)
expect(status == 0, f'the module as built is refused ({status}): {said}')

data_va = table['.data'][0]
cases = [  # a slot of each DLL, the last of a table among them
    ('GetOpenFileNameA', 0),
    ('CoUninitialize', 0),
    ('DragQueryFileA', data_va),
]
with tempfile.TemporaryDirectory() as work:
    for function, value in cases:
        copy = os.path.join(work, os.path.basename(MODULE))
        shutil.copyfile(MODULE, copy)
        with open(copy, 'r+b') as f:
            f.seek(file_offset(slot_address(function)))
            f.write(struct.pack('<Q' if width == 8 else '<I', value))
        status, said = check(copy)
        case = f'{function} = {value:#x}'
        expect(status == 1, f'{case}: the check returned {status}: {said}')
        expect(f'slot of {function} holds {value:#x}' in said, f'{case}: the check did not name the slot: {said}')
        expect(not os.path.exists(copy), f'{case}: the refused module was left for the build tool')

for text in failures:
    print('FAIL:', text)
if failures:
    sys.exit(1)
print(f'delay-load check on {os.path.basename(MODULE)}: ok')
