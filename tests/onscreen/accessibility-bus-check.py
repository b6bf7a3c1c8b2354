#!/usr/bin/python3
"""Plays a screen reader's user against the running desktop client over the accessibility bus.

Started by accessibility-bus-check.sh with the client, the test server and a recorder of the
bus running. Reads the windows' trees as a screen reader does (roles and names), moves the
focus and presses buttons through the client's accessible objects and types with real key
presses, and listens to every event the client sends. Fails when a control a person acts on
has no name, when a wrong password's error is not announced, when a new upload is not told as
a row, or when any character typed into a password field went out on the bus.
"""

import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402
import pyatspi  # noqa: E402

SERVER = os.environ["VNT_SERVER"]
EMAIL = os.environ["VNT_EMAIL"]
PASSWORD = os.environ["VNT_PASSWORD"]
OUTPUT = os.environ["VNT_OUTPUT"]
FILES = os.environ["VNT_FILES"]
BUS = os.environ["VNT_A11Y_BUS"]
DESKTOP_PID = int(os.environ["VNT_DESKTOP_PID"])
DESKTOP = os.environ["VNT_DESKTOP"]
# Typed into the password field first: letters that no name or text of the client holds.
WRONG_PASSWORD = "Zq9jXvKw7"

# Roles of the objects a person acts on or reads: each must say what it is.
NAMED_ROLES = {
    "push button", "toggle button", "check box", "radio button", "text", "password text", "entry",
    "combo box", "page tab", "spin button", "progress bar", "image", "menu button", "link", "table",
    "alert", "notification", "slider", "calendar", "date editor",
}

failures = []
heard = []  # (event type, role, name, detail1, any_data as text)
trees = []
focused = []  # the objects that got the focus, last one last


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)
    # What the screen showed then, to see why.
    subprocess.run(["import", "-window", "root", os.path.join(OUTPUT, "failure-%d.png" % len(failures))],
                   check=False, stderr=subprocess.DEVNULL)


def pump(seconds):
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(condition, what, seconds=60):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = condition()
        except GLib.Error:
            found = None
        if found:
            return found
        pump(0.1)
    raise TimeoutError("timed out waiting for " + what)


def role_of(accessible):
    try:
        return accessible.getRoleName()
    except GLib.Error:
        return "?"


def name_of(accessible):
    try:
        return accessible.name or ""
    except GLib.Error:
        return ""


def on_event(event):
    source = event.source
    if event.type.startswith("focus:") and source is not None:
        focused.append(source)
    data = event.any_data
    text = data if isinstance(data, str) else ""
    heard.append((event.type, role_of(source) if source else "", name_of(source) if source else "",
                  event.detail1, text))


def marker(name):
    """A signal of its own on the bus, so that the recording shows where typing began and ended."""
    connection = Gio.DBusConnection.new_for_address_sync(
        BUS, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    connection.emit_signal(None, "/com/vantora/check", "com.vantora.Check", name, None)
    connection.flush_sync(None)
    connection.close_sync(None)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.get_process_id() == DESKTOP_PID:
            return app
    return None


def windows():
    app = application()
    if app is None:
        return []
    return [app.getChildAtIndex(i) for i in range(app.childCount) if app.getChildAtIndex(i) is not None]


def showing(accessible):
    try:
        return accessible.getState().contains(pyatspi.STATE_SHOWING)
    except GLib.Error:
        return False


def window_named(name):
    for window in windows():
        if name_of(window) == name and showing(window):
            return window
    return None


def window_with(predicate):
    for window in windows():
        if showing(window) and find(window, predicate):
            return window
    return None


def children(accessible):
    try:
        count = accessible.childCount
    except GLib.Error:
        return []
    found = []
    for index in range(count):
        try:
            child = accessible.getChildAtIndex(index)
        except GLib.Error:
            child = None
        if child is not None:
            found.append(child)
    return found


def find(accessible, predicate, depth=0):
    if depth > 30:
        return None
    if predicate(accessible):
        return accessible
    # A table's rows are many; the first few are enough to find a row.
    for child in children(accessible)[:40]:
        hit = find(child, predicate, depth + 1)
        if hit is not None:
            return hit
    return None


def tree(accessible, depth=0, lines=None, parent=None):
    """The tree as indented lines of role and name; checks that each child names its parent."""
    if lines is None:
        lines = []
    lines.append("%s%s \"%s\"" % ("  " * depth, role_of(accessible), name_of(accessible)))
    if parent is not None:
        try:
            back = accessible.parent
            if back is None or back.path != parent.path:
                fail("%s \"%s\" does not name %s \"%s\" as its parent" % (
                    role_of(accessible), name_of(accessible), role_of(parent), name_of(parent)))
        except GLib.Error:
            pass
    if depth < 25:
        for child in children(accessible)[:12 if role_of(accessible) == "table" else None]:
            tree(child, depth + 1, lines, accessible)
    return lines


def record_tree(window, caption, named=True):
    """Keeps and prints the window's tree; with named, fails for each unnamed control."""
    lines = tree(window)
    trees.append("== %s\n%s\n" % (caption, "\n".join(lines)))
    print("== " + caption)
    print("\n".join(lines), flush=True)
    for line in lines if named else []:
        match = re.match(r"\s*(.+?) \"(.*)\"$", line)
        if match and match.group(1) in NAMED_ROLES and not match.group(2).strip():
            fail("%s: an unnamed %s" % (caption, match.group(1)))
    return lines


def action(accessible, name):
    actions = accessible.queryAction()
    for index in range(actions.nActions):
        if actions.getName(index) == name:
            actions.doAction(index)
            return
    raise AssertionError("%s \"%s\" has no action %s" % (role_of(accessible), name_of(accessible), name))


def press(accessible):
    action(accessible, "Press")
    pump(0.3)


def focus(accessible):
    accessible.queryComponent().grabFocus()
    wait_for(lambda: accessible.getState().contains(pyatspi.STATE_FOCUSED) or
             focused_role() in ("text", "password text", "entry"), "the focus on " + name_of(accessible), 20)
    pump(0.3)


def focused_role():
    for event in reversed(heard):
        if event[0].startswith("object:state-changed:focused") and event[3] == 1:
            return event[1]
    return None


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True)
    pump(0.3)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)
    pump(0.5)


