#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Keyvora read by a real AT-SPI client, as a screen reader reads it.

Starts its own X server (Xvfb), D-Bus session, accessibility bus and Keyvora, then through pyatspi:
switches to advanced mode by the button's own action, counts the named sliders and the keys named with
their octave, and walks the window with Tab until the focus comes round again. Prints the counts; exits
non-zero when a check fails.

Usage: atspi_walk.py KEYVORA_BINARY
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

KEY_NAME = re.compile(r"^[A-G]#?-?\d$")


def start_x(env):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write_fd,), env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    with os.fdopen(read_fd) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise RuntimeError("Xvfb gave no display")
    return xvfb, ":" + display


def start_session_bus(env):
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    if not address:
        raise RuntimeError("dbus-daemon gave no address")
    return bus, address


def wait_for(what, probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def main(binary):
    home = tempfile.mkdtemp(prefix="keyvora-atspi-")
    processes = []
    try:
        env = dict(os.environ)
        for folder in ("data", "runtime", "config"):
            os.makedirs(os.path.join(home, folder), mode=0o700, exist_ok=True)
        env.update({"HOME": home, "XDG_DATA_HOME": os.path.join(home, "data"),
                    "XDG_RUNTIME_DIR": os.path.join(home, "runtime"), "XDG_CONFIG_HOME": os.path.join(home, "config"),
                    "JACK_NO_START_SERVER": "1", "JACK_DEFAULT_SERVER": "keyvora-none", "NO_AT_BRIDGE": "0",
                    "ASAN_OPTIONS": "detect_leaks=0"})
        env.pop("QT_QPA_PLATFORM", None)
        xvfb, display = start_x(env)
        processes.append(xvfb)
        env["DISPLAY"] = display
        bus, address = start_session_bus(env)
        processes.append(bus)
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(launcher)
        # The client below connects to this session's accessibility bus.
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        wait_for("the accessibility bus", lambda: subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0, 20)

        program_env = dict(env)
        program_env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_ACCESSIBILITY": "1"})
        # What the program says is kept, and shown when the walk fails.
        log_path = os.path.join(home, "keyvora.log")
        with open(log_path, "wb") as log:
            program = subprocess.Popen([binary], env=program_env, stdout=log, stderr=subprocess.STDOUT)
        processes.append(program)
        try:
            result = read_program(program, env)
        except Exception as error:  # a wait timed out, or the accessibility tree broke off
            print("FAILED: %s" % error)
            result = 1
        if result != 0:
            state = "still running" if program.poll() is None else "ended with status %s" % program.returncode
            print("Keyvora %s; what it wrote:" % state)
            with open(log_path, errors="replace") as log:
                print("".join(log.readlines()[-80:]))
        return result
    finally:
        for process in reversed(processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
        shutil.rmtree(home, ignore_errors=True)


def read_program(program, env):
    import gi
    gi.require_version("Atspi", "2.0")
    import pyatspi

    def press(node, action_name):
        action = node.queryAction()
        action.doAction(next(i for i in range(action.nActions) if action.getName(i) == action_name))

    def window():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for top in app:
                if top is None or not top.getState().contains(pyatspi.STATE_SHOWING):
                    continue
                if top.name == "Keyvora" and top.getRole() == pyatspi.ROLE_FRAME:
                    return top
                if top.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
                    # A box at start-up (no sound output on this machine): read and closed as a user would.
                    texts = [n.name for n in every(top) if n.getRole() == pyatspi.ROLE_LABEL and n.name]
                    print("box at start-up: %s" % " / ".join(texts))
                    ok = next((n for n in every(top) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"), None)
                    if ok is not None:
                        press(ok, "Press")
        return None

    def every(node):
        yield node
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                yield from every(child)

    failures = []
    def running_window():
        if program.poll() is not None:
            raise RuntimeError("Keyvora ended with status %s before its window showed" % program.returncode)
        return window()

    frame = wait_for("the main window", running_window, 60)

    def find(role, name):
        return next((n for n in every(frame) if n.getRole() == role and n.name == name), None)

    switch = wait_for("the mode button", lambda: find(pyatspi.ROLE_PUSH_BUTTON, "Switch to Advanced Mode"), 20)
    # Simple mode: what the cover panels hide is not showing.
    covered = [n for n in every(frame) if n.getRole() == pyatspi.ROLE_SLIDER and n.getState().contains(pyatspi.STATE_SHOWING)]
    print("sliders showing in simple mode: %d" % len(covered))
    if covered:
        failures.append("no slider should show in simple mode")
    press(switch, "Press")
    wait_for("advanced mode", lambda: not switch.getState().contains(pyatspi.STATE_SHOWING), 20)

    nodes = list(every(frame))
    sliders = [n for n in nodes if n.getRole() == pyatspi.ROLE_SLIDER]
    named = [s for s in sliders if s.name]
    print("sliders: %d, named: %d" % (len(sliders), len(named)))
    if len(sliders) != 38 or len(named) != 38:
        failures.append("38 named sliders expected")
    pan = next((s for s in sliders if s.name == "Panpot"), None)
    if pan is None or pan.queryValue().currentValue != 64:
        failures.append("Panpot should stand at 64")

    group = next((n for n in nodes if n.name == "Keyboard" and n.childCount == 73), None)
    print("keyboard: %s" % (group.getRoleName() if group else "not found"))
    keys = [group.getChildAtIndex(i) for i in range(group.childCount)] if group else []
    with_octave = [k.name for k in keys if KEY_NAME.match(k.name or "")]
    print("keys: %d, named with octave: %d (%s .. %s)" % (len(keys), len(with_octave), with_octave[:1], with_octave[-1:]))
    if len(keys) != 73 or len(set(with_octave)) != 73:
        failures.append("73 keys named with their octave expected")

    # The Tab walk: the keys go to the program's window, as a user's keys would.
    window_id = subprocess.run(["xdotool", "search", "--name", "^Keyvora$"], env=env, capture_output=True,
                               text=True).stdout.split()
    if not window_id:
        failures.append("no X window named Keyvora")
        return report(failures)
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id[-1]], env=env)
    # The controls; the rows of lists and the keys carry a focus of their own within their control.
    items = (pyatspi.ROLE_LIST_ITEM, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM, pyatspi.ROLE_MENU_ITEM)
    focusable = [n for n in nodes if n.getState().contains(pyatspi.STATE_FOCUSABLE) and n not in keys
                 and n.getRole() not in items]

    def focused():
        return next((n for n in focusable if n.getState().contains(pyatspi.STATE_FOCUSED)), None)

    visited = []
    first = None
    for _ in range(120):
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], env=env)
        previous = visited[-1] if visited else None
        now = wait_for("the focus to move", lambda: (lambda f: f if f is not None and (previous is None or f != previous) else None)(focused()), 5)
        if first is None:
            first = now
        elif now == first:
            break
        visited.append(now)
    names = ["%s (%s)" % (n.name, n.getRoleName()) for n in visited]
    print("reached by Tab: %d" % len(visited))
    print("  " + ", ".join(names))
    if len(visited) < 40:
        failures.append("at least 40 controls reached by Tab expected")
    if not any(n.getRole() == pyatspi.ROLE_SLIDER for n in visited):
        failures.append("Tab reached no slider")
    if group not in visited:
        failures.append("Tab did not reach the keyboard")
    else:
        # On the keyboard: Right moves to the next key, which is focused.
        while focused() != group:
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Tab"], env=env)
            time.sleep(0.1)
        def focused_key(name):
            return lambda: next((k for k in keys if k.name == name and k.getState().contains(pyatspi.STATE_FOCUSED)), None)

        try:
            wait_for("middle C in focus", focused_key("C4"), 5)
            subprocess.run(["xdotool", "key", "--clearmodifiers", "Right"], env=env)
            wait_for("C#4 in focus", focused_key("C#4"), 5)
            print("keyboard: C4 in focus, then Right: C#4")
        except RuntimeError as error:
            failures.append(str(error))
    if program.poll() is not None:
        failures.append("Keyvora ended during the test")
    return report(failures)


def report(failures):
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
