#!/usr/bin/python3
# SPDX-License-Identifier: Apache-2.0
"""The Qt window as a screen reader meets it: a real AT-SPI client walks the
window's accessibility tree on a private Xvfb display, checks each control's
role and name, makes a bcrypt password file through the tree alone, hears the
status line say what happened, and hands the file to the Apache HTTP Server.

Run under a session bus of its own (dbus-run-session); usage:
    atspi_walk_test.py <keywarden executable>
"""

import base64
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

TIMEOUT = 20  # seconds for anything to show up; never reached when all is well
APACHE = "/usr/sbin/apache2"
MODULES = "/usr/lib/apache2/modules"

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)


def pump(seconds=0.05):
    """Lets the client's main context deliver what arrived (events included)."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def wait_for(find, what):
    end = time.monotonic() + TIMEOUT
    while time.monotonic() < end:
        found = find()
        if found:
            return found
        pump()
    raise AssertionError("timed out waiting for " + what)


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        display = pipe.readline().strip()
    if not display:
        raise AssertionError("Xvfb did not start")
    return xvfb, ":" + display


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def descendants(accessible):
    for child in accessible:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_window():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "Keywarden":
                return window
    return None


def controls(window):
    """(role name, accessible name) of every control shown, and the accessibles by name."""
    shown = {}
    for accessible in descendants(window):
        if showing(accessible) and accessible.name:
            shown.setdefault((accessible.getRoleName(), accessible.name), accessible)
    return shown


def press(accessible):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = names.index("press") if "press" in names else 0
    action.doAction(index)


def type_into(accessible, text):
    accessible.queryEditableText().setTextContents(text)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def apache_status(port, user, password):
    request = urllib.request.Request("http://127.0.0.1:%d/index.html" % port)
    request.add_header("Authorization", "Basic " + base64.b64encode((user + ":" + password).encode()).decode())
    try:
        with urllib.request.urlopen(request, timeout=5) as answer:
            return answer.status
    except urllib.error.HTTPError as error:
        return error.code
    except OSError:
        return 0


def apache_accepts(folder, password_file, user, password):
    """Apache's verdicts for the right password and a wrong one, or None without Apache."""
    if not os.path.exists(APACHE):
        return None
    port = free_port()
    os.makedirs(os.path.join(folder, "www"))
    with open(os.path.join(folder, "www", "index.html"), "w") as page:
        page.write("hello\n")
    modules = ["mpm_event", "authn_core", "authn_file", "authz_core", "authz_user", "auth_basic"]
    conf = "ServerName 127.0.0.1\nListen 127.0.0.1:%d\n" % port
    conf += "PidFile %s/httpd.pid\nDefaultRuntimeDir %s\nErrorLog %s/error.log\n" % (folder, folder, folder)
    conf += "".join("LoadModule %s_module %s/mod_%s.so\n" % (m, MODULES, m) for m in modules)
    conf += 'DocumentRoot "%s/www"\n<Directory "%s/www">\n' % (folder, folder)
    conf += '  AuthType Basic\n  AuthName "keywarden"\n  AuthUserFile "%s"\n  Require valid-user\n' % password_file
    conf += "</Directory>\n"
    with open(os.path.join(folder, "httpd.conf"), "w") as out:
        out.write(conf)
    server = subprocess.Popen([APACHE, "-X", "-f", os.path.join(folder, "httpd.conf")])
    try:
        wait_for(lambda: apache_status(port, "", "") != 0, "Apache to listen")
        return apache_status(port, user, password), apache_status(port, user, password + "x")
    finally:
        server.send_signal(signal.SIGTERM)
        server.wait()


EXPECTED = [
    # role, name: every control of the compact window a screen reader reaches
    ("text", "Username"),
    ("text", "Password"),
    ("text", "Encrypted"),
    ("push button", "Make .htpasswd file..."),
    ("push button", "Quit"),
    ("push button", "Folder of a new password file"),
    ("push button", "Open a password file"),
    ("push button", "Help on password files"),
    ("push button", "Check password"),
    ("radio button", "New .htpasswd file"),
    ("radio button", "Old file"),
    ("radio button", "MD5"),
    ("radio button", "SHA"),
    ("radio button", "bcrypt"),
    ("text", "bcrypt cost"),
    ("check box", "Remember user's password"),
    ("check box", "One user only"),
    ("status bar", "Status"),
]


