"""German: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "{facility} · Pflegeprotokoll",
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

    "welcome": "Willkommen im Pflegeprotokoll von {facility}. Tragen Sie jede Leistung "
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
    "unit_ml": "ml",
    "unit_g": "g",
    "unit_choice": "Einheit",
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
    "err_ml": "Geben Sie die Menge in Millilitern als ganze Zahl von {min} bis {max} an, etwa "
              "250.",
    "err_g": "Geben Sie das Gewicht in Gramm als ganze Zahl von {min} bis {max} an, etwa 150.",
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
    "admin_updates_hint": "Das Debian-Paket installieren und aktualisieren.",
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
    "admin_codes": "Pflegekräfte, Bewohner und Leistungen",
    "admin_codes_hint": "Die des Hauses: Aufnahmen, neues Personal, umbenannte oder ausgeschiedene Einträge.",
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
<p>Ist die Anmeldung eingeschaltet, wählen Sie zuerst oben auf der Seite <b>Anmelden</b> und
geben Namen und Passwort ein: Ohne Anmeldung wird nichts eingetragen.</p>
<ol>
<li>Wählen Sie im Menü <a href="{trans}">Erfassen</a>.</li>
<li>Prüfen Sie den Zeitpunkt: Das Formular trägt den Moment ein, in dem es geöffnet
wurde.</li>
<li>Kreuzen Sie die Pflegekräfte an, die die Leistung erbracht haben, und die Bewohner, die
sie erhalten haben.</li>
<li>Kreuzen Sie die Leistungen an. Sobald Sie eine Menge eintragen (Milliliter, Gramm, Minuten,
Besuch oder einen Kommentar), wird die zugehörige Leistung für Sie angekreuzt. Flüssigkeit und
Essen tragen Sie in Milliliter und Gramm ein oder, nach Wahl der Einheit neben der Menge, in
Unzen. Bericht und Journal nennen die Menge in Unzen und in der gewählten Einheit.</li>
<li>Drücken Sie <b>Eintragen</b>. Das Formular prüft vorher jedes Feld und schreibt daneben,
was fehlt; abgeschickt wird erst, wenn alles stimmt.</li>
</ol>
<p>Die Berichtsseite zeigt, was das Pflegeprotokoll geschrieben hat und ob das Journal es
eingetragen hat. <b>Weitere Leistung für dieselbe Pflegekraft erfassen</b> öffnet ein neues
Formular, in dem dieselben Pflegekräfte schon angekreuzt sind.</p>
<h2>Das Journal</h2>
<p>Das <a href="{journal}">Journal</a> zeigt alle eingetragenen Leistungen, die neuesten
zuerst. Wählen Sie einen Tag, einen Bewohner oder eine Pflegekraft, um die Liste
einzugrenzen, oder laden Sie sie als CSV-Datei für ein Tabellenprogramm herunter. Ein
Eintrag wird nie geändert oder gelöscht: Öffnen Sie ihn und wählen Sie <b>Diesen Eintrag
korrigieren</b>. Die Korrektur ist ein neuer Eintrag; der ursprüngliche bleibt
durchgestrichen stehen. Korrigieren darf nur die Pflegekraft, die den Eintrag gezeichnet hat,
oder ein Administrator.</p>
<p>Der <a href="{day}">Tag eines Bewohners</a> zeigt, was ein Bewohner an einem Tag
erhalten hat: die Flüssigkeit in Unzen und Millilitern, das Essen in Unzen und Gramm, die
Pflegezeit jeder Art, wie oft jede Leistung erbracht wurde, und jeden Eintrag in der
Reihenfolge der Pflege. Ein korrigierter Eintrag zählt einmal, in seiner Korrektur; ein
stornierter gar nicht. Wählen Sie ihn mit dem Formular der Journalseite oder über seinen
Link in einem Journal, das einen Bewohner an einem Tag zeigt.</p>
<h2>Codes und Sprachen</h2>
<p>Die <a href="{codes}">Codeseite</a> listet die Codes der Pflegekräfte, Zimmer und
Leistungen. Mit den Sprachlinks oben auf jeder Seite wechseln Sie die Sprache; ohne Wahl
folgt das Pflegeprotokoll der Sprache des Browsers. Berichte schreibt das Pflegeprotokoll
immer auf Englisch, so wie es sie aufbewahrt.</p>
<h2>Das Statusfenster</h2>
<p>Der Rest dieser Seite richtet sich an die Person, die den Server betreut. Sein
Statusfenster am Arbeitsplatzrechner zeigt die Adresse des Pflegeprotokolls und
außerdem:</p>
<ul>
<li><b>Hören auf Tor:</b> den Port, mit dem sich Browser verbinden. Tragen Sie einen
anderen Port ein und drücken Sie die Eingabetaste, um ihn zu ändern (siehe
<a href="{port}">die Hilfe zum Port</a>).</li>
<li><b>Änderungsprotokoll</b>: was der Server getan hat. <i>Loggen Sie Alle Details</i>
zeigt jede Anfrage, <i>Nur Störungen</i> nur die Fehler. Ein Klick in das Protokoll hält
es an; <i>zu loggen wieder aufzunehmen.</i> bringt die laufende Anzeige zurück.</li>
<li><b>Gesamtes Maschinenbordbuch</b>: das ganze aufbewahrte Protokoll auf einmal.</li>
<li><b>Ausgang</b> beendet den Server, nachdem er seine offenen Verbindungen geschlossen
hat.</li>
</ul>
<p>Installation und Aktualisierung beschreibt die Seite <a href="{updates}">Aktualisierungen</a>;
Konten, Prüfprotokoll und Diagnose finden Sie auf der <a href="{admin}">Verwaltungsseite</a>.</p>
<h2>Einstellungen: Config.qvo</h2>
<p>Die Einstellungen stehen als Zeilen <code>KEY=value</code> in der Datei
<code>Config.qvo</code> des Installationsordners: <code>~/.local/share/pelmora</code> beim
Debian-Paket (<code>pelmora --folder</code> gibt ihn aus), <code>site/</code> bei
<code>scripts/run.sh</code>. Der Server liest sie nur beim Start; starten Sie ihn nach einer
Änderung also neu. Jede Zeile endet wie unter Windows mit CR LF; eine Zeile fügen Sie zum
Beispiel so hinzu:
<code>printf 'ALLOW=192.168.10.0/24 127.0.0.1\\r\\n' &gt;&gt; Config.qvo</code>.</p>
<table class="codes">
<thead><tr><th>Zeile</th><th>Wirkung</th></tr></thead>
<tbody>
<tr><th><code>SERVERPORT=8080</code></th><td>Der Port, 1 bis 32767. Das Portfeld des
Statusfensters ändert ihn.</td></tr>
<tr><th><code>HTTPHEADERS=1</code></th><td>Echte HTTP-Antworten mit Statuszeile und Kopfzeilen.
Heutige Browser brauchen sie auf jedem Port außer 80. Die mitgelieferte Datei enthält die
Zeile; ohne sie oder mit <code>HTTPHEADERS=0</code> besteht eine Antwort nur aus der
Seite.</td></tr>
<tr><th><code>SIGNIN=1</code></th><td>Nur angemeldete Konten dürfen eintragen und das
Journal lesen. Setzt <code>HTTPHEADERS=1</code> voraus; in der mitgelieferten Datei
eingeschaltet.</td></tr>
<tr><th><code>SESSIONIDLE=15</code></th><td>Minuten ohne Benutzung, nach denen eine Sitzung
endet (1 bis 1440, ohne die Zeile 15); spätestens 12 Stunden nach der Anmeldung.</td></tr>
<tr><th><code>JOURNAL=</code></th><td>Wo das Pflegejournal liegt. Ohne die Zeile
<code>CareLog.db</code> im Installationsordner; ein anderer Dateiname; eine gemeinsame
Datenbank <code>postgresql://user@host/db</code> für mehrere Arbeitsplätze (das Passwort in
<code>~/.pgpass</code>, nicht hier); <code>0</code> für kein Journal.</td></tr>
<tr><th><code>LISTEN=192.168.10.5</code></th><td>Nur auf dieser einen IPv4-Adresse des
Rechners lauschen (ohne die Zeile: auf allen Adressen).</td></tr>
<tr><th><code>ALLOW=192.168.10.0/24 127.0.0.1</code></th><td>Nur diese Adressen und Netze
dürfen sich verbinden; andere werden sofort getrennt und protokolliert. Behalten Sie
<code>127.0.0.1</code>: Dort öffnet sich der Notfall-Link von
<code>pelmora-admin</code>.</td></tr>
<tr><th><code>REQUESTTIMEOUT=30</code></th><td>Sekunden, in denen ein Browser seine ganze
Anfrage senden muss, und die längste Zeit, in der er nichts von einer Antwort abholen darf;
danach wird die Verbindung geschlossen (ohne die Zeile 30, <code>0</code> für keine
Grenze).</td></tr>
<tr><th><code>LOGDETAILS=1</code></th><td>Das Protokoll beginnt mit allen Einzelheiten statt
nur mit Fehlern: jede Verbindung und jede Anfrage, und ohne Bildschirm und mit
<code>HTTPHEADERS=1</code> zu jeder Antwort ihr Status und die gesendeten Bytes, wie ein
Zugriffsprotokoll.</td></tr>
<tr><th><code>FACILITY=Linden House</code></th><td>Der Name der Einrichtung im Kopf und
im Titel jeder Seite, in der Begrüßung und auf jedem Ausdruck (ohne die Zeile Linden House).
Als Text geschrieben: Zeichen wie &lt; und &amp; erscheinen, wie sie sind.</td></tr>
<tr><th><code>FACILITYADDRESS=2 Mill Lane, Harwick</code></th><td>Die Anschrift der
Einrichtung, neben ihrem Namen im Kopf und auf jedem Ausdruck (ohne die Zeile keine). Die
Zeilen des Herstellers oben in der Datei sind nicht die der Einrichtung.</td></tr>
<tr><th><code>LANGUAGE1=en-US</code></th><td>Die Sprache des Statusfensters und der
Meldungen des Servers: <code>en-US</code>, <code>en-UK</code>, <code>de-DE</code>,
<code>fr-FR</code>, <code>fr-CA</code>, <code>it-IT</code> oder <code>es-ES</code>.</td></tr>
</tbody>
</table>
<p>Eine Zeile <code>LISTEN=</code> oder <code>ALLOW=</code>, die der Server nicht lesen kann,
hält ihn beim Start mit einer Meldung an, die den Grund nennt. Lassen Sie die übrigen Zeilen,
wie sie sind.</p>
<h2>Als Dienst betreiben</h2>
<p>Das Paket bringt die systemd-Benutzereinheit <code>pelmora.service</code> mit: Sie startet
den Server ohne Fenster (<code>pelmora --service</code>) im Installationsordner des Benutzers
und startet ihn neu, wenn er ausfällt.</p>
<ul>
<li><code>systemctl --user enable --now pelmora.service</code> startet ihn sofort und bei
jeder Anmeldung; <code>sudo loginctl enable-linger "$USER"</code> auch dann, wenn niemand
angemeldet ist.</li>
<li><code>systemctl --user restart pelmora.service</code> nach einer Änderung an
<code>Config.qvo</code> oder einer Aktualisierung; <code>systemctl --user stop
pelmora.service</code> hält ihn an wie <b>Ausgang</b>.</li>
</ul>
<p>Solange der Dienst läuft, öffnet der Starter das Pflegeprotokoll stattdessen im
Webbrowser.</p>
<h2>Anmeldung und Konten</h2>
<p>Konten werden am Arbeitsplatzrechner mit <code>pelmora-admin</code> angelegt; beim Paket
führt <code>pelmora admin</code> es im Installationsordner aus (bei
<code>scripts/run.sh</code>: <code>bin/pelmora-admin</code> in <code>site/</code>). Ein
Passwort hat mindestens 8 Zeichen und wird zweimal abgefragt.</p>
<ul>
<li><code>pelmora admin account add NAME --role admin</code> legt den ersten Administrator an;
<code>pelmora admin account add NAME --role nurse --nurse CODE</code> eine Pflegekraft mit
ihrem Code von der Codeseite. Administratoren können Konten auch auf der Seite
<a href="{accounts}">Konten</a> anlegen.</li>
<li><code>pelmora admin account list</code>, <code>pelmora admin account disable NAME</code>,
<code>pelmora admin account enable NAME</code>, <code>pelmora admin account password
NAME</code> (ein neues Passwort).</li>
<li><code>pelmora admin emergency NAME</code>, wenn sich kein Administrator anmelden kann: ein
Anmelde-Link, der einmal innerhalb von 15 Minuten gilt und eine Sitzung von einer Stunde
öffnet.</li>
</ul>
<p>Jede Anmeldung, jeder Blick ins Journal, jeder Export, jede Korrektur und jede Änderung an
Konten steht im <a href="{audit}">Prüfprotokoll</a>. Ein Neustart des Servers meldet alle ab.
Über einfaches HTTP gehen Passwörter und Pflegedaten lesbar durchs Netz: Betreiben Sie die
Arbeitsplätze in einem eigenen Netz und halten Sie <code>ALLOW=</code> eng.</p>
<h2>Wo die Protokolle stehen</h2>
<ul>
<li>Das Änderungsprotokoll des Statusfensters. Ohne Bildschirm geht jeder seiner Einträge
mit Datum und Uhrzeit auch auf die Standardfehlerausgabe: Beim Dienst zeigt sie
<code>journalctl --user -u pelmora.service</code>; hat <code>scripts/run.sh</code> den
Server gestartet, landet sie in <code>site/server-output.log</code>.</li>
<li><code>LoadLog.txt</code>: was der Lader nicht starten konnte, und zweite Starts; neben den
Programmen oder, wenn deren Ordner nicht beschreibbar ist (beim Paket), im
Installationsordner.</li>
<li><code>QVO-Log.txt</code> im Installationsordner hält der Server offen, schreibt aber
nichts hinein.</li>
</ul>
<h2>Sichern und wiederherstellen</h2>
<p>Während der Server läuft, schreibt
<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code> eine konsistente Kopie des
Journals (eine vorhandene Datei wird nie überschrieben). Um zu einer Kopie zurückzukehren,
beenden Sie den Server und rufen dann
<code>pelmora admin restore /media/usb/CareLog-2026-12-31.db</code> auf; das ersetzte Journal
bleibt daneben als <code>CareLog-before-restore-YYYYMMDD-HHMMSS.db</code> erhalten. Beides wird
im Prüfprotokoll vermerkt. Ein gemeinsames PostgreSQL-Journal sichern Sie mit den Werkzeugen
von PostgreSQL:
<code>pg_dump --format=custom --file=carelog.dump "postgresql://user@host/db"</code> und
<code>pg_restore --clean --if-exists --dbname="postgresql://user@host/db"
carelog.dump</code>.</p>
"""

