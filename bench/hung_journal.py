#!/usr/bin/env python3
"""A shared journal that hangs under a running server: how long pages wait, how many reports
are answered and how many reach the database once it answers again.

A temporary PostgreSQL server (Unix socket only) is the shared journal. After one warm-up
report, every process of the database is stopped with SIGSTOP for HANG seconds; meanwhile
REPORTS reports go out, one after another, each followed by a style sheet; then SIGCONT.
With --kill the server is killed during the hang and started again after it.

Usage: bench/hung_journal.py SERVER_PROGRAM [--hang 20] [--reports 20] [--kill]
"""
import argparse
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time

NOBODY = 65534
# How long a client waits for a reply before it gives up, as a nurse's browser would.
PATIENCE = 10


def as_cluster_user():
    if os.geteuid() == 0:
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def pg_bin():
    for version in sorted(os.listdir("/usr/lib/postgresql"), reverse=True):
        path = f"/usr/lib/postgresql/{version}/bin"
        if os.path.exists(f"{path}/initdb"):
            return path
    raise SystemExit("PostgreSQL is not installed")


def free_port():
    """A free port the server can take: its port number is a signed 16-bit one."""
    import random
    while True:
        port = random.randrange(20000, 32000)
        with socket.socket() as s:
            try:
                s.bind(("0.0.0.0", port))
                return port
            except OSError:
                continue


def request(port, text, limit):
    """The whole reply and the seconds it took; an empty reply when `limit` passed."""
    start = time.monotonic()
    data = b""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=limit) as s:
            s.sendall(text.encode("latin-1"))
            while True:
                chunk = s.recv(65536)
                if not chunk:
                    break
                data += chunk
    except OSError:
        pass
    return data, time.monotonic() - start


def signal_cluster(data, sig):
    with open(f"{data}/postmaster.pid") as f:
        postmaster = int(f.readline())
    os.kill(postmaster, sig)
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == postmaster:
            os.kill(int(pid), sig)


def start_server(program, folder):
    return subprocess.Popen([program], cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=open(f"{folder}/stderr.txt", "a"),
                            env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))


def wait_listening(port, folder):
    for _ in range(300):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise SystemExit("the server does not listen: " + open(f"{folder}/stderr.txt").read())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("server")
    parser.add_argument("--hang", type=float, default=20)
    parser.add_argument("--reports", type=int, default=20)
    parser.add_argument("--kill", action="store_true")
    args = parser.parse_args()

    work = tempfile.mkdtemp()
    os.chmod(work, 0o777)
    data, sock = f"{work}/data", f"{work}/socket"
    os.mkdir(sock)
    os.chmod(sock, 0o777)
    bin_ = pg_bin()
    run = lambda *cmd: subprocess.run(cmd, preexec_fn=as_cluster_user, check=True,
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    run(f"{bin_}/initdb", "-D", data, "-U", "journal", "-A", "trust", "--no-sync")
    run(f"{bin_}/pg_ctl", "-D", data, "-l", f"{work}/pg.log", "-w", "-o",
        f"-k {sock} -p 5432 -c listen_addresses=''", "start")
    psql = lambda sql: subprocess.run(
        ["psql", "-h", sock, "-U", "journal", "-d", "postgres", "-Atc", sql],
        capture_output=True, text=True).stdout.strip()
    site = f"{work}/site"
    os.makedirs(f"{site}/bin")
    shutil.copy(args.server, f"{site}/bin/Qvo-3a.exe")
    # The shared journal's store is the library the build made beside the server.
    shutil.copy(os.path.join(os.path.dirname(args.server), "pelmora-postgres.so"), f"{site}/bin/")
    with open(f"{site}/style.css", "w") as f:
        f.write("body { color: black; }\n" * 40)
    with open(f"{site}/tx.asp", "w") as f:
        f.write('<p>\r\n<div method="qvo.PostTrans()">x</div>\r\n</p>')
    port = free_port()
    with open(f"{site}/Config.qvo", "w") as f:
        f.write(f"LANGUAGE1=en-US\r\nSERVERPORT={port}\r\n"
                f"JOURNAL=postgresql:///postgres?host={sock}&port=5432&user=journal\r\n")
    server = start_server(f"{site}/bin/Qvo-3a.exe", site)
    try:
        wait_listening(port, site)
        tx = lambda tid: (f"GET /tx.asp?tid={tid}&Time=126/12/18+10:30&By=JD1&For=2011"
                          f"&Svc=Comment&cmt=x HTTP/1.0\r\n\r\n")
        request(port, tx("warm"), 30)
        signal_cluster(data, signal.SIGSTOP)
        hung = time.monotonic()
        # The database answers again after the hang, whatever the server does meanwhile.
        thaw = threading.Timer(args.hang, signal_cluster, (data, signal.SIGCONT))
        thaw.start()
        # Spread over the first half of the hang, each with a browser's patience, at their
        # own times whatever the server does with those before.
        spacing = args.hang / 2 / args.reports
        replies = [None] * args.reports
        sheets = [None] * args.reports

        def client(i):
            time.sleep(max(0.0, hung + i * spacing - time.monotonic()))
            sheet = threading.Thread(target=lambda: sheets.__setitem__(
                i, request(port, "GET /style.css HTTP/1.0\r\n\r\n", PATIENCE)))
            sheet.start()
            replies[i] = request(port, tx(f"r{i}"), PATIENCE)
            sheet.join()

        clients = [threading.Thread(target=client, args=(i,)) for i in range(args.reports)]
        for c in clients:
            c.start()
        for c in clients:
            c.join()
        acknowledged = sum(b"Recorded" in reply for reply, _ in replies)
        report_waits = [took for _, took in replies]
        sheet_waits = [took for reply, took in sheets if reply]
        sheet_waits += [PATIENCE for reply, _ in sheets if not reply]
        if args.kill:
            server.kill()
            server.wait()
        thaw.join()
        if args.kill:
            server = start_server(f"{site}/bin/Qvo-3a.exe", site)
            wait_listening(port, site)
        arrived = 0
        for _ in range(600):
            count = psql("SELECT count(*) FROM transactions WHERE tid LIKE 'r%'")
            arrived = int(count) if count.isdigit() else 0
            if arrived >= args.reports:
                break
            time.sleep(0.1)
        print(f"hang {args.hang:g} s{' with the server killed' if args.kill else ''}: "
              f"reports acknowledged {acknowledged}/{args.reports}, "
              f"in the database afterwards {arrived}/{args.reports}; "
              f"report wait max {max(report_waits) * 1000:.0f} ms, "
              f"style sheet wait max {max(sheet_waits) * 1000:.0f} ms")
    finally:
        server.kill()
        signal_cluster(data, signal.SIGCONT)
        subprocess.run([f"{bin_}/pg_ctl", "-D", data, "-m", "immediate", "stop"],
                       preexec_fn=as_cluster_user, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        if not os.environ.get("KEEP"): shutil.rmtree(work, ignore_errors=True)
        else: print(work)


if __name__ == "__main__":
    main()
