#!/usr/bin/env python3
"""Exits 0 when another client holds the keyboard grab (a locker does), 1 when none does.

It asks for a grab on a window of its own that is never mapped: the X server answers
AlreadyGrabbed when another client holds the keyboard, else refuses the window; nothing is
taken either way.
"""
import sys

from Xlib import X, display

d = display.Display()
root = d.screen().root
probe = root.create_window(-1, -1, 1, 1, 0, 0, X.InputOnly, X.CopyFromParent, override_redirect=True)
result = probe.grab_keyboard(False, X.GrabModeAsync, X.GrabModeAsync, X.CurrentTime)
if result == X.GrabSuccess:
    d.ungrab_keyboard(X.CurrentTime)
d.sync()
sys.exit(0 if result == X.AlreadyGrabbed else 1)
