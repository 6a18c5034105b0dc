#!/usr/bin/env python3
"""Lists the processes of test runs (tools/test.sh): every process a run starts carries the run's
entry, <tree key>:<pid>:<start time>, in OVRIN_TEST_RUNS, whatever process group or namespace it
went into. Zombies, this lister and the shell that started it are left out.

  run-processes.py <entry> [--long]       the processes that carry the entry
  run-processes.py --dead <key> [--long]  the processes that carry an entry of the tree whose run
                                          no longer runs (it was killed)
One pid a line; with --long, each followed by its command line; with --kinds, one line instead:
how many, by kind, and how many namespaces besides the machine's they are in.
"""
import os
import sys


def stat_fields(pid):
    """The fields of /proc/<pid>/stat after the command's name: state, ppid, ..."""
    try:
        with open('/proc/%s/stat' % pid, 'rb') as f:
            data = f.read()
    except OSError:
        return None
    return data[data.rfind(b')') + 2:].split()


def alive(entry):
    """The run an entry names still runs: its pid has the start time the entry gives."""
    try:
        _, pid, start = entry.split(':')
    except ValueError:
        return False
    fields = stat_fields(pid)
    return fields is not None and fields[19].decode() == start


def runs_of(pid):
    try:
        with open('/proc/%s/environ' % pid, 'rb') as f:
            env = f.read().split(b'\0')
    except OSError:
        return None
    for var in env:
        if var.startswith(b'OVRIN_TEST_RUNS='):
            return var[len(b'OVRIN_TEST_RUNS='):].decode(errors='replace').split()
    return None


def command(pid):
    try:
        with open('/proc/%s/cmdline' % pid, 'rb') as f:
            return f.read().replace(b'\0', b' ').decode(errors='replace').strip()[:150]
    except OSError:
        return ''


def kind(line):
    for word, name in (('Xvfb', 'Xvfb'), ('wineserver', 'Wine server'), ('qemu-i386', 'emulator'),
                       ('ctest', 'ctest')):
        if word in line:
            return name
    if line.startswith('timeout'):
        return 'time limit'
    if '.exe' in line or line[1:3] == ':\\':
        return 'Windows program'
    return 'script or tool'


def namespaces(pid):
    found = set()
    for ns in ('user', 'mnt'):
        try:
            found.add(os.readlink('/proc/%s/ns/%s' % (pid, ns)))
        except OSError:
            pass
    return found


def main():
    args = [a for a in sys.argv[1:] if a not in ('--long', '--kinds')]
    long = '--long' in sys.argv[1:]
    kinds = '--kinds' in sys.argv[1:]
    if len(args) == 2 and args[0] == '--dead':
        key = args[1] + ':'
        match = lambda runs: any(r.startswith(key) and not alive(r) for r in runs)
    elif len(args) == 1:
        match = lambda runs: args[0] in runs
    else:
        sys.exit(__doc__)
    skip = {str(os.getpid()), str(os.getppid())}
    counts, spaces, machine = {}, set(), namespaces(1)
    for pid in os.listdir('/proc'):
        if not pid.isdigit() or pid in skip:
            continue
        runs = runs_of(pid)
        if not runs or not match(runs):
            continue
        fields = stat_fields(pid)
        if fields is None or fields[0] == b'Z':
            continue
        if kinds:
            name = kind(command(pid))
            counts[name] = counts.get(name, 0) + 1
            spaces |= namespaces(pid) - machine
        else:
            print('%s %s' % (pid, command(pid)) if long else pid)
    if kinds:
        if not counts:
            print('none')
        else:
            print('%d (%s; namespaces of their own: %d)' % (
                sum(counts.values()), ', '.join('%d %s' % (n, k) for k, n in sorted(counts.items())), len(spaces)))


if __name__ == '__main__':
    main()
