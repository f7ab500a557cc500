#!/usr/bin/env python3
"""Writes the care-log pages of site/ in every language folder the server chooses from a
browser's Accept-Language, from the server's own code tables and the texts in site_pages/.

The code tables come from the program print_code_tables (built with the server), so the form
and the codes page list exactly the rows the server reports with. With --check nothing is
written: the run fails when a committed page differs from what the tables and texts make.

    python3 tools/make_site_pages.py --tables build/ci/tools/print_code_tables [--check]
"""
import argparse
import html
import importlib
import json
import re
import subprocess
import sys
from pathlib import Path
from urllib.parse import quote

sys.dont_write_bytecode = True  # nothing to clean up in tools/ after a run
sys.path.insert(0, str(Path(__file__).resolve().parent))
from site_pages import layout  # noqa: E402

ROOM_TEXT = re.compile(r"^Room (\d{3})-(\d) (.+) $")


class Tables:
    def __init__(self, lines):
        self.lines = list(lines)
        self.rows = {"nurse": [], "resident": [], "service": []}
        # The amounts the server takes in a metric unit, by the ounce field they stand for.
        self.metric = {}
        # The transaction's fields in the server's order: the form's key, the journal's column,
        # the kind, the most characters the journal takes, the journal page's label and unit.
        self.fields = []
        # Active pages are expanded only below this many characters (includes and method
        # results count), so a page must leave room for what its method blocks insert.
        self.page_limit = None
        # The name the server gives the facility while Config.qvo names none.
        self.facility = None
        # The groups of the form's services, as the server's lists know them.
        self.groups = []
        for line in lines:
            if line.startswith("metric\t"):
                _, field, unit, ounces, least, most = line.split("\t")
                self.metric[ounces] = {"field": field, "unit": unit, "min": int(least),
                                       "max": int(most)}
                continue
            if line.startswith("field\t"):
                _, key, column, kind, longest, label, unit = line.split("\t")
                self.fields.append({"key": key, "column": column, "kind": kind,
                                    "longest": int(longest), "label": label, "unit": unit})
                continue
            if line.startswith("group\t"):
                self.groups.append(line.split("\t")[1])
                continue
            if line.startswith("limit\tpage\t"):
                self.page_limit = int(line.split("\t")[2])
                continue
            if line.startswith("facility\t"):
                self.facility = line.split("\t", 1)[1]
                continue
            table, code, text, field, after = line.split("\t")
            self.rows[table].append({"code": code, "text": text, "field": field,
                                     "after": after})
        for table, rows in self.rows.items():
            if not rows:
                raise SystemExit(f"the code tables printed no {table} rows")
        if not self.fields or not self.page_limit or not self.facility:
            raise SystemExit("the code tables printed no transaction fields, no page limit or "
                             "no facility")

    @classmethod
    def from_tool(cls, tool):
        out = subprocess.run([tool], check=True, capture_output=True).stdout
        return cls(out.decode("cp1252").splitlines())

    def nurses(self):
        """(code, name) sorted by name, the way a nurse looks for her own."""
        return sorted(((r["code"], r["text"].strip()) for r in self.rows["nurse"]),
                      key=lambda n: n[1])

    def residents(self):
        """(code, room, bed, name) in room order; the codes are the room and the bed."""
        out = []
        for r in self.rows["resident"]:
            m = ROOM_TEXT.match(r["text"])
            if not m or r["code"] != m.group(1) + m.group(2):
                raise SystemExit(f"resident {r['code']!r}: text {r['text']!r} does not read "
                                 "'Room <room>-<bed> <name> ' with the code's room and bed")
            out.append((r["code"], m.group(1), m.group(2), m.group(3)))
        return sorted(out, key=lambda r: r[0])

    def services(self):
        return {r["code"]: r for r in self.rows["service"]}

    def field(self, key):
        return next((f for f in self.fields if f["key"] == key), None)

    def values(self):
        """The keys of the fields the form takes besides the id, the time and the codes."""
        return [f["key"] for f in self.fields if f["kind"] == "value"]

    def labelled(self):
        """(label, service code, field) of each field the journal's details name, in the
        server's order; the service is the one whose row shows the field."""
        out = []
        for f in self.fields:
            if f["label"]:
                codes = [c for c, r in self.services().items() if r["field"] == f["key"]]
                out.append((f["label"], codes[0] if len(codes) == 1 else None, f))
        return out

    def field_spec(self, key):
        """How the form takes a field (site_pages/layout.py), a text's length limit the
        journal's."""
        spec = dict(layout.FIELDS[key])
        if spec["kind"] in ("note", "text"):
            spec["max"] = self.field(key)["longest"]
        return spec


def check_layout(tables, catalogs):
    """Every service in exactly one group, every field known, every text in every language."""
    problems = []
    services = tables.services()
    grouped = [c for _, codes in layout.SERVICE_GROUPS for c in codes]
    keys = [key for key, _ in layout.SERVICE_GROUPS]
    if keys != tables.groups:
        problems.append(f"site_pages/layout.py has the service groups {keys}, the server's "
                        f"lists {tables.groups} (kServiceGroups): the same, in the same order")
    for code in services:
        if grouped.count(code) != 1:
            problems.append(f"service {code!r} stands in {grouped.count(code)} groups of "
                            "site_pages/layout.py (needs exactly one)")
    for code in grouped:
        if code not in services:
            problems.append(f"site_pages/layout.py groups {code!r}, which the server's "
                            "service table does not have")
    for code, row in services.items():
        if row["field"] and row["field"] not in layout.FIELDS:
            problems.append(f"service {code!r} shows field {row['field']!r}, which "
                            "site_pages/layout.py does not describe")
        if row["field"] and not tables.field(row["field"]):
            problems.append(f"service {code!r} shows field {row['field']!r}, which is no "
                            "field of the server's transaction")
    for label, code, field in tables.labelled():
        if not code:
            problems.append(f"the journal names the field {field['key']!r} {label!r}, and no "
                            "single service row shows it, whose label the page could use")
    for ounces in tables.metric:
        if layout.FIELDS.get(ounces, {}).get("kind") != "oz" or \
                not layout.FIELDS[ounces].get("unit_choice"):
            problems.append(f"the server takes {ounces!r} in a metric unit, and "
                            "site_pages/layout.py describes no ounce field with a unit choice "
                            "of that name")
    english = catalogs["en-US"]
    for lang, cat in catalogs.items():
        for name in CATALOG_TABLES:
            missing = set(getattr(english, name)) - set(getattr(cat, name))
            extra = set(getattr(cat, name)) - set(getattr(english, name))
            problems += [f"{lang}: {name} lacks {k!r}" for k in sorted(missing)]
            problems += [f"{lang}: {name} has unknown {k!r}" for k in sorted(extra)]
        problems += [f"{lang}: no label for service {c!r}" for c in services
                     if not cat.SERVICES.get(c)]
        problems += [f"{lang}: label for unknown service {c!r}" for c in cat.SERVICES
                     if c not in services]
    if problems:
        raise SystemExit("the pages cannot be made:\n  " + "\n  ".join(problems))


