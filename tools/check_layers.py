#!/usr/bin/env python3
"""Checks that every #include of the programs' sources points down the layers (README,
"Layers"): a file may include files of its own layer and of the layers below it, and a file
of a layer without Qt may not reach a Qt header, directly or through the project's headers.

Usage: check_layers.py [source folder]. Prints each offending include and exits 1 when there
is one; prints the layers with their file counts otherwise. With --self-test instead, checks a
small made-up tree and exits 1 unless exactly its faults are found.
"""

import re
import subprocess
import sys
import tempfile
from pathlib import Path

# Lowest first. A path belongs to the layer of its longest matching prefix. `qt` says whether
# the layer may use Qt.
LAYERS = [
    ("common", False, ["common/"]),
    ("platform", False, ["platform/"]),
    # The socket control and the event-loop seam it runs on; Qt's loop implements the seam
    # in platform/qt.
    ("platform/net", False, ["platform/net/"]),
    ("platform/qt", True, ["platform/qt/"]),
    ("loader", False, ["loader/"]),
    # The program-wide state of start-up and of the windows' language, and the product's
    # identity.
    ("server/common", False, ["server/common/"]),
    ("localization", False, ["server/localization/"]),
    ("config", False, ["server/config/"]),
    ("transactions", False, ["server/transactions/"]),
    # The journal's stores, the accounts, and the one store the server chose, which know no
    # request: sign-in in the page layer reads the accounts through them.
    ("store", False, ["server/store/"]),
    # The request parser, the dispatcher, the page engine and sign-in. The engine knows no
    # server method: the methods layer hands it its table at start-up.
    ("pages", False, ["server/pages/"]),
    # The journal's pages: they read the page requests, frame the spreadsheet reply and ask
    # sign-in who may see what.
    ("journal", False, ["server/journal/"]),
    # The server methods, which join the page engine to the report, the journal and sign-in.
    ("methods", False, ["server/methods/"]),
    ("status", False, ["server/status/"]),
    # The connection server: the listener and the connections, over the socket control.
    ("net", False, ["server/net/"]),
    ("startup", False, ["server/startup/"]),
    # The server: its settings, the connection server and the journal's store it chose,
    # which the windows show and a test drives without them.
    ("server", False, ["server/server/"]),
    # The server without windows on a loop without Qt, and the loading of the windows.
    ("service", False, ["server/service/"]),
    # The windows: everything of the server that uses Qt, a library of its own.
    ("windows", True, ["server/windows/"]),
    # The program: the server with its windows where there is a display, else without.
    ("program", False, ["server/program/"]),
    # pelmora-admin, a program of its own beside the server: above everything of the server,
    # so that nothing of the server reaches it, and limited by REACHES to what it needs.
    ("admin", False, ["admin/"]),
]

# Layers that may include only some of the layers below them, besides their own.
REACHES = {
    # The store, the accounts and Config.qvo's values; never the server's requests in flight,
    # its windows or its start-up.
    "admin": {"common", "platform", "server/common", "config", "store", "pages", "journal"},
}

CHECKED = ("common/", "platform/", "loader/", "server/", "admin/")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
QT_HEADER = re.compile(r"^Q[A-Za-z]+(/|$)|^Qt[A-Z]")


def layer_of(path):
    best, best_len = None, -1
    for rank, (name, qt, prefixes) in enumerate(LAYERS):
        for prefix in prefixes:
            if path.startswith(prefix) and len(prefix) > best_len:
                best, best_len = (rank, name, qt), len(prefix)
    return best


def source_files(root):
    try:
        listed = subprocess.run(
            # New files too, before they are committed.
            ["git", "-C", str(root), "ls-files", "--cached", "--others", "--exclude-standard",
             "--", *CHECKED],
            check=True,
            capture_output=True,
            text=True,
        ).stdout.split()
    except (OSError, subprocess.CalledProcessError):  # a copy of the sources without git
        listed = [str(p.relative_to(root)) for d in CHECKED for p in (root / d).rglob("*")]
    return sorted(f for f in listed if f.endswith((".cpp", ".h")))


def problems_of(root, files):
    known = set(files)

    includes = {}  # file -> (project includes as paths from the root, Qt headers)
    for f in files:
        text = (root / f).read_text(encoding="utf-8", errors="replace")
        project, qt = [], []
        for kind, name in INCLUDE.findall(text):
            if kind == "<":
                if QT_HEADER.match(name):
                    qt.append(name)
                continue
            # Quoted names are from the root, or beside the including file.
            beside = str(Path(f).parent / name)
            project.append(name if name in known else beside)
        includes[f] = (project, qt)

    problems = []
    for f in files:
        layer = layer_of(f)
        if layer is None:
            problems.append(f"{f}: belongs to no layer")
            continue
        rank, name, may_use_qt = layer
        for target in includes[f][0]:
            if target not in known:
                continue  # a generated or outside file
            t_rank, t_name, _ = layer_of(target)
            if t_rank > rank:
                problems.append(f"{f} ({name}) includes {target} ({t_name}), a higher layer")
            elif name in REACHES and t_name != name and t_name not in REACHES[name]:
                problems.append(f"{f} ({name}) includes {target} ({t_name}), out of its reach")
        if may_use_qt:
            continue
        # A layer without Qt: no Qt header through any chain of project headers.
        seen, stack = set(), [(f, [f])]
        while stack:
            current, chain = stack.pop()
            if current in seen or current not in includes:
                continue
            seen.add(current)
            project, qt = includes[current]
            if qt:
                via = " -> ".join(chain)
                problems.append(f"{f} ({name}, without Qt) reaches <{qt[0]}> through {via}")
                break
            stack.extend((t, chain + [t]) for t in project)
    return problems


def self_test():
    tree = {
        "common/Text.h": '#include "server/pages/Page.h"\n',  # upward
        "server/pages/Page.h": '#include "common/Text.h"\n#include <string>\n',
        "server/config/Config.h": '#include "Values.h"\n',
        "server/config/Values.h": "#include <QString>\n",  # Qt in a layer without it
        "server/windows/frmSockets.h": '#include <QWidget>\n#include "server/config/Config.h"\n',
        "server/startup/Startup.h": '#include "common/Text.h"\n',
        # Within its reach, and out of it.
        "admin/Commands.h": '#include "server/pages/Page.h"\n#include "server/startup/Startup.h"\n',
    }
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in tree.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text)
        problems = problems_of(root, source_files(root))
    expected = [
        "admin/Commands.h (admin) includes server/startup/Startup.h (startup), out of its reach",
        "common/Text.h (common) includes server/pages/Page.h (pages), a higher layer",
        "server/config/Config.h (config, without Qt) reaches <QString> through "
        "server/config/Config.h -> server/config/Values.h",
        "server/config/Values.h (config, without Qt) reaches <QString> through "
        "server/config/Values.h",
    ]
    if problems != expected:
        print("expected:\n  " + "\n  ".join(expected) + "\nfound:\n  " + "\n  ".join(problems))
        return 1
    print("the made-up tree's upward include, Qt include and include out of reach are found")
    return 0


def main():
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    files = source_files(root)
    problems = problems_of(root, files)
    if problems:
        print("\n".join(problems))
        return 1
    for rank, (name, qt, _) in enumerate(LAYERS):
        count = sum(1 for f in files if layer_of(f)[0] == rank)
        print(f"{rank + 1:2} {name:<13} {'Qt' if qt else '  '} {count:3} files")
    print(f"{len(files)} files, every include points down the layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
