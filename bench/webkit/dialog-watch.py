# Watches the virtual display for a top-level window of the given title: prints the wall-clock
# time (ms) at which each one appears, then closes it as its close button does (a save dialog
# closed this way answers as Cancel). Used by bench/designer-storage-bench.mjs.
# With --boxes, only the windows of that title that stand over another (the program's message
# boxes, which carry the program's own title) are closed, as the road's desktop test closes
# them: used by bench/road-bench-webkit.mjs.
#
#   python3 bench/webkit/dialog-watch.py "Save High-Res PNG (FRONT Side)"   (DISPLAY set)
#   python3 bench/webkit/dialog-watch.py --boxes "PLIX CARDWRIGHT"
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library('X11'))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XGetTransientForHint.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong)]
ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ErrorHandler(lambda display, event: 0)
x11.XSetErrorHandler(ignore_errors)


class ClientMessage(ctypes.Structure):
    _fields_ = [('type', ctypes.c_int), ('serial', ctypes.c_ulong), ('send_event', ctypes.c_int),
                ('display', ctypes.c_void_p), ('window', ctypes.c_ulong), ('message_type', ctypes.c_ulong),
                ('format', ctypes.c_int), ('data', ctypes.c_long * 5), ('pad', ctypes.c_long * 16)]


boxes_only = sys.argv[1] == '--boxes'
title = sys.argv[-1].encode()
display = x11.XOpenDisplay(None)
if not display:
    sys.exit('no display')
root = x11.XDefaultRootWindow(display)
protocols = x11.XInternAtom(display, b'WM_PROTOCOLS', 0)
delete = x11.XInternAtom(display, b'WM_DELETE_WINDOW', 0)


def find():
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    found = None
    if x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(count)):
        for i in range(count.value):
            name = ctypes.c_char_p()
            if x11.XFetchName(display, children[i], ctypes.byref(name)) and name.value:
                over = ctypes.c_ulong()
                if name.value == title and (not boxes_only or x11.XGetTransientForHint(display, children[i], ctypes.byref(over))):
                    found = children[i]
                x11.XFree(name)
            if found:
                break
        if children:
            x11.XFree(children)
    return found


while True:
    window = find()
    if window is None:
        time.sleep(0.003)
        continue
    print(int(time.time() * 1000), flush=True)
    event = ClientMessage(type=33, window=window, message_type=protocols, format=32)
    event.data[0] = delete
    while find() == window:
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
        time.sleep(0.05)