# The tables of texts every language file has, each with the keys of the English one.
CATALOG_TABLES = ("TEXT", "GROUPS", "JOURNAL", "ADMIN", "DAY")

# What the audit log calls each thing it notes, in the order of the filter's choices.
AUDIT_ACTIONS = ("signin", "signin-failed", "signin-refused", "signout", "journal-view",
                 "csv-export", "entry-view", "record", "correct", "account-add",
                 "account-disable", "account-enable", "account-password", "emergency-link",
                 "emergency-signin", "journal-backup", "journal-restore", "codes-change")

# The kinds of sign-in outcome the server names in the class of its paragraph.
SIGNIN_OUTCOMES = ("Failed", "Locked", "SignedOut", "Required", "Forged", "Unavailable")


def esc(text):
    return html.escape(text, quote=True)


def words_attr(words):
    """A data-words attribute: the page's own words for the English ones the server writes.
    In single quotes, so that the many double quotes of the JSON stand as they are: the
    journal's table has only the room its page leaves."""
    text = json.dumps(words, ensure_ascii=False, sort_keys=True)
    for sign, reference in (("&", "&amp;"), ("<", "&lt;"), (">", "&gt;"), ("'", "&#39;")):
        text = text.replace(sign, reference)
    return f"data-words='{text}'"


def slug(code):
    """An id for a code; codes hold "/", "." and "-"."""
    return re.sub(r"[^A-Za-z0-9]", "_", code)


class Page:
    """The links of one language's pages. Pages in language folders link to the explicit
    folders (/de-DE/trans.htm), so a language chosen with the switch stays chosen and a page
    reads the same under /trans.htm and /de-DE/trans.htm. The top folder's help and update
    pages are also opened as files by the status window, so they link relatively."""

    APP = {"home": "index.htm", "trans": "trans.htm", "report": "report.asp",
           "codes": "codes.htm", "journal": "journal.htm", "admin": "admin.htm",
           "signin": "signin.htm", "accounts": "accounts.htm", "audit": "audit.htm",
           "day": "day.htm", "facility": "facility.htm"}
    SUB = {"help": ("help", "index.htm"), "port": ("help", "er0010.htm"),
           "updates": ("updates", "index.htm")}

    # The name of the facility where a page is read as a file, without the server.
    FACILITY = ""

    def __init__(self, lang, cat, relative_from=None, lists_in_place=False):
        self.lang, self.cat, self.relative_from = lang, cat, relative_from
        self.html_lang = next(h for c, h, _ in layout.LANGUAGES if c == lang)
        self.lists_in_place = lists_in_place

    def listed(self, method, place, built_in):
        """A list of nurses, residents or services, which the server writes at each request
        from its tables and the facility's own rows: a method block naming where it stands.
        The services' labels are this language's, so a group's block holds the group's built-in
        list, one item a line, for the server to change (a block each: the engine's limit counts
        a block's text and its result together); the nurses' and residents' names it has itself.
        With lists_in_place the built-in list stands in the page instead, as the server
        writes it without facility rows."""
        if self.lists_in_place:
            return built_in
        inner = built_in if method == "Services" else ""
        return f'<div method="qvo.{method}({place})">{inner}</div>'

    def facility(self):
        """The facility's name, which the server writes from Config.qvo (the shipped name when
        that names none). The pages the status window also opens as files name it as shipped:
        there nobody fills in a block."""
        return esc(self.FACILITY) if self.relative_from else '<div method="qvo.Facility()"></div>'

    def facility_address(self):
        return "" if self.relative_from else '<div method="qvo.FacilityAddress()"></div>'

    def t(self, key, **values):
        text = self.cat.TEXT[key]
        return esc(text.format(**values) if values else text).replace("{facility}",
                                                                       self.facility())

    def a(self, key):
        return esc(self.cat.ADMIN[key])

    def url(self, target, lang=None):
        lang = lang or self.lang
        if target in self.APP:
            name = self.APP[target]
            if self.relative_from:
                return "../" + name
            return f"/{lang}/{name}"
        folder, name = self.SUB[target]
        if self.relative_from:
            if folder != self.relative_from:
                return f"../{folder}/{name}"
            return name if lang == self.lang else f"{lang}/{name}"
        return f"/{folder}/{lang}/{name}"

    def csv_url(self):
        """The journal's spreadsheet file under the page's language folder: the server answers
        a refused export in the language its address names."""
        return f"/{self.lang}/carelog.csv"

    def asset(self, name):
        return ("../" if self.relative_from else "/") + name

    def links(self):
        return {k: self.url(k) for k in list(self.APP) + list(self.SUB)}

    def frame(self, key, title, main, body_class=""):
        nav = [("home", "nav_home"), ("trans", "nav_trans"), ("journal", "nav_journal"),
               ("codes", "nav_codes"), ("help", "nav_help")]
        here, chosen = ' aria-current="page"', ' aria-current="true"'
        menu = "\n".join(
            f'<li><a href="{self.url(k)}"{here if k == key else ""}>{self.t(label)}</a></li>'
            for k, label in nav)
        switch = "\n".join(
            f'<li><a href="{self.url(key, code)}" hreflang="{h}" lang="{h}"'
            f'{chosen if code == self.lang else ""}>{esc(name)}</a></li>'
            for code, h, name in layout.LANGUAGES)
        cls = f' class="{body_class}"' if body_class else ""
        # The server fills the session bar only where sign-in is on; its words are English,
        # the page's stand beside them. No div wraps the block: the engine's scan for method
        # blocks would end at it, and the page's other blocks would stay unexpanded.
        session = words_attr({"Sign in": self.cat.TEXT["session_signin"],
                              "Sign out": self.cat.TEXT["session_signout"],
                              "Signed in as": self.cat.TEXT["session_as"]})
        return f"""<!DOCTYPE html>
<html lang="{self.html_lang}">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>{self.t("site") if key == "home" else esc(title) + " · " + self.t("site")}</title>
<link rel="stylesheet" href="{self.asset("style.css")}">
<link rel="icon" href="{self.asset("favicon.ico")}">
<script src="{self.asset("care.js")}" defer></script>
</head>
<body data-page="{key}"{cls}>
<a class="skip" href="#main">{self.t("skip")}</a>
<header class="banner">
<a class="brand" href="{self.url("home")}"><img src="{self.asset("img/logo.gif")}" alt="" width="48" height="48"> {self.t("site")}{self.facility_address()}</a>
<p class="printed" data-printed="{self.t("printed")}"></p>
<nav class="menu" aria-label="{self.t("nav")}"><ul>
{menu}
</ul></nav>
<nav class="languages" aria-label="{self.t("languages")}"><ul>
{switch}
</ul></nav>
<section class="account" {session}><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>{esc(title)}</h1>
{main.strip()}
</main>
<footer class="foot">
<a href="{self.url("home")}">{self.t("foot_home")}</a> · <a href="{self.url("admin")}">{self.t("foot_admin")}</a>
</footer>
</body>
</html>
"""