PORT_HTML = """
<p>Die Adresse im Statusfenster lautet <i>Undefined (invalid port number assigned).</i>, wenn
der Server auf keinem Port lauscht: Das Feld <b>Hören auf Tor:</b> ist leer oder enthält keine
Zahl von 1 bis 32767, oder der Port war nicht zu bekommen. Tragen Sie einen Port in das Feld
ein und drücken Sie die Eingabetaste. Sobald der Server lauscht, erscheint die Adresse, und
der Port wird als <code>SERVERPORT=</code> in <code>Config.qvo</code> gespeichert.</p>
<h2>Ein anderer Internet-Bediener oder -vollmacht benutzt bereits Tor …</h2>
<p>Ein anderes Programm oder der Server eines anderen Installationsordners lauscht auf diesem
Port. Das Portfeld wird geleert: Tragen Sie einen anderen Port ein (etwa 8081) und drücken Sie
die Eingabetaste, oder beenden Sie das andere Programm. <code>ss -ltnp</code> listet die
belegten Ports und, bei Ihren eigenen Programmen, das Programm.</p>
<h2>Winsock error 10013: Permission denied</h2>
<p>Unter Linux darf nur root auf Ports unter 1024 lauschen, also auch auf Port 80. Der erste
Start des Pakets wählt wie <code>scripts/run.sh</code> für Benutzer Port 8080, für root
Port 80. Soll es
trotzdem Port 80 sein, erlauben Sie dem Serverprogramm die niedrigen Ports:
<code>sudo setcap cap_net_bind_service=+ep /usr/lib/pelmora/Qvo-3a.exe</code> (bei
<code>scripts/run.sh</code>: <code>site/bin/Qvo-3a.exe</code>). Ein neues Paket ersetzt das
Programm: Wiederholen Sie den Befehl nach jeder Aktualisierung.</p>
<h2>Winsock error 10049: Cannot assign requested address</h2>
<p><code>LISTEN=</code> in <code>Config.qvo</code> nennt eine Adresse, die dieser Rechner
nicht hat.</p>
<h2>Der Browser meldet auf einem anderen Port als 80 einen Fehler</h2>
<p>Die nackten Antworten des Servers nehmen Browser nur auf Port 80 an; sonst zeigt Chromium
<code>ERR_INVALID_HTTP_RESPONSE</code>. Die Zeile <code>HTTPHEADERS=1</code> in
<code>Config.qvo</code>, die die mitgelieferte Datei enthält, gibt auf jedem Port echte
HTTP-Antworten.</p>
<h2>Ohne Fenster</h2>
<p>Der Dienst hat kein Portfeld. Ändern Sie die Zeile in <code>Config.qvo</code>, etwa mit
<code>sed -i 's/^SERVERPORT=.*\\r$/SERVERPORT=8081\\r/' "$(pelmora --folder)/Config.qvo"</code>, und dann
<code>systemctl --user restart pelmora.service</code>; <code>journalctl --user -u
pelmora.service</code> zeigt, warum ein Port nicht zu bekommen war.</p>
<p><a href="{help}">Zurück zur Hilfe</a></p>
"""