def dialog_named(window, title):
    """A top-level window of the program's, by its title."""
    app = window.getApplication()
    for child in app:
        if child is not None and child.name == title and showing(child):
            return child
    return None


def answer_question(window, button):
    """Presses `button` of the message box that comes up."""
    def find():
        app = window.getApplication()
        for child in app:
            if child is None or child == window or not showing(child):
                continue
            for accessible in descendants(child):
                if accessible.getRoleName() == "push button" and accessible.name == button and showing(accessible):
                    return accessible
        return None
    press(wait_for(find, "a question with %r" % button))


def open_through_dialog(window, path):
    """Fills the file dialog's name with `path` and opens it."""
    dialog = wait_for(lambda: dialog_named(window, "Open Apache htpasswd file"), "the file dialog")
    fields = [a for a in descendants(dialog) if a.getRoleName() == "text" and showing(a)
              and a.getState().contains(pyatspi.STATE_EDITABLE)]
    name = [a for a in fields if "name" in (a.name or "").lower()] or fields
    type_into(name[0], path)
    opens = [a for a in descendants(dialog) if a.getRoleName() == "push button" and a.name == "Open"]
    press(opens[0])
    wait_for(lambda: dialog_named(window, "Open Apache htpasswd file") is None, "the file dialog to close")


def pick_then_delete(window, path):
    """Old file through the tree (its call returns at once), then amy and ben
    picked one after the other, and "delete user": ben must go."""
    shown = controls(window)
    old_file = shown[("radio button", "Old file")]
    # Its action returns while the dialog it opens waits for an answer; an
    # action held until the dialog closes fails here ("Did not receive a reply").
    press(old_file)
    open_through_dialog(window, path)
    users = wait_for(lambda: [a for a in descendants(window) if a.getRoleName() in ("list item", "table cell")
                              and a.name in ("amy", "ben", "cat") and showing(a)], "the listed users")
    by_name = {a.name: a for a in users}
    for name in ("amy", "ben"):
        pick(by_name[name])
        pump(0.5)
    username = controls(window)[("text", "Username")].queryText()
    wait_for(lambda: username.getText(0, username.characterCount) == "ben", "Username to follow the pick")
    listing = by_name["ben"].parent
    selected = [c.name for c in listing if c is not None and c.getState().contains(pyatspi.STATE_SELECTED)]
    check(selected == ["ben"], "one user is selected, the last picked: %r" % selected)
    press(controls(window)[("push button", "delete user")])
    answer_question(window, "OK")
    wait_for(lambda: b"ben:" not in open(path, "rb").read(), "ben to be deleted")
    content = open(path, "rb").read()
    check(b"amy:" in content and b"cat:" in content, "amy and cat stay: %r" % content)


def pick(accessible):
    """Picks a list entry as a screen reader does: its own action, else the list's selection."""
    action = accessible.queryAction()
    names = [action.getName(i).lower() for i in range(action.nActions)]
    for wanted in ("toggle", "select", "click", "press"):
        if wanted in names:
            action.doAction(names.index(wanted))
            return
    accessible.parent.querySelection().selectChild(accessible.getIndexInParent())