# ---- the pages ----------------------------------------------------------------------------

def home_page(p, tables):
    items = [
        ("trans", "menu_trans", "menu_trans_hint", ""),
        ("journal", "menu_today", None, ' data-journal="today"'),
        ("journal", "menu_by_resident", None, ' data-journal="for"'),
        ("journal", "menu_by_nurse", None, ' data-journal="by"'),
        ("csv", "menu_csv", None, ""),
        ("codes", "menu_codes", None, ""),
        ("help", "menu_help", None, ""),
    ]
    lis = []
    for target, label, hint, extra in items:
        href = p.csv_url() if target == "csv" else p.url(target) + {' data-journal="for"': "#for", ' data-journal="by"': "#by"}.get(
            extra, "")
        hint_html = f' <span class="hint">{p.t(hint)}</span>' if hint else ""
        lis.append(f'<li><a href="{href}"{extra}>{p.t(label)}</a>{hint_html}</li>')
    main = f"""<div method="qvo.welcome"></div>
<h2>{p.t("home_heading")}</h2>
<ul class="tasks">
{chr(10).join(lis)}
</ul>
"""
    return p.frame("home", p.cat.TEXT["home_title"], main)


def field_input(code, field, spec, kind, labelled):
    ids = f'id="f-{field}" name="{field}" data-service="s-{slug(code)}" data-kind="{kind}"'
    limits = f' data-min="{spec.get("min", "")}" data-max="{spec["max"]}"'
    labelled = f'aria-labelledby="l-{slug(code)}{" u-" + field if labelled else ""}"'
    described = f'aria-describedby="e-{field}"'
    if kind == "note":
        return f'<textarea {ids}{limits} rows="3" {labelled} {described}></textarea>'
    if kind == "text":
        return f'<input type="text" {ids}{limits} autocomplete="off" {labelled} {described}>'
    mode = "decimal" if kind == "oz" else "numeric"
    return (f'<input type="text" inputmode="{mode}" size="5" {ids}{limits} autocomplete="off" '
            f'{labelled} {described}>')


def amount_input(p, code, field, tables):
    spec = tables.field_spec(field)
    kind = spec["kind"]
    metric = tables.metric.get(field) if kind == "oz" else None
    error = f'<span class="error" id="e-{field}"></span>'
    hint = f' title="{p.t("oz_hint")}"' if kind == "oz" and p.cat.TEXT["oz_hint"] else ""
    if kind in ("note", "text"):
        control = field_input(code, field, spec, kind, False)
    elif not metric:
        control = (f'{field_input(code, field, spec, kind, True)} '
                   f'<span class="unit" id="u-{field}"{hint}>{p.t("unit_" + kind)}</span>')
    else:
        # The field of each unit, and the choice of unit, which the style sheet shows the
        # field of; the metric unit first where the page's language measures so.
        unit = metric["unit"]
        chosen = unit if p.lang in layout.METRIC_LANGUAGES else "oz"
        options = (f'<option value="{unit}" id="u-{metric["field"]}"'
                   f'{" selected" if chosen == unit else ""}>{p.t("unit_" + unit)}</option>'
                   f'<option value="oz" id="u-{field}"{hint}'
                   f'{" selected" if chosen == "oz" else ""}>{p.t("unit_oz")}</option>')
        choice = spec["unit_choice"]
        control = (f'{field_input(code, field, spec, kind, True)} '
                   f'{field_input(code, metric["field"], metric, unit, True)} '
                   f'<span class="visually-hidden" id="w-{field}">{p.t("unit_choice")}</span>'
                   f'<select class="unit" id="c-{field}" name="{choice}" data-units '
                   f'aria-labelledby="l-{slug(code)} w-{field}">{options}</select>')
        error += f'<span class="error" id="e-{metric["field"]}"></span>'
    return f'<span class="amount">{control}</span>{error}'


def service_item(p, row, tables):
    code = row["code"]
    sid = slug(code)
    box = f'<input type="checkbox" id="s-{sid}" value="{esc(code)}">'
    text = esc(p.cat.SERVICES[code])
    if not row["field"]:
        return f'<li>{box} <label for="s-{sid}">{text}</label></li>'
    label = f'<label for="s-{sid}" id="l-{sid}">{text}</label>'
    wide = " wide" if layout.FIELDS[row["field"]]["kind"] in ("note", "text") else ""
    return (f'<li class="with-amount{wide}">{box} {label} '
            f'{amount_input(p, code, row["field"], tables)}</li>')


def form_page(p, tables):
    t = p.cat.TEXT
    messages = " ".join(f'data-{k.replace("_", "-")}="{p.t(k)}"' for k in sorted(t)
                        if k.startswith("err_"))
    nurses = "\n".join(
        f'<li><input type="checkbox" id="n-{c}" value="{c}">'
        f' <label for="n-{c}">{esc(name)}</label></li>' for c, name in tables.nurses())
    residents = "\n".join(
        f'<li><input type="checkbox" id="r-{c}" value="{c}"> <label for="r-{c}"><span class="room">{room}-{bed}</span> '
        f'{esc(name)}</label></li>' for c, room, bed, name in tables.residents())
    services = tables.services()
    groups = []
    for key, codes in layout.SERVICE_GROUPS:
        items = "\n".join(service_item(p, services[c], tables) for c in codes)
        groups.append(p.listed("Services", f"form {key}",
                               f'<fieldset class="group" id="g-{key}"><legend>'
                               f'{esc(p.cat.GROUPS[key])}</legend>\n<ul class="choices">\n'
                               f'{items}\n</ul>\n</fieldset>'))
    # The correction part is disabled while hidden, so an ordinary record sends none of its
    # fields; the page's script opens it when the server shows the entry to correct. The
    # browser gives back none of the form's fields when the nurse returns to it: the page's
    # script does, and only to the sign-in that entered them.
    main = f"""<p>{p.t("trans_intro")}</p>
<noscript><p class="problem">{p.t("noscript")}</p></noscript>
<form id="trans" action="{p.url("report")}" method="get" novalidate autocomplete="off" {messages} data-correct-title="{p.t("correct_title")}" data-correct-refused="{p.t("correct_refused")}" data-values="{" ".join(tables.values())}">
<section class="problem" id="summary" role="alert" hidden></section>
<input type="hidden" name="Time" value="">
<input type="hidden" name="By" value="">
<input type="hidden" name="For" value="">
<input type="hidden" name="Svc" value="">
<fieldset class="part" id="when-part"><legend>{p.t("when")}</legend>
<label for="when">{p.t("when_label")}</label>
<input type="datetime-local" id="when" required aria-describedby="when-hint e-when">
<span class="hint" id="when-hint">{p.t("when_hint")}</span>
<span class="error" id="e-when"></span>
</fieldset>
<fieldset class="part" id="nurses"><legend>{p.t("nurses")}</legend>
<p class="hint">{p.t("nurses_hint")}</p>
<ul class="choices">
{p.listed("Nurses", "form", nurses)}
</ul>
<span class="error" id="e-nurses"></span>
</fieldset>
<fieldset class="part" id="residents"><legend>{p.t("residents")}</legend>
<p class="hint">{p.t("residents_hint")}</p>
<ul class="choices residents">
{p.listed("Residents", "form", residents)}
</ul>
<span class="error" id="e-residents"></span>
</fieldset>
<section class="part" id="services" aria-labelledby="services-heading">
<h2 id="services-heading">{p.t("services")}</h2>
<span class="error" id="e-services"></span>
{chr(10).join(groups)}
</section>
<div method="qvo.Correcting()"></div>
<fieldset class="part" id="correction" hidden disabled><legend>{p.t("correction")}</legend>
<p class="hint" id="correction-hint">{p.t("correction_hint")}</p>
<input type="hidden" name="corrects" value="">
<label for="reason">{p.t("reason_label")}</label>
<textarea id="reason" name="reason" maxlength="500" rows="3" aria-describedby="correction-hint e-reason"></textarea>
<span class="error" id="e-reason"></span>
<p class="void"><input type="checkbox" id="void" name="void" value="1"> <label for="void">{p.t("void_label")}</label></p>
</fieldset>
<input type="hidden" name="tid" value="">
<p class="actions"><button type="submit">{p.t("submit")}</button>
<button type="reset" class="secondary">{p.t("reset")}</button></p>
</form>
"""
    return p.frame("trans", t["trans_title"], main, "form")


