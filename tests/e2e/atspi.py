"""Finds the programs' controls on the accessibility bus by their spoken names and works them
the way a screen reader or a switch does.

Run with Debian's /usr/bin/python3, which has pyatspi. A command looks only at the showing
windows of process PID titled WINDOW: the screens of one shop share a title, and two shops may
be open at once. NAME is matched whole, a * in it standing for any run of characters; ROLE is
the bus's role name ("push button", "label", "text", "menu item"). Each command waits for what
it needs (ATSPI_WAIT seconds, 10 by default); if that does not come it ends with status 1 and
shows what the process had on screen.

  wait PID WINDOW ROLE NAME         until such a control shows
  press PID WINDOW NAME             a button's or menu entry's own action (press; open a menu)
  press-on PID WINDOW NAME          presses, and waits until another screen shows in its place
  set-text PID WINDOW NAME TEXT     replaces a box's text, as a screen reader's edit does
  offer-text PID WINDOW NAME TEXT   the same edit, for a box that may keep part of TEXT out
  text PID WINDOW NAME              prints what the box holds
  wait-text PID WINDOW NAME TEXT    until the box holds TEXT
  wait-focus PID WINDOW NAME        until the control has the keyboard focus
  wait-label PID WINDOW ROLE LABEL NAME
                                    until a control of that role named NAME shows, labelled
                                    by a label named LABEL, as a screen reader pairs them
  on-screen PID WIDTH HEIGHT        every showing window and control lies within the screen
  centre PID WINDOW NAME            prints where the control's middle is on the screen: X Y
  listen PID                        prints, one per line, what the process announces (a
                                    notification shown: "shown ROLE NAME") and the names it
                                    changes ("renamed ROLE NAME"), after a first line "ready"
  dump [PID]                        what the process (or every program) shows
"""
import os
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402
import pyatspi  # noqa: E402

PATIENCE = float(os.environ.get("ATSPI_WAIT", "10"))


class NotYet(Exception):
    pass


def desktop():
    top = pyatspi.Registry.getDesktop(0)
    # Nothing here listens for the programs' change events, which keep a cache fresh; without
    # them a cached name or state goes stale between two looks.
    top.set_cache_mask(Atspi.Cache.NONE)
    return top


def matches(pattern, text):
    regex = ".*".join(map(re.escape, pattern.split("*")))
    return re.fullmatch(regex, text or "", re.DOTALL) is not None


def has(accessible, state):
    return accessible.getState().contains(state)


def showing(accessible):
    return has(accessible, pyatspi.STATE_SHOWING)


def usable(control):
    return has(control, pyatspi.STATE_ENABLED) and has(control, pyatspi.STATE_SENSITIVE)


def apps(pid):
    return (a for a in desktop() if a is not None and (pid is None or a.get_process_id() == pid))


def controls(node):
    """Every showing control under node; hidden branches such as closed menus are passed by."""
    for child in node:
        if child is not None and showing(child):
            yield child
            yield from controls(child)


def find(pid, title, name, role=None, state=None):
    """The first showing control of that name (and role, and state, when given)."""
    for app in apps(pid):
        for window in app:
            if window is None or window.name != title or not showing(window):
                continue
            for control in controls(window):
                if (matches(name, control.name) and role in (None, control.getRoleName())
                        and (state is None or has(control, state))):
                    return control
    raise NotYet(f"no {role or 'control'} '{name}' in a window '{title}' of process {pid}")


def ready(pid, title, name):
    control = find(pid, title, name)
    if not usable(control):
        raise NotYet(f"'{name}' is disabled")
    return control


def box_text(control):
    return control.queryText().getText(0, -1)


def patiently(pid, look):
    """Repeats look until it returns, or fails with its last complaint."""
    deadline = time.monotonic() + PATIENCE
    while True:
        try:
            return look()
        except NotYet as e:
            why = str(e)
        except Exception as e:  # a window closing under our eyes, a call that timed out
            why = f"{type(e).__name__}: {e}"
        if time.monotonic() > deadline:
            raise SystemExit(f"atspi: {why}\n{picture(pid)}")
        time.sleep(0.05)


def picture(pid):
    lines = []
    try:
        for app in apps(pid):
            for window in app:
                if window is None or not showing(window):
                    continue
                lines.append(f"{app.name} {app.get_process_id()}: "
                             f"[{window.getRoleName()}] {window.name!r}")
                for control in controls(window):
                    line = f"    [{control.getRoleName()}] {control.name!r}"
                    if "EditableText" in control.get_interfaces():
                        line += f" = {box_text(control)!r}"
                    if has(control, pyatspi.STATE_FOCUSED):
                        line += " (focused)"
                    if not usable(control):
                        line += " (disabled)"
                    lines.append(line)
    except Exception as e:
        lines.append(f"(the picture broke off: {e})")
    return "\n".join(lines) or "(no window showing)"


def wait(pid, title, role, name):
    patiently(pid, lambda: find(pid, title, name, role))


def press(pid, title, name):
    action = patiently(pid, lambda: ready(pid, title, name)).queryAction()
    if action.nActions < 1 or not action.doAction(0):
        raise SystemExit(f"atspi: '{name}' did not take its action\n{picture(pid)}")


def screen_names(pid):
    """The names on the process's showing windows, which tell one screen from another."""
    names = []
    for app in apps(pid):
        for window in app:
            if window is not None and showing(window):
                names += [window.name, *sorted(c.name for c in controls(window))]
    return names


