#!/usr/bin/env python3
"""The phone as a screen reader sees it, over the desktop's accessibility bus.

Starts a private X server, session bus and accessibility bus, an
iax-testserver and the phone with accessibility on. Then, using only what the
bus offers (names, actions, text, events): fills in the first start's settings
dialog and walks it, walks the handset and the phone book, places a call from
the phone book and one with the dial pad and the key named "Dial", ends both
with "Drop", and checks that every status change was announced.

usage: e2e_screenreader_test.py PHONE IAX_TESTSERVER
"""
import os
import signal
import subprocess
import sys
import tempfile
import time

PATIENCE_S = 15

# Roles a user operates; each needs a name to be found and used.
INTERACTIVE = {
    'PUSH_BUTTON', 'TOGGLE_BUTTON', 'CHECK_BOX', 'RADIO_BUTTON', 'COMBO_BOX', 'TEXT', 'ENTRY',
    'PASSWORD_TEXT', 'SPIN_BUTTON', 'SLIDER', 'PAGE_TAB', 'LIST', 'TABLE', 'PROGRESS_BAR', 'LINK',
    'STATUS_BAR',
}
# Their insides are named by what they hold.
LEAVES = {'LIST', 'TABLE', 'COMBO_BOX'}


class Processes:
    """What the test started, stopped in reverse order, each with its group."""

    def __init__(self):
        self.started = []

    def start(self, args, env, **kwargs):
        process = subprocess.Popen(args, env=env, start_new_session=True, **kwargs)
        self.started.append(process)
        return process

    def stop_all(self):
        for process in reversed(self.started):
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
        for process in reversed(self.started):
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()


def read_line(stream, what):
    line = stream.readline()
    if not line:
        raise RuntimeError(what + ' ended before it said where it is')
    return line.decode().strip()


def start_desktop(processes, env):
    """A private X server, session bus and accessibility bus."""
    read_end, write_end = os.pipe()
    processes.start(['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1024x768x24', '-nolisten', 'tcp'],
                    env, pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end, 'rb') as display:
        env['DISPLAY'] = ':' + read_line(display, 'Xvfb')
    bus = processes.start(['dbus-daemon', '--session', '--nofork', '--print-address=1'], env,
                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    env['DBUS_SESSION_BUS_ADDRESS'] = read_line(bus.stdout, 'dbus-daemon')
    processes.start(['/usr/libexec/at-spi-bus-launcher', '--launch-immediately'], env,
                    stderr=subprocess.DEVNULL)


def start_server(processes, env, folder):
    config = os.path.join(folder, 'server.conf')
    with open(config, 'w') as f:
        f.write('user bob bobpw\nextension 600 echo\nextension 601 tone\n')
    server = processes.start([SERVER, '--config', config, '--port', '0'], env, stdout=subprocess.PIPE)
    while True:
        line = read_line(server.stdout, 'iax-testserver')
        if '"listening"' in line:
            return int(line.split('"port":')[1].split('}')[0].split(',')[0])


def pump():
    from gi.repository import GLib
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(what, condition):
    deadline = time.monotonic() + PATIENCE_S
    while time.monotonic() < deadline:
        pump()
        found = condition()
        if found:
            return found
        time.sleep(0.02)
    raise AssertionError('waited in vain for ' + what)


def role(node):
    return node.get_role().value_nick.upper().replace('-', '_')


def walk(node):
    yield node
    if role(node) in LEAVES:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child)


def unnamed_controls(window):
    return ['%s in %s' % (role(node), (node.get_parent().get_name() or '?'))
            for node in walk(window) if role(node) in INTERACTIVE and not (node.get_name() or '').strip()]


def find(window, name, wanted_role=None, interface='Action'):
    for node in walk(window):
        if (node.get_name() == name and (wanted_role is None or role(node) == wanted_role)
                and interface in node.get_interfaces()):
            return node
    return None


def window_named(app, name):
    def look():
        for i in range(app.get_child_count()):
            child = app.get_child_at_index(i)
            if child is not None and child.get_name() == name:
                return child
        return None
    return wait_for('the window "%s"' % name, look)