def report_page(p, tables):
    note = p.cat.TEXT["report_language"]
    note_html = f'\n<p class="hint">{p.t("report_language")}</p>' if note else ""
    today = (f'<li><a href="{p.url("journal")}" data-journal="today">{p.t("report_today")}'
             "</a></li>\n")
    j = p.cat.JOURNAL
    outcomes = "\n".join(
        f'<p class="outcome {kind}" data-outcome="{kind}" hidden>{esc(j[key])}</p>'
        for kind, key in (("Recorded", "st_recorded"), ("AlreadyRecorded", "st_already"),
                          ("RecordedLocally", "st_kept"), ("NotRecorded", "st_not"),
                          ("Unavailable", "st_unavailable"), ("Unanswered", "st_unanswered"),
                          ("UnknownCode", "st_unknown_code")))
    # Refused for want of a session: the way to sign in leads back to the form, since what
    # was sent is not kept.
    signin = "/signin?next=" + quote(p.url("trans", p.lang), safe="")
    outcomes += (f'\n<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>'
                 f'{esc(j["st_signin_first"])} <a href="{esc(signin)}">'
                 f'{p.t("session_signin")}</a></p>')
    words = {"Correct this entry": j["Correct this entry"], "corrects": j["corrects"],
             "voids": j["voids"], "corrected_by": j["corrected_by"], "Reason": j["Reason"]}
    main = f"""{outcomes}
<p>{p.t("report_intro")}</p>{note_html}
<section class="report" lang="en" aria-label="{p.t("report_title")}" {words_attr(words)}>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="{p.url("trans")}" id="another">{p.t("record_another")}</a></li>
{today}</ul>
"""
    return p.frame("report", p.cat.TEXT["report_title"], main)


def wording(row):
    """A row's report text, with "…" where the report puts in the value of its field."""
    if not row["field"]:
        return row["text"].strip()
    return (row["text"] + "…" + row["after"]).strip()


def journal_page(p, tables):
    j = p.cat.JOURNAL
    nurses = "\n".join(f'<option value="{c}">{esc(name)}</option>' for c, name in tables.nurses())
    residents = "\n".join(f'<option value="{c}">{room}-{bed} {esc(name)}</option>'
                           for c, room, bed, name in tables.residents())
    words = {k: j[k] for k in ("Recorded", "Time", "By", "For", "Services", "Details", "From",
                               "Signed by", "Workstation", "Corrected",
                               "First", "Previous", "Next", "Last", "page", "one", "many",
                               "on_day", "in_room", "of_nurse", "export", "cut", "unreadable",
                               "waiting_one", "waiting_many",
                               "more", "page_more", "from_day", "to_day", "bad_day",
                               "none", "unknown_room", "unknown_nurse", "resident_day")}
    words.update(entry_words(p, tables))
    main = f"""<p>{esc(j["intro"])}</p>
<form id="filter" class="filter" action="{p.url("journal")}" method="get">
<p><label for="day">{esc(j["day"])}</label>
<input type="date" id="day" name="day"></p>
<p><label for="from">{esc(j["from_label"])}</label>
<input type="date" id="from" name="from"></p>
<p><label for="to">{esc(j["to_label"])}</label>
<input type="date" id="to" name="to"></p>
<p><label for="for">{esc(j["for"])}</label>
<select id="for" name="for">
<option value="">{esc(j["all"])}</option>
{p.listed("Residents", "filter", residents)}
</select></p>
<p><label for="by">{esc(j["by"])}</label>
<select id="by" name="by">
<option value="">{esc(j["all"])}</option>
{p.listed("Nurses", "filter", nurses)}
</select></p>
<p><button type="submit">{esc(j["show"])}</button></p>
</form>
<ul class="quick">
<li><a href="{p.url("journal")}" data-journal="today">{esc(j["today"])}</a></li>
<li><a href="{p.url("journal")}">{esc(j["everything"])}</a></li>
<li><a href="{p.csv_url()}" id="csv">{esc(j["csv"])}</a></li>
</ul>
{resident_day_form(p, tables, "resident-day", "day-", True)}
<section class="journal" {words_attr(words)}>
<div method="qvo.Journal()"></div>
</section>
"""
    return p.frame("journal", j["title"], main)


def entry_words(p, tables):
    """The page's words for what the server writes of an entry in English: the sign-in
    request, the services by code, the labels of the details and the unit of minutes."""
    j = p.cat.JOURNAL
    words = {"signin_first": p.cat.TEXT["signin_required"]}
    # The services column: each code by the form's label, as the codes page lists them.
    words["services"] = dict(p.cat.SERVICES)
    # The server names the amounts of a row by its own labels; the form's labels of the
    # services that show them stand in.
    words["details"] = {label: p.cat.SERVICES[code] for label, code, _ in tables.labelled()}
    words["details"].update({k: j[k] for k in ("Corrects", "Reason", "Void")})
    # The unit the server writes after a time in minutes, which the page's word replaces.
    words["units"] = {label: f["unit"] for label, _, f in tables.labelled()
                      if layout.FIELDS.get(f["key"], {}).get("kind") == "min"}
    words["min"] = p.cat.TEXT["unit_min"]
    return words