def press_on(pid, title, name):
    before = screen_names(pid)
    press(pid, title, name)

    def changed():
        now = screen_names(pid)
        if not now or now == before:
            raise NotYet(f"the screen stayed after '{name}'")

    patiently(pid, changed)


def text_box(pid, title, name):
    """The box of that name, passing by a label that bears the same name."""
    control = find(pid, title, name)
    return find(pid, title, name, "text") if control.getRoleName() == "label" else control


def editable_box(pid, title, name):
    control = text_box(pid, title, name)
    if not usable(control):
        raise NotYet(f"'{name}' is disabled")
    if not has(control, pyatspi.STATE_EDITABLE):
        raise NotYet(f"'{name}' is read-only")
    return control


def set_text(pid, title, name, text):
    box = patiently(pid, lambda: editable_box(pid, title, name))
    if not box.queryEditableText().setTextContents(text):
        raise SystemExit(f"atspi: '{name}' refused the text {text!r}\n{picture(pid)}")
    wait_text(pid, title, name, text)


def offer_text(pid, title, name, text):
    box = patiently(pid, lambda: editable_box(pid, title, name))
    box.queryEditableText().setTextContents(text)


def print_text(pid, title, name):
    sys.stdout.write(box_text(patiently(pid, lambda: find(pid, title, name))))


def wait_text(pid, title, name, text):
    def holds():
        now = box_text(text_box(pid, title, name))
        if now != text:
            raise NotYet(f"'{name}' holds {now!r}, not {text!r}")

    patiently(pid, holds)


def labels_of(control):
    return [relation.getTarget(i).name
            for relation in control.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def wait_label(pid, title, role, label, name):
    def labelled():
        control = find(pid, title, name, role)
        if label not in labels_of(control):
            raise NotYet(f"'{name}' is labelled by {labels_of(control)!r}, not '{label}'")

    patiently(pid, labelled)


def wait_focus(pid, title, name):
    def focused():
        if not has(find(pid, title, name), pyatspi.STATE_FOCUSED):
            raise NotYet(f"'{name}' does not have the focus")

    patiently(pid, focused)


def focus(pid, title, name):
    """Gives a control the keyboard focus, as a switch user's scanning does, for keys to follow.
    The control that can take it, not the label naming it."""
    focusable = pyatspi.STATE_FOCUSABLE
    patiently(pid, lambda: find(pid, title, name, state=focusable)).queryComponent().grabFocus()

    def focused():
        if not has(find(pid, title, name, state=focusable), pyatspi.STATE_FOCUSED):
            raise NotYet(f"'{name}' does not have the focus")

    patiently(pid, focused)


def extents(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


def print_centre(pid, title, name):
    x, y, width, height = extents(patiently(pid, lambda: find(pid, title, name)))
    print(x + width // 2, y + height // 2)


def on_screen(pid, width, height):
    """Fails naming every window or control of the process that lies (partly) off the screen."""
    width, height = int(width), int(height)

    def everything_on_screen():
        off, seen = [], 0
        for app in apps(pid):
            for window in app:
                if window is None or not showing(window):
                    continue
                for node in [window, *controls(window)]:
                    x, y, w, h = extents(node)
                    seen += 1
                    if x < 0 or y < 0 or x + w > width or y + h > height:
                        off.append(f"[{node.getRoleName()}] {node.name!r} at {x},{y} {w}x{h}")
        if seen == 0:
            raise NotYet(f"process {pid} shows nothing")
        if off:
            raise NotYet(f"off the {width}x{height} screen:\n  " + "\n  ".join(off))

    patiently(pid, everything_on_screen)


def listen(pid):
    kinds = {"object:state-changed:showing": "shown",
             "object:property-change:accessible-name": "renamed"}

    def heard(event):
        try:
            source = event.source
            if source.get_process_id() != pid:
                return
            if event.type.startswith("object:state-changed:showing") and not event.detail1:
                return
            kind = next(k for t, k in kinds.items() if event.type.startswith(t))
            print(f"{kind}\t{source.get_role_name()}\t{source.get_name()}", flush=True)
        except Exception as e:  # a control gone before it could be asked
            print(f"lost\t{type(e).__name__}\t{e}", flush=True)

    listener = Atspi.EventListener.new(heard)
    for kind in kinds:
        listener.register(kind)
    print("ready", flush=True)
    Atspi.event_main()


COMMANDS = {
    "wait": (4, wait),
    "press": (3, press),
    "press-on": (3, press_on),
    "set-text": (4, set_text),
    "offer-text": (4, offer_text),
    "text": (3, print_text),
    "wait-text": (4, wait_text),
    "wait-focus": (3, wait_focus),
    "wait-label": (5, wait_label),
    "focus": (3, focus),
    "on-screen": (3, on_screen),
    "centre": (3, print_centre),
    "listen": (1, listen),
}


def main(argv):
    Atspi.set_timeout(10000, 15000)  # a program busy loading its music still answers in the end
    command, args = argv[1] if len(argv) > 1 else "", argv[2:]
    if command == "dump" and len(args) <= 1:
        print(picture(int(args[0]) if args else None))
    elif command in COMMANDS and len(args) == COMMANDS[command][0]:
        COMMANDS[command][1](int(args[0]), *args[1:])
    else:
        raise SystemExit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
