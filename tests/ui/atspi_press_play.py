#!/usr/bin/env python3
"""A screen reader's view of Tidelark over the real AT-SPI bus: finds the application by
name, its enabled "Play" button and presses it through the accessible action; the test that
runs it checks that the story plays. Exit 0 on success, 1 with a reason."""
import sys
import time

try:
    import pyatspi
except ImportError as error:
    print(f"pyatspi is missing ({error}): install python3-pyatspi", file=sys.stderr)
    sys.exit(1)

APP = sys.argv[1] if len(sys.argv) > 1 else "tidelark"
TIMEOUT = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == APP:
            return app
    return None


def button(app, name):
    def match(node):
        try:
            return (node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name == name
                    and node.getState().contains(pyatspi.STATE_ENABLED)
                    and node.getState().contains(pyatspi.STATE_SHOWING))
        except Exception:  # a node that went away while the tree was walked
            return False
    return pyatspi.findDescendant(app, match)


def wait_for(what, find):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    print(f"gave up after {TIMEOUT:.0f} s waiting for {what}", file=sys.stderr)
    sys.exit(1)


app = wait_for(f"the application '{APP}' on the accessibility bus", application)
play = wait_for("an enabled 'Play' button", lambda: button(app, "Play"))
action = play.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
if not names:
    print("the Play button offers no action", file=sys.stderr)
    sys.exit(1)
press = names.index("Press") if "Press" in names else 0
if not action.doAction(press):
    print(f"the Play button refused its action {names[press]!r}", file=sys.stderr)
    sys.exit(1)
print("pressed Play over AT-SPI")