def resident_day_form(p, tables, form_id, prefix, titled):
    """The choice of a resident and a day, which opens that day's page; the address carries
    the room code and the day alone. `titled`: the form names itself, where the page's
    heading does not."""
    d = p.cat.DAY
    # The journal filter's list, retired residents included: a day in the past may be theirs.
    residents = p.listed("Residents", "filter", "\n".join(
        f'<option value="{c}">{room}-{bed} {esc(name)}</option>'
        for c, room, bed, name in tables.residents()))
    title = (f' aria-labelledby="{prefix}title">\n<p class="formtitle" id="{prefix}title">'
             f'{esc(d["form_title"])}</p>' if titled else ">")
    return f"""<form id="{form_id}" class="filter residentday" action="{p.url("day")}" method="get"{title}
<p><label for="{prefix}for">{esc(d["resident"])}</label>
<select id="{prefix}for" name="for" required>
<option value="">{esc(d["choose_resident"])}</option>
{residents}
</select></p>
<p><label for="{prefix}day">{esc(d["day"])}</label>
<input type="date" id="{prefix}day" name="day" required></p>
<p><button type="submit">{esc(d["show"])}</button></p>
</form>"""


def day_page(p, tables):
    d, j = p.cat.DAY, p.cat.JOURNAL
    words = {k: j[k] for k in ("Time", "By", "Services", "Details", "one", "many", "none",
                               "unknown_room", "unreadable")}
    words.update({k: d[k] for k in ("day_of", "choose", "bad_day", "Care time", "Times",
                                    "not_added", "left_out", "day_more", "in_journal", "cut")})
    words.update(entry_words(p, tables))
    main = f"""<p>{esc(d["intro"])}</p>
{resident_day_form(p, tables, "day-filter", "d-", False)}
<ul class="quick">
<li><a href="{p.url("journal")}">{esc(d["journal"])}</a></li>
<li><button type="button" class="print" data-print>{esc(d["print"])}</button></li>
</ul>
<section class="day" {words_attr(words)}>
<div method="qvo.ResidentDay()"></div>
</section>
"""
    return p.frame("day", d["title"], main)


def codes_page(p, tables):
    t = p.t
    nurses = "\n".join(f"<tr><td>{esc(name)}</td><td><code>{c}</code></td></tr>"
                       for c, name in tables.nurses())
    residents = "\n".join(f"<tr><td>{room}-{bed}</td><td>{esc(name)}</td><td><code>{c}</code>"
                          "</td></tr>" for c, room, bed, name in tables.residents())
    services = tables.services()
    bodies = []
    for key, codes in layout.SERVICE_GROUPS:
        rows = "\n".join(
            f"<tr><td>{esc(p.cat.SERVICES[c])}</td><td><code>{esc(c)}</code></td>"
            f'<td lang="en">{esc(wording(services[c]))}</td></tr>' for c in codes)
        bodies.append(p.listed("Services", f"codes {key}",
                               f'<tbody><tr><th colspan="3" scope="rowgroup">'
                               f"{esc(p.cat.GROUPS[key])}</th></tr>\n{rows}\n</tbody>"))
    main = f"""<p>{t("codes_intro")}</p>
<section class="side-by-side">
<section>
<h2 id="c-nurses">{t("codes_nurses")}</h2>
<table class="codes" aria-labelledby="c-nurses">
<thead><tr><th scope="col">{t("th_name")}</th><th scope="col">{t("th_code")}</th></tr></thead>
<tbody>
{p.listed("Nurses", "codes", nurses)}
</tbody>
</table>
</section>
<section>
<h2 id="c-residents">{t("codes_residents")}</h2>
<p>{t("rooms_note")}</p>
<table class="codes" aria-labelledby="c-residents">
<thead><tr><th scope="col">{t("th_room")}</th><th scope="col">{t("th_name")}</th><th scope="col">{t("th_code")}</th></tr></thead>
<tbody>
{p.listed("Residents", "codes", residents)}
</tbody>
</table>
</section>
</section>
<h2 id="c-services">{t("codes_services")}</h2>
<p>{t("amount_note")}</p>
<table class="codes services" aria-labelledby="c-services">
<thead><tr><th scope="col">{t("th_service")}</th><th scope="col">{t("th_code")}</th><th scope="col">{t("th_report")}</th></tr></thead>
{chr(10).join(bodies)}
</table>
"""
    return p.frame("codes", p.cat.TEXT["codes_title"], main)


def admin_page(p, tables):
    items = [(p.url("accounts"), "admin_accounts", "admin_accounts_hint"),
             (p.url("audit"), "admin_audit", "admin_audit_hint"),
             (p.url("facility"), "admin_codes", "admin_codes_hint"),
             ("/echo", "admin_echo", "admin_echo_hint"),
             (p.url("updates"), "admin_updates", "admin_updates_hint"),
             (p.url("port"), "admin_port", "admin_port_hint")]
    lis = "\n".join(f'<li><a href="{href}">{p.t(label)}</a> <span class="hint">{p.t(hint)}'
                    "</span></li>" for href, label, hint in items)
    main = f"""<p>{p.t("admin_intro")}</p>
<ul class="tasks">
{lis}
</ul>
"""
    return p.frame("admin", p.cat.TEXT["admin_title"], main)


def signin_page(p, tables):
    """The server answers /signin with this page; its block puts in where to go afterwards
    and, in English, how the last attempt ended. The page says the same in its language."""
    outcomes = "\n".join(
        f'<p class="outcome" data-signin="{kind}" '
        f'role="{"status" if kind == "SignedOut" else "alert"}" hidden>'
        f'{p.t("signin_" + kind.lower())}</p>' for kind in SIGNIN_OUTCOMES)
    main = f"""<p>{p.t("signin_intro")}</p>
{outcomes}
<form id="signin" class="signin" method="post" action="/signin">
<div method="qvo.SignIn()"></div>
<p><label for="name">{p.t("signin_name")}</label> <input type="text" id="name" name="name" autocomplete="username" required autocapitalize="none" spellcheck="false"></p>
<p><label for="password">{p.t("signin_password")}</label> <input id="password" name="password" type="password" autocomplete="current-password" required></p>
<p class="actions"><button type="submit">{p.t("signin_submit")}</button></p>
</form>
<p class="hint">{p.t("signin_help")}</p>
"""
    return p.frame("signin", p.cat.TEXT["signin_title"], main, "signin")


