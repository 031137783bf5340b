#!/usr/bin/env python3
"""Records the focus events an X window receives, one a line: "FocusIn Grab 3".

Usage: focus_events.py WINDOW LOG_FILE READY_FILE
"""
import sys

from Xlib import X, display

MODES = {X.NotifyNormal: "Normal", X.NotifyGrab: "Grab", X.NotifyUngrab: "Ungrab", X.NotifyWhileGrabbed: "WhileGrabbed"}

d = display.Display()
window = d.create_resource_object("window", int(sys.argv[1], 0))
window.change_attributes(event_mask=X.FocusChangeMask)
d.sync()
log = open(sys.argv[2], "a", buffering=1)
open(sys.argv[3], "w").close()
while True:
    e = d.next_event()
    if e.type in (X.FocusIn, X.FocusOut):
        log.write("%s %s %d\n" % ("FocusIn" if e.type == X.FocusIn else "FocusOut", MODES.get(e.mode, e.mode), e.detail))