def by_role_and_name(role, name):
    return lambda a: role_of(a) == role and name_of(a) == name


def field_named(name):
    return lambda a: role_of(a) in ("text", "password text", "entry") and name_of(a) == name


def type_password(field, password):
    """Types the password with real key presses between two markers on the bus."""
    focus(field)
    # What has the focus now (the editor over the field) is one of its parent's objects.
    editor = focused[-1] if focused else None
    if editor is None or role_of(editor) != "password text":
        fail("the focus went to %s \"%s\", not a password field" % (
            role_of(editor) if editor else "nothing", name_of(editor) if editor else ""))
    elif editor.getIndexInParent() < 0:
        fail("the focused password field is not among its parent's objects")
    marker("PasswordTypingBegins")
    keys("ctrl+a", "BackSpace")
    type_text(password)
    keys("ctrl+a", "BackSpace")
    type_text(password)
    pump(0.5)
    marker("PasswordTypingEnds")


def announced_since(start, words):
    for event in heard[start:]:
        kind, role, name = event[0], event[1], event[2]
        if role not in ("alert", "notification"):
            continue
        if (kind.startswith("object:state-changed:showing") and event[3] == 1) or \
                kind.startswith("object:property-change:accessible-name") or kind.startswith("object:announcement"):
            if any(word in name.lower() for word in words):
                return event
    return None


def check_bus_recording():
    """No character typed into a password field in any message on the bus."""
    with open(os.path.join(OUTPUT, "bus.log"), encoding="utf-8", errors="replace") as log:
        recorded = log.read()
    messages = re.split(r"\n(?=\S)", recorded)
    typing = False
    keystrokes = []
    for message in messages:
        if "com.vantora.Check" in message:
            typing = "PasswordTypingBegins" in message
            continue
        if typing and "member=TextChanged" in message:
            texts = [t for t in re.findall(r'string "((?:[^"\\]|\\.)*)"', message) if t not in ("insert", "delete")]
            if any(texts):
                keystrokes.append(" ".join(message.split()))
    if keystrokes:
        fail("%d text changes of a password field went out on the bus, the first: %s" % (len(keystrokes), keystrokes[0]))
    # Any three characters running of the wrong password, made of letters no text of the client
    # holds; the right one, hexadecimal digits that numbers on the bus may hold by chance, whole.
    pieces = {WRONG_PASSWORD[i:i + 3] for i in range(len(WRONG_PASSWORD) - 2)} | {PASSWORD}
    leaked = sorted(piece for piece in pieces if piece in recorded)
    if leaked:
        fail("a password's characters are on the bus: %s" % ", ".join(leaked))