def accounts_page(p, tables):
    a = p.cat.ADMIN
    words = {"Name": a["th_name"], "Display name": a["th_display"], "Role": a["th_role"],
             "Nurse": a["th_nurse"], "Created": a["th_created"], "Disabled": a["th_disabled"],
             "Disable": a["disable"], "Enable": a["enable"], "Change": a["th_change"],
             "roles": {"nurse": a["role_nurse"], "admin": a["role_admin"]},
             "added": a["done_added"], "disabled": a["done_disabled"],
             "enabled": a["done_enabled"], "not_done": a["not_done"]}
    nurses = "\n".join(f'<option value="{c}">{esc(name)} ({c})</option>'
                       for c, name in tables.nurses())
    main = f"""<p>{p.a("accounts_intro")}</p>
<section class="admin" {words_attr(words)}>
<div method="qvo.Accounts()"></div>
</section>
<h2 id="add-heading">{p.a("add_heading")}</h2>
<form id="account-add" class="admin-form" method="post" action="{p.url("accounts")}" aria-labelledby="add-heading">
<input type="hidden" name="action" value="add">
<p><label for="an-name">{p.a("an_name")}</label>
<input type="text" id="an-name" name="name" required autocomplete="off" autocapitalize="none" spellcheck="false"></p>
<p><label for="an-display">{p.a("an_display")}</label>
<input type="text" id="an-display" name="display" autocomplete="off"></p>
<p><label for="an-role">{p.a("an_role")}</label>
<select id="an-role" name="role">
<option value="nurse">{p.a("role_nurse")}</option>
<option value="admin">{p.a("role_admin")}</option>
</select></p>
<p><label for="an-nurse">{p.a("an_nurse")}</label>
<select id="an-nurse" name="nurse">
<option value="">{p.a("an_none")}</option>
{p.listed("Nurses", "accounts", nurses)}
</select></p>
<p><label for="an-password">{p.a("an_password")}</label>
<input id="an-password" name="password" type="password" autocomplete="new-password" minlength="8" required></p>
<p><button type="submit">{p.a("an_submit")}</button></p>
</form>
"""
    return p.frame("accounts", a["accounts_title"], main)


def facility_page(p, tables):
    """The facility's own nurses, residents and services, for administrators: the server lists
    them, each with a button to retire or restore it, and takes the form's changes."""
    a = p.cat.ADMIN
    kinds = "\n".join(f'<option value="{k}">{p.a("kind_" + k)}</option>'
                      for k in ("resident", "nurse", "service"))
    groups = "\n".join(f'<option value="{key}">{esc(p.cat.GROUPS[key])}</option>'
                       for key, _ in layout.SERVICE_GROUPS)
    main = f"""<p>{p.a("facility_intro")}</p>
<section class="admin" lang="en">
<div method="qvo.FacilityCodes()"></div>
</section>
<h2 id="fc-heading">{p.a("fc_heading")}</h2>
<form id="facility-change" class="admin-form" method="post" action="{p.url("facility")}" aria-labelledby="fc-heading">
<p><label for="fc-kind">{p.a("fc_kind")}</label>
<select id="fc-kind" name="kind">
{kinds}
</select></p>
<p><label for="fc-code">{p.a("fc_code")}</label>
<input type="text" id="fc-code" name="code" required maxlength="32" autocomplete="off" autocapitalize="none" spellcheck="false"></p>
<p><label for="fc-label">{p.a("fc_label")}</label>
<input type="text" id="fc-label" name="label" maxlength="80" autocomplete="off"></p>
<p><label for="fc-room">{p.a("fc_room")}</label>
<input type="text" id="fc-room" name="room" maxlength="12" autocomplete="off"></p>
<p><label for="fc-group">{p.a("fc_group")}</label>
<select id="fc-group" name="group">
<option value="">{p.a("fc_none")}</option>
{groups}
</select></p>
<p class="hint">{p.a("fc_hint")}</p>
<p><button type="submit" name="action" value="save">{p.a("fc_save")}</button>
<button type="submit" name="action" value="retire" class="secondary">{p.a("fc_retire")}</button>
<button type="submit" name="action" value="restore" class="secondary">{p.a("fc_restore")}</button></p>
</form>
"""
    return p.frame("facility", a["facility_title"], main)


def audit_page(p, tables):
    a, j = p.cat.ADMIN, p.cat.JOURNAL
    actions = {k: a["act_" + k] for k in AUDIT_ACTIONS}
    words = {"At": a["th_at"], "Account": a["th_account"], "Address": a["th_address"],
             "Action": a["th_action"], "Detail": a["th_detail"], "one": a["events_one"],
             "many": a["events_many"], "actions": actions}
    words.update({k: j[k] for k in ("First", "Previous", "Next", "Last", "page", "page_more")})
    choices = "\n".join(f'<option value="{k}">{esc(v)}</option>' for k, v in actions.items())
    main = f"""<p>{p.a("audit_intro")}</p>
<form id="audit-filter" class="filter" action="{p.url("audit")}" method="get">
<p><label for="a-day">{p.a("a_day")}</label>
<input type="date" id="a-day" name="day"></p>
<p><label for="a-account">{p.a("a_account")}</label>
<input type="text" id="a-account" name="account" autocomplete="off" autocapitalize="none" spellcheck="false"></p>
<p><label for="a-action">{p.a("a_action")}</label>
<select id="a-action" name="action">
<option value="">{p.a("a_all")}</option>
{choices}
</select></p>
<p><button type="submit">{p.a("a_show")}</button></p>
</form>
<section class="admin audit" {words_attr(words)}>
<div method="qvo.Audit()"></div>
</section>
"""
    return p.frame("audit", a["audit_title"], main)


def help_page(p, tables):
    return p.frame("help", p.cat.TEXT["help_title"], p.cat.HELP_HTML.format(**p.links()))


def port_page(p, tables):
    return p.frame("port", p.cat.TEXT["port_title"], p.cat.PORT_HTML.format(**p.links()))


def updates_page(p, tables):
    return p.frame("updates", p.cat.TEXT["updates_title"], p.cat.UPDATES_HTML.format(**p.links()))


# ---- the administrator's pages against the code they describe ----------------------------

SOURCE_ROOT = Path(__file__).resolve().parent.parent
# The help pages' own example of a line, which names no key.
EXAMPLE_KEYS = {"KEY"}
CODE_TEXT = re.compile(r"<code>(.*?)</code>", re.S)
CONFIG_KEY = re.compile(r"\b([A-Z][A-Z0-9_]+)=")
ADMIN_CALL = re.compile(r"(?:\bpelmora admin|(?:^|[\s/])pelmora-admin)\s+(.+)")
PELMORA_CALL = re.compile(r"(?:^|[\s(])pelmora (--[a-z]+|[a-z]+)")
UNIT_NAME = re.compile(r"\b([\w-]+\.service)\b")


def source_facts(root=SOURCE_ROOT):
    """What the help, port and updates pages may name, read from the code that does it: the
    Config.qvo keys the server reads, pelmora-admin's commands with their usage lines, the
    options of the package's command pelmora and the package's systemd units."""
    keys = set()
    for source in sorted((root / "server").rglob("*.cpp")):
        text = source.read_text(encoding="utf-8", errors="replace")
        keys |= set(re.findall(r'GetConfigValue\("([A-Z0-9_]+)=', text))
    admin = (root / "admin" / "AdminCommands.cpp").read_text(encoding="utf-8")
    usage = re.search(r"kUsage\s*=(.*?);", admin, re.S).group(1)
    commands = {}
    for line in re.findall(r'"  ([a-z](?:[^"\\]|\\.)*)"', usage):
        words = re.match(r"[a-z]+(?: [a-z]+)*", line).group(0)
        commands[words] = line
    script = (root / "packaging" / "pelmora.sh.in").read_text(encoding="utf-8")
    options = set(re.findall(r"^(--[a-z]+|[a-z]+)\)$", script, re.M))
    units = {p.name[:-3] for p in (root / "packaging").glob("*.service.in")}
    return {"keys": keys, "commands": commands, "options": options, "units": units}