def walk_and_make(window, data_file):
    shown = controls(window)
    check(window.getRoleName() == "frame", "the window is a frame, not a " + window.getRoleName())
    for role, name in EXPECTED:
        check((role, name) in shown, "%s %r is in the tree" % (role, name))
    # The two modes are one choice of their own, apart from the hash methods.
    mode = shown[("radio button", "Old file")].parent
    check(mode.getRoleName() in ("panel", "grouping") and mode.name == "Mode"
          and shown[("radio button", "New .htpasswd file")].parent == mode
          and shown[("radio button", "MD5")].parent != mode, "the modes form one group")
    check(shown[("text", "Encrypted")].getState().contains(pyatspi.STATE_READ_ONLY), "Encrypted is read-only")
    names = [name for (role, name) in shown if role == "push button"]
    check(len(names) == len(set(names)), "the buttons have distinct names: %r" % names)

    heard = []
    texts = []

    def on_name(event):
        if event.source is not None and event.source.getRoleName() == "label":
            heard.append(event.source.name)

    def on_text(event):
        if event.source is not None and event.source.getRoleName() == "label":
            texts.append(event.any_data)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_text, "object:text-changed:insert")
    try:
        type_into(shown[("text", "Username")], "bob")
        type_into(shown[("text", "Password")], "Bob-pw1")
        bcrypt = shown[("radio button", "bcrypt")]
        press(bcrypt)  # its toggle lands once the call has returned
        wait_for(lambda: bcrypt.getState().contains(pyatspi.STATE_CHECKED), "bcrypt to be chosen")
        press(shown[("push button", "Make .htpasswd file...")])
        made = data_file + " made with bob (bcrypt)"
        wait_for(lambda: made in heard, "the status line to say %r (heard %r)" % (made, heard))
        # Heard as new text too, not only as a new name.
        wait_for(lambda: made in texts, "the status line's new text %r (got %r)" % (made, texts))
        press(shown[("push button", "Check password")])
        wait_for(lambda: "check: bob's password is right" in heard, "the check's verdict (heard %r)" % heard)
        type_into(shown[("text", "Password")], "Bob-pw2")
        press(shown[("push button", "Check password")])
        wait_for(lambda: "check: bob's password is wrong" in heard, "the wrong password's verdict (heard %r)" % heard)
        # A refused character is cut, and said.
        type_into(shown[("text", "Username")], "carol.d")
        refused = 'a user name cannot hold ".": cut back to "carol"'
        wait_for(lambda: refused in heard, "the refused character named (heard %r)" % heard)
        # A question turned down: the line no longer says what was done before.
        press(shown[("push button", "Make .htpasswd file...")])
        answer_question(window, "Cancel")
        wait_for(lambda: "cancelled: nothing changed" in heard, "the cancel said (heard %r)" % heard)
    finally:
        pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")
        pyatspi.Registry.deregisterEventListener(on_text, "object:text-changed:insert")
    encrypted = shown[("text", "Encrypted")].queryText()
    shown_hash = encrypted.getText(0, encrypted.characterCount)
    check(shown_hash.startswith("$2y$"), "Encrypted shows a bcrypt hash: %r" % shown_hash)


def main():
    program = os.path.abspath(sys.argv[1])
    work = tempfile.mkdtemp(prefix="keywarden-atspi-")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=os.path.join(work, "home"),
               XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_RUNTIME_DIR=os.path.join(work, "run"))
    for folder in ("home", "config", "run"):
        os.makedirs(os.path.join(work, folder), mode=0o700)
    os.environ["DISPLAY"] = display
    app = subprocess.Popen([program], env=env)
    try:
        window = wait_for(find_window, "the Keywarden window in the accessibility tree")
        data_file = os.path.join(work, "config", "keywarden", ".htpasswd")
        walk_and_make(window, data_file)
        check(subprocess.run(["htpasswd", "-vb", data_file, "bob", "Bob-pw1"], capture_output=True).returncode == 0,
              "htpasswd accepts bob's password in the file made through the tree")
        deep = os.path.join(work, "home", "customers", "shopfront")
        os.makedirs(deep)
        deep_file = os.path.join(deep, ".htpasswd")
        for i, user in enumerate(("amy", "ben", "cat")):
            subprocess.run(["htpasswd", "-b"] + (["-c"] if i == 0 else []) + [deep_file, user, user + "-pw1"],
                           check=True, capture_output=True)
        pick_then_delete(window, deep_file)
        verdicts = apache_accepts(os.path.join(work, "apache"), data_file, "bob", "Bob-pw1")
        if verdicts is not None:
            check(verdicts == (200, 401), "Apache lets bob in with his password only: %r" % (verdicts,))
    finally:
        app.terminate()
        try:
            app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            app.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
