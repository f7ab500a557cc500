"""German: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "Linden House · Pflegeprotokoll",
    "skip": "Zum Inhalt springen",
    "nav": "Hauptmenü",
    "nav_home": "Start",
    "nav_trans": "Erfassen",
    "nav_journal": "Journal",
    "nav_codes": "Codes",
    "nav_help": "Hilfe",
    "languages": "Sprache",
    "foot_home": "Zurück zur Startseite",
    "foot_admin": "Verwaltung",
    "printed": "Gedruckt am {date}",
    "noscript": "Dieses Formular braucht JavaScript. Bitte schalten Sie es im Browser ein.",

    "welcome": "Willkommen im Pflegeprotokoll von Linden House. Tragen Sie jede Leistung "
               "ein, sobald Sie sie erbracht haben.",
    "home_title": "Pflegeprotokoll",
    "home_heading": "Was möchten Sie tun?",
    "menu_trans": "Pflegeleistung erfassen",
    "menu_trans_hint": "Wer hat welche Leistungen für welche Bewohner erbracht",
    "menu_today": "Heutige Einträge",
    "menu_by_resident": "Journal nach Bewohner",
    "menu_by_nurse": "Journal nach Pflegekraft",
    "menu_csv": "Journal herunterladen (CSV für Tabellenprogramme)",
    "menu_codes": "Codes der Pflegekräfte, Zimmer und Leistungen",
    "menu_help": "Hilfe",

    "trans_title": "Pflegeleistung erfassen",
    "trans_intro": "Kreuzen Sie an, wer die Leistung erbracht hat, für wen und was getan "
                   "wurde. Sobald Sie eine Menge eintragen, wird die Leistung angekreuzt.",
    "when": "Wann",
    "when_label": "Zeitpunkt der Leistung",
    "when_hint": "Vorgegeben ist der Zeitpunkt, zu dem das Formular geöffnet wurde; ändern "
                 "Sie ihn, wenn Sie später eintragen.",
    "nurses": "Erbracht von",
    "nurses_hint": "Kreuzen Sie alle beteiligten Pflegekräfte an.",
    "residents": "Erbracht für",
    "residents_hint": "Kreuzen Sie alle Bewohner an, für die die Leistung war.",
    "services": "Leistungen",
    "unit_oz": "oz",
    "unit_min": "Min.",
    "oz_hint": "Unzen: 1 oz sind etwa 30 ml",
    "submit": "Eintragen",
    "reset": "Formular leeren",

    "err_summary": "Noch nicht eingetragen. Bitte korrigieren Sie die markierten Felder.",
    "err_nurse": "Kreuzen Sie mindestens eine Pflegekraft an.",
    "err_resident": "Kreuzen Sie mindestens einen Bewohner an.",
    "err_service": "Kreuzen Sie mindestens eine Leistung an.",
    "err_time": "Geben Sie Datum und Uhrzeit der Leistung an.",
    "err_future": "Dieser Zeitpunkt liegt in der Zukunft.",
    "err_old": "Dieser Zeitpunkt liegt mehr als 31 Tage zurück.",
    "err_oz": "Geben Sie die Unzen als Zahl über 0 und höchstens 100 an, etwa 8 oder 4,5.",
    "err_min": "Geben Sie ganze Minuten von 1 bis 480 an.",
    "err_missing": "Tragen Sie hier einen Wert ein oder nehmen Sie das Häkchen der Leistung "
                   "weg.",
    "err_unticked": "Kreuzen Sie die Leistung zu diesem Wert an oder leeren Sie das Feld.",
    "err_long": "Dieser Text ist zu lang: höchstens {max} Zeichen.",

    "report_title": "Bericht über die Pflegeleistung",
    "report_intro": "Das Pflegeprotokoll hat diesen Bericht geschrieben:",
    "report_language": "Berichte stehen immer auf Englisch im Protokoll.",
    "record_another": "Weitere Leistung für dieselbe Pflegekraft erfassen",
    "report_today": "Heutige Einträge",

    "codes_title": "Codes des Pflegeprotokolls",
    "codes_intro": "Die Codes, die das Pflegeprotokoll im Journal und in seinen Berichten "
                   "verwendet.",
    "codes_nurses": "Pflegekräfte",
    "codes_residents": "Bewohner",
    "codes_services": "Leistungen",
    "th_code": "Code",
    "th_name": "Name",
    "th_room": "Zimmer und Bett",
    "th_service": "Leistung",
    "th_report": "Wortlaut im Bericht (englisch)",
    "room": "Zimmer",
    "rooms_note": "Zimmercodes sind die Zimmernummer und dahinter das Bett: 2052 ist "
                  "Zimmer 205, Bett 2.",
    "amount_note": "Wo im Wortlaut „…“ steht, setzt der Bericht die Menge, den Besuch oder den Kommentar aus dem Formular ein.",

    "admin_title": "Verwaltung",
    "admin_intro": "Diese Seiten sind für die Person, die den Server des Pflegeprotokolls "
                   "betreut. Pflegekräfte brauchen sie nicht.",
    "admin_echo": "Serverdiagnose",
    "admin_echo_hint": "Was der Server von diesem Browser empfangen hat, seine Verbindung "
                       "und seine Umgebung.",
    "admin_updates": "Aktualisierungen",
    "admin_updates_hint": "Wie Aktualisierungspakete installiert werden.",
    "admin_port": "Der Server ist nicht erreichbar",
    "admin_port_hint": "Was zu tun ist, wenn das Statusfenster keinen gültigen Port zeigt.",

    "help_title": "Hilfe zum Pflegeprotokoll",
    "port_title": "Der Server ist nicht erreichbar",
    "updates_title": "Aktualisierungen",

    "session_signin": "Anmelden",
    "session_signout": "Abmelden",
    "session_as": "Angemeldet als",

    "signin_title": "Anmelden",
    "signin_intro": "Melden Sie sich mit Ihrem Namen und Ihrem Passwort an, um Leistungen "
                    "zu erfassen und das Journal zu lesen.",
    "signin_name": "Name",
    "signin_password": "Passwort",
    "signin_submit": "Anmelden",
    "signin_help": "Passwort vergessen? Die Person, die das Pflegeprotokoll betreut, vergibt "
                   "Ihnen ein neues.",
    "signin_failed": "Anmeldung fehlgeschlagen: Name oder Passwort stimmt nicht.",
    "signin_locked": "Zu viele fehlgeschlagene Anmeldungen: Die Anmeldung ist für 15 Minuten "
                     "gesperrt.",
    "signin_signedout": "Sie sind abgemeldet.",
    "signin_required": "Melden Sie sich an, um diese Seite zu sehen.",
    "signin_forged": "Die Anmeldung kam von einer anderen Website und wurde abgewiesen.",
    "signin_unavailable": "Anmelden ist gerade nicht möglich: Das Journal ist nicht "
                          "erreichbar.",

    "correction": "Korrektur eines Eintrags",
    "correction_hint": "Das Formular zeigt den Eintrag, wie er erfasst wurde. Ändern Sie, was "
                       "falsch war, und geben Sie den Grund an; das Original bleibt "
                       "durchgestrichen im Journal.",
    "reason_label": "Grund der Korrektur (Pflichtfeld)",
    "void_label": "Der Eintrag war ganz falsch: für ungültig erklären",
    "err_reason": "Geben Sie den Grund der Korrektur an.",
    "correct_title": "Pflegeleistung korrigieren",
    "correct_refused": "Dieser Eintrag kann nicht korrigiert werden:",

    "admin_accounts": "Konten",
    "admin_accounts_hint": "Wer sich anmelden darf: Konten anlegen, sperren und freigeben.",
    "admin_audit": "Prüfprotokoll",
    "admin_audit_hint": "Wer sich angemeldet und wer das Journal gelesen oder geändert hat, "
                        "wann und von wo.",
}

SERVICES = {
    "Signl": "Bewohner hat geklingelt",
    "Check": "Nach dem Bewohner gesehen",
    "Round": "Beim Rundgang",
    "Asist": "Anderer Pflegekraft geholfen",
    "PRoom": "Im Zimmer des Bewohners",
    "OtherPRm": "Im Zimmer eines anderen Bewohners",
    "Hall": "Auf dem Flur",
    "Patio": "Auf der Terrasse",
    "NStation": "Im Stationszimmer",
    "DiningRm": "Im Speisesaal",
    "Salon": "Im Salon",
    "Wheelchair": "Rollstuhl",
    "Walker": "Rollator",
    "Cane": "Gehstock",
    "HoyerLifter": "Patientenlifter",
    "NurseAssisted": "Andere Pflegekraft half mit",
    "Two-nurseAssist": "Zu zweit",
    "Group-lift": "Mit mehreren gehoben",
    "WashedHands/face": "Hände oder Gesicht gewaschen",
    "BathedPatient": "Gebadet",
    "Bed-bath": "Im Bett gewaschen",
    "AttendedPatientBathedSelf.": "Dabei, während der Bewohner sich selbst wusch",
    "PerinealCare": "Intimpflege",
    "OralCare": "Mundpflege",
    "Shampoo": "Haare gewaschen",
    "Pedicure": "Fußpflege",
    "Bedpan": "Steckbecken",
    "Commode": "Toilettenstuhl",
    "Chair-commode": "Toilettenrollstuhl",
    "AttendedPatientCommodedSelf.": "Dabei, während der Bewohner den Toilettenstuhl "
                                    "selbst nutzte",
    "Breakfast": "Frühstück",
    "Dinner": "Mittagessen",
    "Supper": "Abendessen",
    "Snack": "Zwischenmahlzeit",
    "Drink": "Getränk",
    "Nutrition": "Zusatznahrung",
    "OzLiquid": "Flüssigkeit",
    "OzFood": "Essen",
    "Hand/bodySoap": "Hand- oder Körperseife",
    "Hand/BodyLotion": "Hand- oder Körperlotion",
    "Toothpaste/brush": "Zahnpasta oder Zahnbürste",
    "Mouthwash": "Mundwasser",
    "DentureAdhesive": "Haftcreme",
    "Shaver": "Rasierer",
    "Deodorant": "Deodorant",
    "Chapstick": "Lippenpflegestift",
    "CottonBalls": "Wattebäusche",
    "BodyPowder": "Körperpuder",
    "FootPowder": "Fußpuder",
    "Kleenex": "Taschentücher",
    "Attends": "Inkontinenzslips (Attends)",
    "Briefs": "Unterhosen",
    "Pad": "Vorlage",
    "Catheter": "Katheter",
    "Bandaids": "Pflaster",
    "Gauze": "Mullbinde",
    "CleanRm": "Zimmer gereinigt",
    "MadeBed": "Bett gemacht",
    "MadeOccupiedBed": "Bett mit liegendem Bewohner gemacht",
    "Spot-clean": "Wäsche oder Zimmer punktuell gereinigt",
    "Deliveries": "Lieferungen gebracht",
    "Ambulate": "Gehen geübt",
    "PhysicalRehab": "Physiotherapie",
    "SocialEvent": "Gemeinsame Veranstaltung",
    "OffCampus": "Ausflug",
    "Visitor": "Besuch",
    "Admit": "Aufnahme",
    "Discharge": "Entlassung",
    "CarePlan": "Pflegeplan durchgesehen",
    "AssistWithPaperwork": "Bei Formularen geholfen",
    "SupervisorCk": "Stationsleitung sah nach dem Bewohner",
    "AdminCk": "Heimleitung sah nach dem Bewohner",
    "NursingMin": "Pflegezeit",
    "TrainingMin": "Schulungszeit",
    "TLCMin": "Zuwendung (keine Pflege)",
    "Comment": "Kommentar",
}

GROUPS = {
    "occasion": "Anlass",
    "place": "Ort",
    "mobility": "Mobilität und Heben",
    "hygiene": "Waschen und Körperpflege",
    "toileting": "Toilettengang",
    "meals": "Essen und Trinken",
    "supplies": "Ausgegebener Bedarf",
    "room": "Zimmer und Bett",
    "activity": "Aktivitäten und Besuch",
    "office": "Verwaltung",
    "time": "Aufgewendete Zeit",
    "comment": "Kommentar",
}

WELCOME_HTML = "<p class=\"welcome\">" + TEXT["welcome"] + "</p>"

HELP_HTML = """
<h2>Eine Pflegeleistung erfassen</h2>
<ol>
<li>Wählen Sie im Menü <a href="{trans}">Erfassen</a>.</li>
<li>Prüfen Sie den Zeitpunkt: Das Formular trägt den Moment ein, in dem es geöffnet
wurde.</li>
<li>Kreuzen Sie die Pflegekräfte an, die die Leistung erbracht haben, und die Bewohner, die
sie erhalten haben.</li>
<li>Kreuzen Sie die Leistungen an. Sobald Sie eine Menge eintragen (Unzen, Minuten, Besuch
oder einen Kommentar), wird die zugehörige Leistung für Sie angekreuzt.</li>
<li>Drücken Sie <b>Eintragen</b>. Das Formular prüft vorher jedes Feld und schreibt daneben,
was fehlt; abgeschickt wird erst, wenn alles stimmt.</li>
</ol>
<p>Die Berichtsseite zeigt, was das Pflegeprotokoll geschrieben hat. <b>Weitere Leistung für
dieselbe Pflegekraft erfassen</b> öffnet ein neues Formular, in dem dieselben Pflegekräfte
schon angekreuzt sind.</p>
<h2>Das Journal</h2>
<p>Das <a href="{journal}">Journal</a> zeigt alle eingetragenen Leistungen, die neuesten
zuerst. Wählen Sie einen Tag, einen Bewohner oder eine Pflegekraft, um die Liste
einzugrenzen, oder laden Sie sie als CSV-Datei für ein Tabellenprogramm herunter.</p>
<h2>Codes und Sprachen</h2>
<p>Die <a href="{codes}">Codeseite</a> listet die Codes der Pflegekräfte, Zimmer und
Leistungen. Mit den Sprachlinks oben auf jeder Seite wechseln Sie die Sprache; ohne Wahl
folgt das Pflegeprotokoll der Sprache des Browsers. Berichte schreibt das Pflegeprotokoll
immer auf Englisch, so wie es sie aufbewahrt.</p>
<h2>Das Statusfenster</h2>
<p>Das Statusfenster des Servers am Arbeitsplatzrechner zeigt die Adresse des
Pflegeprotokolls und außerdem:</p>
<ul>
<li><b>Hören auf Tor:</b> den Port, mit dem sich Browser verbinden. Tragen Sie einen
anderen Port ein und drücken Sie die Eingabetaste, um ihn zu ändern.</li>
<li><b>Änderungsprotokoll</b>: was der Server getan hat. <i>Loggen Sie Alle Details</i>
zeigt jede Anfrage, <i>Nur Störungen</i> nur die Fehler. Ein Klick in das Protokoll hält
es an; <i>zu loggen wieder aufzunehmen.</i> bringt die laufende Anzeige zurück.</li>
<li><b>Gesamtes Maschinenbordbuch</b>: das ganze aufbewahrte Protokoll auf einmal.</li>
</ul>
<p>Steht als Adresse <i>Undefined (invalid port number assigned).</i>, lesen Sie
<a href="{port}">die Hilfe zum Port</a>. Diagnose und Aktualisierungen finden Sie auf der
<a href="{admin}">Verwaltungsseite</a>.</p>
"""

PORT_HTML = """
<p>Das Pflegeprotokoll ist nicht erreichbar, weil der Server keinen gültigen Port hat. Tragen
Sie im Feld <b>Hören auf Tor:</b> des Statusfensters einen Port von 1 bis 32767 ein und
drücken Sie die Eingabetaste.</p>
<p>Meldet der Server, dass ein anderer Internetserver oder Proxy den Port schon benutzt,
wählen Sie einen anderen Port (etwa 8080) oder beenden Sie das andere Programm.</p>
<p><a href="{help}">Zurück zur Hilfe</a></p>
"""

UPDATES_HTML = """
<p>Aktualisierungspakete sind Dateien, deren Name aus <code>U</code>, einem Buchstaben für
die Art, einer Version und <code>.cab</code> besteht (etwa <code>Up12.cab</code>); sie
liegen im Installationsordner des Servers. Ist ein Paket neuer als der in
<code>Config.qvo</code> vermerkte Stand (die Zeile <code>UPDATES=</code>), wird die
Schaltfläche <b>Updates</b> des Statusfensters höher gezeichnet.</p>
<p>Bitten Sie Ihren Administrator, das Paket zu installieren; der Server selbst vergleicht
nur die Versionen.</p>
"""

JOURNAL = {
    "title": "Journal",
    "intro": "Alle eingetragenen Leistungen, die neuesten zuerst. Wählen Sie einen Tag, "
             "einen Bewohner oder eine Pflegekraft.",
    "day": "Tag",
    "for": "Bewohner",
    "by": "Pflegekraft",
    "all": "Alle",
    "show": "Anzeigen",
    "today": "Heute",
    "everything": "Das ganze Journal",
    "csv": "Als CSV herunterladen (für Tabellenprogramme)",
    "Recorded": "Eingetragen",
    "Time": "Zeitpunkt",
    "By": "Von",
    "For": "Für",
    "Services": "Leistungen",
    "Details": "Angaben",
    "From": "Von Rechner",
    "First": "Erste",
    "Previous": "Vorige",
    "Next": "Nächste",
    "Last": "Letzte",
    "page": "Seite {n} von {m}",
    "one": "1 Eintrag",
    "many": "{n} Einträge",
    "on_day": ", Tag {x}",
    "in_room": ", Zimmer {x}",
    "of_nurse": ", Pflegekraft {x}",
    "export": "Dasselbe als Tabellendatei (carelog.csv)",
    "cut": "Nicht alle Einträge dieser Seite passen hierher; carelog.csv enthält alle.",
    "unreadable": "Das Journal kann gerade nicht gelesen werden. Was eingetragen ist, bleibt erhalten. Versuchen Sie es in einigen Minuten erneut und sagen Sie der Verwaltung Bescheid, wenn das anhält.",
    "waiting_one": "1 Eintrag dieses Arbeitsplatzes wartet auf das gemeinsame Journal (seit {since}); er wird gesendet, sobald es wieder erreichbar ist.",
    "waiting_many": "{n} Einträge dieses Arbeitsplatzes warten auf das gemeinsame Journal (seit {since}); sie werden gesendet, sobald es wieder erreichbar ist.",
    "st_recorded": "Im Journal eingetragen.",
    "st_already": "Schon im Journal eingetragen; nicht noch einmal eingetragen.",
    "st_not": "NICHT im Journal eingetragen. Den Grund finden Sie unter dem Bericht.",
    "st_signin_first": "NICHT im Journal eingetragen: Bitte melden Sie sich zuerst an.",
    "st_kept": "Auf diesem Arbeitsplatz eingetragen; der Eintrag gelangt ins gemeinsame Journal, sobald es wieder erreichbar ist.",
    "st_unavailable": "NICHT im Journal eingetragen: Das Journal ist gerade nicht verfügbar. Notieren Sie die Pflege auf Papier, versuchen Sie es in einigen Minuten erneut und sagen Sie der Verwaltung Bescheid, wenn das anhält.",
    "st_unanswered": "Das Journal hat nicht rechtzeitig geantwortet; dieser Eintrag ist vielleicht nicht eingetragen. Sehen Sie im Journal nach, bevor Sie ihn noch einmal eintragen, und sagen Sie der Verwaltung Bescheid, wenn das anhält.",
    "Signed by": "Signiert von",
    "Workstation": "Arbeitsplatz",
    "Corrected": "Korrigiert",
    "Corrects": "Korrektur von",
    "Reason": "Grund",
    "Void": "Für ungültig erklärt",
    "Correct this entry": "Diesen Eintrag korrigieren",
    "corrects": "Dieser Eintrag korrigiert {x}.",
    "voids": "Dieser Eintrag erklärt {x} für ungültig.",
    "corrected_by": "Dieser Eintrag wurde durch {x} korrigiert.",
    "from_label": "Von Tag",
    "to_label": "Bis Tag",
    "more": "mehr als {n} Einträge",
    "page_more": "Seite {n} von mehr als {m}",
    "from_day": ", ab {x}",
    "to_day": ", bis {x}",
    "bad_day": "Das Journal kann nicht angezeigt werden: Ein Tag muss ein Tag des Kalenders sein.",
    "st_unknown_code": "NICHT im Journal eingetragen: Ein Code einer Pflegekraft, eines Bewohners oder einer Leistung steht in keiner Codetabelle. Der Bericht unten zeigt ihn als undefiniert; berichtigen Sie den Code und tragen Sie die Leistung noch einmal ein.",
}

ADMIN = {
    "accounts_title": "Konten",
    "accounts_intro": "Die Personen, die sich am Pflegeprotokoll anmelden dürfen. Ein "
                      "gesperrtes Konto kann sich nicht mehr anmelden; seine Einträge "
                      "bleiben im Journal.",
    "add_heading": "Konto anlegen",
    "an_name": "Anmeldename",
    "an_display": "Angezeigter Name",
    "an_role": "Rolle",
    "an_nurse": "Code der Pflegekraft",
    "an_none": "Keiner",
    "an_password": "Passwort (mindestens 8 Zeichen)",
    "an_submit": "Konto anlegen",
    "role_nurse": "Pflegekraft",
    "role_admin": "Verwaltung",
    "th_name": "Name",
    "th_display": "Angezeigter Name",
    "th_role": "Rolle",
    "th_nurse": "Pflegekraft",
    "th_created": "Angelegt",
    "th_disabled": "Gesperrt",
    "th_change": "Ändern",
    "disable": "Sperren",
    "enable": "Freigeben",
    "done_added": "Konto {x} angelegt.",
    "done_disabled": "Konto {x} gesperrt.",
    "done_enabled": "Konto {x} freigegeben.",
    "not_done": "Nicht ausgeführt:",

    "audit_title": "Prüfprotokoll",
    "audit_intro": "Was das Pflegeprotokoll über Anmeldungen und die Nutzung des Journals "
                   "festgehalten hat, das Neueste zuerst.",
    "a_day": "Tag",
    "a_account": "Konto",
    "a_action": "Vorgang",
    "a_all": "Alle",
    "a_show": "Anzeigen",
    "th_at": "Zeitpunkt",
    "th_account": "Konto",
    "th_address": "Adresse",
    "th_action": "Vorgang",
    "th_detail": "Einzelheiten",
    "events_one": "1 Ereignis",
    "events_many": "{n} Ereignisse",
    "act_signin": "Angemeldet",
    "act_signin-failed": "Anmeldung fehlgeschlagen",
    "act_signin-refused": "Anmeldung abgewiesen",
    "act_signout": "Abgemeldet",
    "act_journal-view": "Journal angesehen",
    "act_csv-export": "Journal heruntergeladen (CSV)",
    "act_entry-view": "Eintrag angesehen",
    "act_record": "Leistung eingetragen",
    "act_correct": "Eintrag korrigiert",
    "act_account-add": "Konto angelegt",
    "act_account-disable": "Konto gesperrt",
    "act_account-enable": "Konto freigegeben",
    "act_account-password": "Passwort geändert",
    "act_emergency-link": "Notfall-Link erstellt",
    "act_emergency-signin": "Notfall-Anmeldung",
    "act_journal-backup": "Sicherung des Journals erstellt",
    "act_journal-restore": "Journal wiederhergestellt",
}