def code_texts(main):
    return [re.sub(r"\s+", " ", html.unescape(c)).strip() for c in CODE_TEXT.findall(main)]


def named_problems(main, facts):
    """Keys, commands, options and units a page names that the code does not have."""
    problems = [f"names the key {k}=, which the server does not read"
                for k in sorted(set(CONFIG_KEY.findall(html.unescape(main))) - EXAMPLE_KEYS)
                if k not in facts["keys"]]
    for code in code_texts(main):
        for call in ADMIN_CALL.findall(code):
            command = max((c for c in facts["commands"] if (call + " ").startswith(c + " ")),
                          key=len, default=None)
            if command is None:
                problems.append(f"'{code}': pelmora-admin has no command '{call}'")
                continue
            problems += [f"'{code}': pelmora-admin {command} takes no {o}"
                         for o in re.findall(r"--[a-z]+", call)
                         if o not in facts["commands"][command]]
        problems += [f"'{code}': the command pelmora has no '{o}'"
                     for o in PELMORA_CALL.findall(code) if o not in facts["options"]]
        problems += [f"'{code}': the package has no unit {u}"
                     for u in UNIT_NAME.findall(code) if u not in facts["units"]]
    return problems


def admin_text_problems(mains, facts):
    """`mains` holds each language's main part of each administrator's page. A page names only
    what the code has, and every translation gives the same commands, lines and links as the
    English page, so that a change of one language cannot leave another describing the old
    system."""
    problems = []
    english = mains["en-US"]
    for lang, pages in mains.items():
        for name, main in pages.items():
            problems += [f"{lang} {name}: {p}" for p in named_problems(main, facts)]
            if lang == "en-US":
                continue
            ours, theirs = set(code_texts(main)), set(code_texts(english[name]))
            problems += [f"{lang} {name}: lacks <code>{c}</code> of the English page"
                         for c in sorted(theirs - ours)]
            problems += [f"{lang} {name}: has <code>{c}</code>, which the English page lacks"
                         for c in sorted(ours - theirs)]
            links = [set(re.findall(r'href="([^"]*)"', m.replace(f"/{code}/", "/LANG/")))
                     for m, code in ((main, lang), (english[name], "en-US"))]
            if links[0] != links[1]:
                problems.append(f"{lang} {name}: links to {sorted(links[0] ^ links[1])}, "
                                "unlike the English page")
    return problems


def self_test():
    """The check of the administrator's pages finds each kind of fault in made-up pages."""
    facts = {"keys": {"SERVERPORT", "HTTPHEADERS"}, "options": {"--folder", "admin"},
             "commands": {"account add": "account add NAME --role nurse|admin [--nurse CODE]",
                          "backup": "backup FILE"},
             "units": {"pelmora.service"}}
    english = ('<p>Set <code>SERVERPORT=8080</code>, run <code>pelmora admin account add NAME '
               '--role admin</code> and <code>systemctl --user restart pelmora.service</code> '
               'in <code>"$(pelmora --folder)"</code>. <a href="/en-US/admin.htm">More</a></p>')
    german = english.replace("Set", "Setzen Sie").replace("/en-US/", "/de-DE/")
    cases = [
        ("a faithful translation", english, german, None),
        ("a key the server does not read", english,
         german.replace("</p>", " <code>TLSCERT=cert.pem</code></p>"), "names the key TLSCERT="),
        ("a command the translation lost", english,
         german.replace("<code>systemctl --user restart pelmora.service</code>", "systemctl"),
         "lacks <code>systemctl --user restart pelmora.service</code>"),
        ("a command translated", english, german.replace("account add", "konto add"),
         "pelmora-admin has no command 'konto add NAME --role admin'"),
        ("an option pelmora-admin does not take", english.replace("--role", "--password"),
         german.replace("--role", "--password"), "account add takes no --password"),
        ("an option pelmora does not have", english.replace("--folder", "--home"),
         german.replace("--folder", "--home"), "the command pelmora has no '--home'"),
        ("a unit the package does not have",
         english.replace("pelmora.service", "pelmora-d.service"),
         german.replace("pelmora.service", "pelmora-d.service"), "no unit pelmora-d.service"),
        ("a link the translation lost", english,
         german.replace('<a href="/de-DE/admin.htm">', "<a>"), "links to ['/LANG/admin.htm']"),
    ]
    failed = 0
    for name, en, de, expected in cases:
        problems = admin_text_problems({"en-US": {"page": en}, "de-DE": {"page": de}}, facts)
        if expected is None and problems or expected and not any(expected in p for p in problems):
            print(f"FAIL {name}: expected {expected or 'no problem'}, got {problems}")
            failed += 1
    return 1 if failed else 0


def main_part(page):
    return page[page.index('<main id="main">'):page.index("</main>")]


def welcome_page(p, tables):
    return p.cat.WELCOME_HTML.replace("{facility}", p.facility()) + "\n"


APP_PAGES = [("index.htm", home_page), ("trans.htm", form_page), ("report.asp", report_page),
             ("journal.htm", journal_page), ("codes.htm", codes_page), ("admin.htm", admin_page),
             ("signin.htm", signin_page), ("accounts.htm", accounts_page),
             ("audit.htm", audit_page), ("welcome.htm", welcome_page), ("day.htm", day_page),
             ("facility.htm", facility_page)]
SUB_PAGES = [("help", "index.htm", help_page), ("help", "er0010.htm", port_page),
             ("updates", "index.htm", updates_page)]


# Blocks whose result may hold a div of its own, after which the engine expands no block.
LAST_BLOCKS = ("Correcting",)


def check_page(name, text, page_limit):
    """What the page engine needs: a method block scan ends at the first other div tag (also
    one that a block's result puts in), an include directive is expanded wherever it stands,
    and the page must fit the limit."""
    problems = []
    for m in re.finditer(r"<div ", text, re.I):
        if not re.match(r"<div method=\"qvo\.\w+(\([\w ]*\))?\">((?!<div ).)*?</div>",
                        text[m.start():], re.I | re.S):
            problems.append("a div tag that is no method block stops the method blocks")
    blocks = re.findall(r"<div method=\"qvo\.(\w+)", text, re.I)
    for last in LAST_BLOCKS:
        if last in blocks[:-1]:
            problems.append(f"the block {last} is not the page's last, and its result would "
                            "stop the blocks after it")
    if "<!--#include " in text.lower():
        problems.append("an include directive")
    room = 8000 if "<div method=" in text else 1000
    if len(text) > page_limit - room:
        problems.append(f"{len(text)} characters leave less than {room} below {page_limit}")
    return [f"{name}: {p}" for p in problems]


