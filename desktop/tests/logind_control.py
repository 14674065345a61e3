#!/usr/bin/python3
"""Drives the stand-in logind (python3-dbusmock's template) on the bus that
DBUS_SYSTEM_BUS_ADDRESS names, and times what the phone does.

  logind_control.py inhibitor WHO
      waits up to 30 s for WHO's delay inhibitor of sleep
  logind_control.py sleep WHO LOG PATTERN
      announces the sleep and waits up to 10 s for WHO to release its
      inhibitor; prints the milliseconds that took and how many lines of LOG
      held PATTERN at that moment
  logind_control.py wake LOG PATTERN COUNT
      announces the resume and waits up to 10 s for LOG to hold more than
      COUNT lines with PATTERN; prints the milliseconds that took
Exit status 1 when a wait runs out.
"""
import sys
import time

import dbus

MANAGER = 'org.freedesktop.login1.Manager'


def logind():
    return dbus.SystemBus().get_object('org.freedesktop.login1', '/org/freedesktop/login1')


def holds(who):
    return any(str(i[0]) == 'sleep' and str(i[1]) == who and str(i[3]) == 'delay'
               for i in logind().ListInhibitors(dbus_interface=MANAGER))


def announce(sleeping):
    logind().EmitSignal(MANAGER, 'PrepareForSleep', 'b', [dbus.Boolean(sleeping)],
                        dbus_interface='org.freedesktop.DBus.Mock')


def lines_with(path, pattern):
    with open(path, encoding='utf-8', errors='replace') as log:
        return sum(pattern in line for line in log)


def wait(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.005)
    return False


def main(command, *args):
    started = time.monotonic()
    elapsed = lambda: round((time.monotonic() - started) * 1000)
    if command == 'inhibitor':
        return 0 if wait(lambda: holds(args[0]), 30) else 1
    if command == 'sleep':
        who, log, pattern = args
        announce(True)
        if not wait(lambda: not holds(who), 10):
            return 1
        print(elapsed(), lines_with(log, pattern))
        return 0
    if command == 'wake':
        log, pattern, count = args
        announce(False)
        if not wait(lambda: lines_with(log, pattern) > int(count), 10):
            return 1
        print(elapsed())
        return 0
    return 2


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
