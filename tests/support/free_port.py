"""Prints a TCP port below 32768 (the server takes no higher one) that nothing listens on."""
import random
import socket

for _ in range(100):
    port = random.randrange(20000, 32768)
    with socket.socket() as s:
        try:
            s.bind(("0.0.0.0", port))
        except OSError:
            continue
    print(port)
    break
else:
    raise SystemExit("no free port found")