def press(window, name):
    from gi.repository import Atspi
    control = wait_for('a control named "%s"' % name, lambda: find(window, name))
    names = [Atspi.Action.get_action_name(control, i) for i in range(Atspi.Action.get_n_actions(control))]
    assert 'Press' in names, '"%s" cannot be pressed: %s' % (name, names)
    control.do_action(names.index('Press'))


def type_into(window, name, text):
    field = wait_for('a field named "%s"' % name, lambda: find(window, name, interface='EditableText'))
    field.set_text_contents(text)


def check_named(window, what):
    unnamed = unnamed_controls(window)
    assert not unnamed, '%s: controls without a name: %s' % (what, ', '.join(unnamed))


def run(env):
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi

    announced = []

    # The event names its source only; what the line says is read as it comes,
    # as a screen reader does.
    def heard(event):
        if role(event.source) == 'STATUS_BAR':
            announced.append(event.source.get_name())

    listener = Atspi.EventListener.new(heard)
    listener.register('object:property-change:accessible-name')

    phone = processes.start([PHONE], env)
    desktop = Atspi.get_desktop(0)

    def the_phone():
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == phone.pid:
                return app
        return None
    app = wait_for('the phone on the accessibility bus', the_phone)

    # No account yet: the phone starts with its settings.
    settings = window_named(app, 'Settings Dialog')
    check_named(settings, 'the settings dialog')
    type_into(settings, 'UserName:', 'bob')
    type_into(settings, 'Password:', 'bobpw')
    type_into(settings, 'Server Name:', '127.0.0.1:%d' % PORT)
    press(settings, 'OK')

    handset = window_named(app, 'VeskPhone')
    wait_for('the phone to log in', lambda: 'Logged In [ bob ]' in announced)
    check_named(handset, 'the handset')

    press(handset, 'Phone book')
    contacts = window_named(app, 'Contacts')
    check_named(contacts, 'the phone book')
    type_into(contacts, 'Number/URL:', '601')
    press(contacts, 'Call')
    wait_for('the phone book call to connect', lambda: 'Connected...' in announced)
    press(handset, 'Drop')
    wait_for('the phone book call to end', lambda: any(s.startswith('Dropped [') for s in announced))

    del announced[:]
    # A press is a click a moment later: each key is waited for, as a user would.
    number = find(handset, 'Number', interface='Text')
    for typed, key in (('6', '6 MNO'), ('60', '0'), ('600', '0')):
        press(handset, key)
        wait_for('the number ' + typed, lambda: number.get_text(0, -1) == typed)
    press(handset, 'Dial')
    wait_for('the call to connect', lambda: 'Connected...' in announced)
    # The green key now hangs up, and says so.
    assert find(handset, 'Hang up', 'PUSH_BUTTON') is not None, 'the call key is not named "Hang up"'
    press(handset, 'Drop')
    wait_for('the call to end', lambda: any(s.startswith('Dropped [') for s in announced))


if __name__ == '__main__':
    PHONE, SERVER = sys.argv[1], sys.argv[2]
    processes = Processes()
    with tempfile.TemporaryDirectory(prefix='vesk-screenreader-') as home:
        env = dict(os.environ)
        for folder in ('config', 'data', 'runtime'):
            os.makedirs(os.path.join(home, folder), mode=0o700)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, 'config'), XDG_DATA_HOME=os.path.join(home, 'data'),
                   XDG_RUNTIME_DIR=os.path.join(home, 'runtime'), QT_QPA_PLATFORM='xcb',
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', VESK_PASSWORD_STORE='file', VESK_AUDIO_DRIVER='null')
        try:
            start_desktop(processes, env)
            PORT = start_server(processes, env, home)
            os.environ.update({k: env[k] for k in ('DISPLAY', 'DBUS_SESSION_BUS_ADDRESS', 'XDG_RUNTIME_DIR', 'HOME')})
            run(env)
        finally:
            processes.stop_all()
    print('PASS')
