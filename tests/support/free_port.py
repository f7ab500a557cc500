"""Prints a TCP port below 32768 (the server takes no higher one) that nothing listens on.

The port is free when asked, not reserved: a test that starts a server on it must start it
again on another port when the server says the port is in use. With --hold, listens on the
port itself instead (on every address), prints "held PORT" and keeps it until it is ended.
"""
import random
import socket
import sys
import time

hold = "--hold" in sys.argv[1:]
for _ in range(100):
    port = random.randrange(20000, 32768)
    s = socket.socket()
    try:
        if hold:  # a port of a connection just ended, as any other holder would take it
            s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("0.0.0.0", port))
        if hold:
            s.listen()
    except OSError:
        s.close()
        continue
    if not hold:
        s.close()
        print(port)
        break
    print("held", port, flush=True)
    while True:
        time.sleep(3600)
else:
    raise SystemExit("no free port found")
