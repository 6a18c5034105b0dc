#!/usr/bin/env python3
"""Lists the processes of test runs (tools/test.sh): every process a run starts carries the run's
entry, <tree key>:<pid>:<start time>, in OVRIN_TEST_RUNS, whatever process group or namespace it
went into. Zombies, this lister and the shell that started it are left out.

  run-processes.py <entry> [--long]       the processes that carry the entry
  run-processes.py --dead <key> [--long]  the processes that carry an entry of the tree whose run
                                          no longer runs (it was killed)
One pid a line; with --long, each followed by its command line.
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


def main():
    args = [a for a in sys.argv[1:] if a != '--long']
    long = '--long' in sys.argv[1:]
    if len(args) == 2 and args[0] == '--dead':
        key = args[1] + ':'
        match = lambda runs: any(r.startswith(key) and not alive(r) for r in runs)
    elif len(args) == 1:
        match = lambda runs: args[0] in runs
    else:
        sys.exit(__doc__)
    skip = {str(os.getpid()), str(os.getppid())}
    for pid in os.listdir('/proc'):
        if not pid.isdigit() or pid in skip:
            continue
        runs = runs_of(pid)
        if not runs or not match(runs):
            continue
        fields = stat_fields(pid)
        if fields is None or fields[0] == b'Z':
            continue
        print('%s %s' % (pid, command(pid)) if long else pid)


if __name__ == '__main__':
    main()