UPDATES_HTML = """
<h2>Installieren</h2>
<p>Pelmora kommt als Debian-Paket. Installieren Sie es mit
<code>sudo apt install ./pelmora_1.0.0_amd64.deb</code>; apt holt die nötigen Bibliotheken
dazu. Installiert werden:</p>
<ul>
<li>der Befehl <code>pelmora</code> und der Starter <b>Pelmora</b> im Menü der
Arbeitsoberfläche;</li>
<li>die Programme in <code>/usr/lib/pelmora/</code>: der Lader <code>QVO.NET</code>, der
Server <code>Qvo-3a.exe</code>, <code>pelmora-admin</code> und der eingebaute Browser;</li>
<li>die Seiten des Pflegeprotokolls als Vorlage in <code>/usr/share/pelmora/site/</code>;</li>
<li>die systemd-Benutzereinheit <code>pelmora.service</code> und die Handbuchseite
(<code>man pelmora</code>).</li>
</ul>
<p>Der erste Start, über den Starter oder mit <code>pelmora</code>, legt aus der Vorlage den
eigenen Installationsordner des Benutzers <code>~/.local/share/pelmora</code> an, mit einer
<code>Config.qvo</code> auf Port 8080 (80, wenn root startet), <code>HTTPHEADERS=1</code> und
<code>SIGNIN=1</code>. Legen Sie danach den ersten Administrator an:
<code>pelmora admin account add NAME --role admin</code>. Der Server schreibt nie in die
Ordner des Systems.</p>
<h2>Aktualisieren</h2>
<p>Eine Aktualisierung ist ein neues Paket: Legen Sie eine Sicherung an
(<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>), installieren Sie die neue
Datei ebenso mit <code>sudo apt install</code> und starten Sie den Server neu (<b>Ausgang</b>
und der Starter, oder <code>systemctl --user restart pelmora.service</code>); bis dahin läuft
der Server mit seinem alten Programm weiter.</p>
<ul>
<li>apt ersetzt die Programme und die Vorlage. Der Installationsordner bleibt, wie er ist:
<code>Config.qvo</code>, das Journal und die Konten.</li>
<li>Ein Journal einer älteren Version bringt der neue Server auf den neuesten Stand, wenn er
es zum ersten Mal öffnet; bei einem großen Journal dauert das eine Minute oder länger, und so
lange werden Berichte nicht eingetragen. Aktualisieren Sie, wenn auf der Station Ruhe
ist.</li>
<li>Bei einem über PostgreSQL geteilten Journal alle Arbeitsplätze zusammen aktualisieren:
Der erste aktualisierte bringt das gemeinsame Journal auf den neuen Stand, und ältere
Programme weisen es danach als neuer zurück.</li>
<li>Die Seiten im Installationsordner wurden beim ersten Start kopiert; eine Aktualisierung
lässt sie unverändert. Die neuen Seiten übernehmen Sie mit
<code>cp -R /usr/share/pelmora/site/. "$(pelmora --folder)"</code> (von Hand geänderte Seiten
werden überschrieben; <code>Config.qvo</code> und das Journal gehören nicht zur
Vorlage).</li>
<li>Der Lader <code>QVO.NET</code>, den der Starter aufruft, startet das nach seinem Namen
neueste Serverprogramm seines Ordners (<code>Qvo-3b.exe</code> ist neuer als
<code>Qvo-3a.exe</code>). Der Dienst startet <code>Qvo-3a.exe</code> selbst.</li>
</ul>
<p>Beim Start aus dem Quellcode mit <code>bash scripts/run.sh</code> landen die Programme in
<code>site/bin/</code>: Beenden Sie den Server, bringen Sie den Quellcode auf den neuesten
Stand und rufen Sie das Skript erneut auf.</p>
<p>Die Zeile <code>UPDATES=</code> der <code>Config.qvo</code> und eine höhere Schaltfläche
<b>Updates</b> gehören zu den Aktualisierungspaketen des Windows-Systems
(<code>U*.cab</code>). Für Linux gibt es solche Pakete nicht: Lassen Sie die Zeile, wie sie
ist.</p>
<h2>Entfernen</h2>
<p><code>sudo apt remove pelmora</code> entfernt die Programme; der Installationsordner jedes
Benutzers bleibt mit seinem Journal erhalten.</p>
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
    "none": "Keine Einträge",
    "unknown_room": "Kein Zimmer der Codetabellen hat den Code {x}.",
    "unknown_nurse": "Keine Pflegekraft der Codetabellen hat den Code {x}.",
    "resident_day": "Der Tag dieses Bewohners: Summen von Flüssigkeit, Essen und Pflegezeit",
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
    "act_codes-change": "Codes geändert",
    "facility_title": "Pflegekräfte, Bewohner und Leistungen",
    "facility_intro": "Die Einträge des Hauses, zusätzlich zu den eingebauten Codetabellen. Ein ausgeschiedener Eintrag verschwindet aus dem Formular; sein Code behält in früheren Einträgen seinen Namen.",
    "fc_heading": "Eintrag anlegen oder ändern",
    "fc_kind": "Art",
    "fc_code": "Code",
    "fc_label": "Name oder Satz der Leistung",
    "fc_room": "Zimmer und Bett (Bewohner, wie 214-1)",
    "fc_group": "Gruppe im Formular (neue Leistungen)",
    "fc_none": "keine",
    "fc_hint": "Leere Felder lassen den Eintrag, wie er ist. Jede Änderung steht im Prüfprotokoll.",
    "fc_save": "Speichern",
    "fc_retire": "Ausscheiden",
    "fc_restore": "Wieder aufnehmen",
    "kind_nurse": "Pflegekraft",
    "kind_resident": "Bewohner",
    "kind_service": "Leistung",
}

# A resident's day: its page and the server's words on it.
DAY = {
    "title": "Der Tag eines Bewohners",
    "intro": "Was ein Bewohner an einem Tag erhalten hat: Flüssigkeit, Essen, Pflegezeit und jede Leistung. Ein korrigierter Eintrag zählt einmal, in seiner Korrektur; ein stornierter gar nicht.",
    "resident": "Bewohner",
    "day": "Tag",
    "choose_resident": "Bewohner wählen",
    "show": "Tag öffnen",
    "print": "Drucken",
    "journal": "Das Journal",
    "form_title": "Der Tag eines Bewohners",
    "day_of": "{x}, {d}",
    "choose": "Wählen Sie einen Bewohner und einen Tag.",
    "bad_day": "Der Tag kann nicht angezeigt werden: Er muss ein Tag des Kalenders sein.",
    "Care time": "Zeit insgesamt",
    "Times": "Anzahl",
    "not_added": "{n} erfasste Werte sind keine Menge oder Zeit und werden nicht addiert.",
    "left_out": "{n} korrigierte oder stornierte Einträge werden nicht gezählt; das Journal zeigt sie.",
    "day_more": "Der Tag hat mehr als {n} Einträge; diese Summen gelten für die ersten {n} erfassten.",
    "in_journal": "Derselbe Tag im Journal",
    "cut": "Nicht jeder Eintrag passt auf diese Seite; das Journal hat sie alle.",
}