FRENCH_SPACES = re.compile(r" ([:;?!»])|(«) ")


def french_spacing(text):
    """French puts a blank before : ; ? ! and inside « »; a non-breaking one keeps the sign
    from starting a line."""
    return FRENCH_SPACES.sub(lambda m: "\u00a0" + m.group(1) if m.group(1) else m.group(2) +
                             "\u00a0", text)


def load_catalog(code):
    cat = importlib.import_module("site_pages." + code.split("-")[0])
    if code.startswith("fr"):
        for name in ("SERVICES",) + CATALOG_TABLES:
            setattr(cat, name, {k: french_spacing(v) for k, v in getattr(cat, name).items()})
        for name in ("WELCOME_HTML", "HELP_HTML", "PORT_HTML", "UPDATES_HTML"):
            setattr(cat, name, french_spacing(getattr(cat, name)))
    return cat


def make_pages(tables, lists_in_place=False):
    catalogs = {code: load_catalog(code) for code, _, _ in layout.LANGUAGES}
    check_layout(tables, catalogs)
    Page.FACILITY = tables.facility
    pages = {}
    for code, _, _ in layout.LANGUAGES:
        p = Page(code, catalogs[code], lists_in_place=lists_in_place)
        for name, make in APP_PAGES:
            pages[f"{code}/{name}"] = make(p, tables)
            if code == "en-US":
                pages[name] = pages[f"{code}/{name}"]
        for folder, name, make in SUB_PAGES:
            pages[f"{folder}/{code}/{name}"] = make(p, tables)
            if code == "en-US":
                pages[f"{folder}/{name}"] = make(Page(code, catalogs[code], folder), tables)
    problems = [p for name, text in pages.items() for p in check_page(name, text, tables.page_limit)]
    mains = {code: {f"{folder}/{name}": main_part(pages[f"{folder}/{code}/{name}"])
                    for folder, name, _ in SUB_PAGES} for code, _, _ in layout.LANGUAGES}
    if problems:
        raise SystemExit("the pages break the page engine's rules:\n  " + "\n  ".join(problems))
    drift = admin_text_problems(mains, source_facts())
    if drift:
        raise SystemExit("the help, port and updates pages do not match the code or the English "
                         "page:\n  " + "\n  ".join(drift))
    return {name: text.encode("cp1252") for name, text in pages.items()}


# The kinds of file in site/ that are pages; the generator makes every one of them.
PAGE_SUFFIXES = (".htm", ".asp")


def site_drift(pages, site):
    """The pages of `site` that differ from `pages` or are missing, and those the generator
    does not make (site/bin/ receives the programs and holds no page)."""
    differ = [name for name, data in sorted(pages.items())
              if not (site / name).exists() or (site / name).read_bytes() != data]
    orphans = sorted(path.relative_to(site).as_posix() for path in site.rglob("*")
                     if path.suffix.lower() in PAGE_SUFFIXES and path.is_file()
                     and path.relative_to(site).parts[0] != "bin")
    return differ, [name for name in orphans if name not in pages]


def self_test_drift(tables):
    """The check of the committed pages finds a page that differs after a field's label was
    renamed in the server's table, and a page that the generator does not make."""
    import tempfile
    pages = make_pages(tables)
    failed = 0

    def expect(name, got, want):
        nonlocal failed
        if got != want:
            failed += 1
            print(f"FAIL {name}: found {got}, expected {want}", file=sys.stderr)
        else:
            print(f"ok   {name}")

    with tempfile.TemporaryDirectory() as folder:
        site = Path(folder)
        for name, data in pages.items():
            (site / name).parent.mkdir(parents=True, exist_ok=True)
            (site / name).write_bytes(data)
        (site / "bin").mkdir()
        (site / "bin" / "notes.htm").write_bytes(b"")
        expect("pages as made", site_drift(pages, site), ([], []))

        # The server's table as print_code_tables would print it with one label renamed.
        label = next(f["label"] for f in tables.fields if f["label"])
        lines = [line.replace(f"\t{label}\t", f"\t{label}s\t") if line.startswith("field\t")
                 else line for line in tables.lines]
        # The journal's pages and a resident's day name the details by the server's labels.
        labelled = sorted(n for n in pages if n.endswith(("journal.htm", "day.htm")))
        expect(f"label {label!r} renamed", site_drift(make_pages(Tables(lines)), site),
               (labelled, []))

        (site / "de-DE" / "old.htm").write_bytes(pages["de-DE/trans.htm"])
        (site / "help" / "ER0011.ASP").write_bytes(b"")
        expect("pages the generator does not make", site_drift(pages, site),
               ([], ["de-DE/old.htm", "help/ER0011.ASP"]))
    return 1 if failed else 0


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--tables", help="the print_code_tables program")
    ap.add_argument("--site", default=str(Path(__file__).resolve().parent.parent / "site"))
    ap.add_argument("--check", action="store_true",
                    help="write nothing; fail when a committed page differs")
    ap.add_argument("--self-test", action="store_true",
                    help="check that the check of the help pages finds made-up faults")
    ap.add_argument("--lists-in-place", metavar="FOLDER",
                    help="write the pages into FOLDER with the built-in lists in place of the "
                    "server's list blocks: the pages as the server serves them without facility "
                    "data, for the test that compares the two")
    ap.add_argument("--self-test-drift", action="store_true",
                    help="with --tables: check that the check of the committed pages finds a "
                    "renamed label and a page the generator does not make")
    args = ap.parse_args()
    if args.self_test:
        return self_test()
    if not args.tables:
        ap.error("--tables is required")
    tables = Tables.from_tool(args.tables)
    if args.self_test_drift:
        return self_test_drift(tables)
    if args.lists_in_place:
        for name, data in make_pages(tables, lists_in_place=True).items():
            path = Path(args.lists_in_place) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(data)
        return 0
    pages = make_pages(tables)
    site = Path(args.site)
    stale, orphans = site_drift(pages, site)
    if not args.check:
        for name in stale:
            path = site / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_bytes(pages[name])
            print("wrote", path)
        stale = []
    if stale:
        print("These pages differ from what the code tables and tools/site_pages make:\n  " +
              "\n  ".join(stale) + "\nRun: cmake --build <build folder> --target site_pages",
              file=sys.stderr)
    if orphans:
        # A page left behind would still be served, with fields or texts the server no longer
        # has; only its author knows whether it should go or be made by the generator.
        print("These pages of site/ are not made by tools/make_site_pages.py; remove them "
              "(git rm) or make them there:\n  " + "\n  ".join(orphans), file=sys.stderr)
    return 1 if stale or orphans else 0


if __name__ == "__main__":
    sys.exit(main())