def main():
    pyatspi.Registry.registerEventListener(on_event, "object:", "focus:", "window:")
    pump(0.5)

    sign_in = wait_for(lambda: window_with(field_named("Server address")), "the sign-in window")
    pump(1)
    record_tree(sign_in, "sign-in")
    server = find(sign_in, field_named("Server address"))
    focus(server)
    type_text(SERVER)
    press(find(sign_in, by_role_and_name("push button", "Login")))
    password = wait_for(lambda: find(window_with(field_named("Server address")) or sign_in,
                                     lambda a: role_of(a) == "password text" and showing(a)),
                        "the password field")
    sign_in = window_with(lambda a: a == password) or sign_in
    email = wait_for(lambda: find(sign_in, lambda a: role_of(a) == "text" and showing(a) and
                                  "mail" in name_of(a).lower()), "the e-mail field")
    record_tree(sign_in, "sign-in, the account")
    focus(email)
    type_text(EMAIL)

    # A wrong password: its error is heard.
    type_password(find(sign_in, lambda a: role_of(a) == "password text" and showing(a)), WRONG_PASSWORD)
    before = len(heard)
    press(find(sign_in, by_role_and_name("push button", "Login")))
    try:
        wait_for(lambda: announced_since(before, ("password", "wrong", "incorrect", "invalid", "sign", "log")),
                 "the wrong password's error announced", 30)
    except TimeoutError as error:
        fail(str(error) + "; heard: " + "; ".join("%s %s \"%s\"" % e[:3] for e in heard[before:][:60]))

    # The right one signs in.
    type_password(find(sign_in, lambda a: role_of(a) == "password text" and showing(a)), PASSWORD)
    press(find(sign_in, by_role_and_name("push button", "Login")))
    main_window = wait_for(lambda: window_with(by_role_and_name("push button", "New Message")), "the main window", 90)
    new_message = wait_for(lambda: (lambda b: b if b is not None and b.getState().contains(pyatspi.STATE_ENABLED)
                                    else None)(find(main_window, by_role_and_name("push button", "New Message"))),
                           "New Message enabled", 60)
    pump(1)
    record_tree(main_window, "main window")

    # An upload: the new row is heard.
    os.makedirs(FILES, exist_ok=True)
    path = os.path.join(FILES, "quarterly-plan.txt")
    with open(path, "w", encoding="utf-8") as upload:
        upload.write("the plan\n")
    before = len(heard)
    # A file manager's "send with": a second start hands the file to the running client, which
    # asks before it uploads.
    subprocess.Popen([DESKTOP, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    question = wait_for(lambda: next((w for w in windows() if showing(w) and w.path != main_window.path and
                                      find(w, by_role_and_name("push button", "Upload"))), None),
                        "the upload question", 60)
    pump(1)
    # Qt's own message box, whose icon has no name.
    record_tree(question, "the upload question", named=False)
    press(find(question, by_role_and_name("push button", "Upload")))
    try:
        wait_for(lambda: any(e[0].startswith("object:children-changed:add") and e[1] == "table" for e in heard[before:])
                 and find(main_window, lambda a: role_of(a) == "table row" and "quarterly-plan.txt" in name_of(a)),
                 "the upload heard as a row", 60)
    except TimeoutError as error:
        fail(str(error) + "; heard: " + "; ".join("%s %s \"%s\"" % e[:3] for e in heard[before:][:60]))
    pump(1)
    record_tree(main_window, "main window, an upload")

    # New Message and Request Files.
    for button, caption in ((new_message, "New Message"), (None, "Request Files")):
        if button is None:
            button = find(main_window, by_role_and_name("push button", "Request Files"))
            if button is None:
                fail("no Request Files button in the main window")
                continue
        before_windows = {w.path for w in windows() if showing(w)}
        press(button)
        opened = wait_for(lambda: next((w for w in windows() if showing(w) and w.path not in before_windows), None),
                          caption, 30)
        pump(1)
        record_tree(opened, caption)

    pump(1)
    check_bus_recording()
    with open(os.path.join(OUTPUT, "trees.txt"), "w", encoding="utf-8") as out:
        out.write("\n".join(trees))
    with open(os.path.join(OUTPUT, "events.txt"), "w", encoding="utf-8") as out:
        out.write("\n".join("%s %s \"%s\" %s %r" % e for e in heard))
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("the screen reader heard what it should")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (TimeoutError, AssertionError, GLib.Error) as error:
        print("FAIL: " + str(error), flush=True)
        with open(os.path.join(OUTPUT, "events.txt"), "w", encoding="utf-8") as out:
            out.write("\n".join("%s %s \"%s\" %s %r" % e for e in heard))
        sys.exit(1)
