"""US English: the texts of the care-log pages. Keys ending in _html are markup; every
other text is escaped when it is written. Links in the markup name pages as {home},
{trans}, {journal}, {codes}, {help}, {port}, {admin} and {updates}."""

TEXT = {
    "site": "{facility} · Care Log",
    "skip": "Skip to the content",
    "nav": "Main menu",
    "nav_home": "Home",
    "nav_trans": "Record",
    "nav_journal": "Journal",
    "nav_codes": "Codes",
    "nav_help": "Help",
    "languages": "Language",
    "foot_home": "Back to the home page",
    "foot_admin": "Administration",
    "printed": "Printed {date}",
    "noscript": "This form needs JavaScript. Please switch it on in the browser.",

    "welcome": "Welcome to the care log of {facility}. Record each service as you give it.",
    "home_title": "Care Log",
    "home_heading": "What would you like to do?",
    "menu_trans": "Record a care transaction",
    "menu_trans_hint": "Who gave which services to which residents",
    "menu_today": "Today's transactions",
    "menu_by_resident": "Journal by resident",
    "menu_by_nurse": "Journal by nurse",
    "menu_csv": "Download the journal (CSV for spreadsheets)",
    "menu_codes": "Codes of nurses, rooms and services",
    "menu_help": "Help",

    "trans_title": "Record a care transaction",
    "trans_intro": "Tick who gave the service, for whom, and what was done. "
                   "Typing an amount ticks its service.",
    "when": "When",
    "when_label": "Time of the service",
    "when_hint": "The form sets the time it was opened; change it if you record later.",
    "nurses": "Given by",
    "nurses_hint": "Tick every nurse who took part.",
    "residents": "Given to",
    "residents_hint": "Tick every resident the service was for.",
    "services": "Services",
    "unit_oz": "oz",
    "unit_min": "min",
    "unit_ml": "ml",
    "unit_g": "g",
    "unit_choice": "unit",
    "oz_hint": "",
    "submit": "Record",
    "reset": "Clear the form",

    "err_summary": "The transaction is not recorded yet. Please correct the marked fields.",
    "err_nurse": "Tick at least one nurse.",
    "err_resident": "Tick at least one resident.",
    "err_service": "Tick at least one service.",
    "err_time": "Enter the date and time of the service.",
    "err_future": "This time lies in the future.",
    "err_old": "This time lies more than 31 days back.",
    "err_oz": "Enter the ounces as a number above 0 and at most 100, for example 8 or 4.5.",
    "err_min": "Enter whole minutes from 1 to 480.",
    "err_ml": "Enter the millilitres as a whole number from {min} to {max}, for example 250.",
    "err_g": "Enter the grams as a whole number from {min} to {max}, for example 150.",
    "err_missing": "Enter a value here, or untick the service.",
    "err_unticked": "Tick the service of this value, or clear the field.",
    "err_long": "This text is too long: at most {max} characters.",

    "report_title": "Report of the care transaction",
    "report_intro": "The care log wrote this report of the transaction:",
    "report_language": "",
    "record_another": "Record another transaction for the same nurse",
    "report_today": "Today's transactions",

    "codes_title": "Codes of the care log",
    "codes_intro": "The codes the care log uses in its journal and its reports.",
    "codes_nurses": "Nurses",
    "codes_residents": "Residents",
    "codes_services": "Services",
    "th_code": "Code",
    "th_name": "Name",
    "th_room": "Room and bed",
    "th_service": "Service",
    "th_report": "Wording in the report",
    "room": "Room",
    "rooms_note": "Room codes are the room number followed by the bed: 2052 is room 205, bed 2.",
    "amount_note": "Where the wording shows “…”, the report puts in the amount, the visitors or the comment entered in the form.",

    "admin_title": "Administration",
    "admin_intro": "These pages are for the person who looks after the care log server. "
                   "Nurses do not need them.",
    "admin_echo": "Server diagnostics",
    "admin_echo_hint": "What the server received from this browser, its connection and its "
                       "environment.",
    "admin_updates": "Updates",
    "admin_updates_hint": "Installing and updating the Debian package.",
    "admin_port": "The server is not listening",
    "admin_port_hint": "What to do when the status window shows no valid port.",

    "help_title": "Care Log Help",
    "port_title": "The server is not listening",
    "updates_title": "Updates",

    # The session bar in the header of every page, where sign-in is on.
    "session_signin": "Sign in",
    "session_signout": "Sign out",
    "session_as": "Signed in as",

    "signin_title": "Sign in",
    "signin_intro": "Sign in with your name and password to record care and read the "
                    "journal.",
    "signin_name": "Name",
    "signin_password": "Password",
    "signin_submit": "Sign in",
    "signin_help": "Forgotten your password? The person who looks after the care log sets "
                   "a new one.",
    "signin_failed": "Sign-in failed: the name or the password is not right.",
    "signin_locked": "Too many failed sign-ins: sign-in is refused for 15 minutes.",
    "signin_signedout": "You are signed out.",
    "signin_required": "Sign in to see this page.",
    "signin_forged": "The sign-in came from another site and was refused.",
    "signin_unavailable": "Sign-in is not possible now: the journal cannot be reached.",

    # The record form when it corrects an entry of the journal.
    "correction": "Correction of an entry",
    "correction_hint": "The form shows the entry as it was recorded. Change what was wrong "
                       "and give the reason; the original stays in the journal, struck "
                       "through.",
    "reason_label": "Reason for the correction (required)",
    "void_label": "The entry was wrong altogether: void it",
    "err_reason": "Give the reason for the correction.",
    "correct_title": "Correct a care transaction",
    "correct_refused": "This entry cannot be corrected:",

    "admin_accounts": "Accounts",
    "admin_accounts_hint": "Who may sign in: add, disable and enable accounts.",
    "admin_audit": "Audit log",
    "admin_audit_hint": "Who signed in, and who read or changed the journal, when and from "
                        "where.",
    "admin_codes": "Nurses, residents and services",
    "admin_codes_hint": "The facility's own: admissions, new staff, renamed or retired entries.",
}

# Short labels of the form, as a nurse says them. The report keeps the server's own wording.
SERVICES = {
    "Signl": "Resident called for help",
    "Check": "Checked on resident",
    "Round": "During the rounds",
    "Asist": "Helped another nurse",
    "PRoom": "In the resident's room",
    "OtherPRm": "In another resident's room",
    "Hall": "In the hall",
    "Patio": "On the patio",
    "NStation": "At the nurses' station",
    "DiningRm": "In the dining room",
    "Salon": "In the salon",
    "Wheelchair": "Wheelchair",
    "Walker": "Walker",
    "Cane": "Cane",
    "HoyerLifter": "Hoyer lift",
    "NurseAssisted": "Another nurse assisted",
    "Two-nurseAssist": "Two-nurse assist",
    "Group-lift": "Group lift",
    "WashedHands/face": "Washed hands or face",
    "BathedPatient": "Bath",
    "Bed-bath": "Bed bath",
    "AttendedPatientBathedSelf.": "Stayed by while the resident bathed",
    "PerinealCare": "Perineal care",
    "OralCare": "Oral care",
    "Shampoo": "Shampoo",
    "Pedicure": "Pedicure",
    "Bedpan": "Bedpan",
    "Commode": "Commode",
    "Chair-commode": "Chair commode",
    "AttendedPatientCommodedSelf.": "Stayed by while the resident used the commode",
    "Breakfast": "Breakfast",
    "Dinner": "Dinner",
    "Supper": "Supper",
    "Snack": "Snack",
    "Drink": "Drink",
    "Nutrition": "Nutritional supplement",
    "OzLiquid": "Liquid",
    "OzFood": "Food",
    "Hand/bodySoap": "Hand or body soap",
    "Hand/BodyLotion": "Hand or body lotion",
    "Toothpaste/brush": "Toothpaste or toothbrush",
    "Mouthwash": "Mouthwash",
    "DentureAdhesive": "Denture adhesive",
    "Shaver": "Shaver",
    "Deodorant": "Deodorant",
    "Chapstick": "Lip balm",
    "CottonBalls": "Cotton balls",
    "BodyPowder": "Body powder",
    "FootPowder": "Foot powder",
    "Kleenex": "Tissues",
    "Attends": "Attends (incontinence briefs)",
    "Briefs": "Briefs",
    "Pad": "Sanitary pad",
    "Catheter": "Catheter",
    "Bandaids": "Band-aids",
    "Gauze": "Gauze",
    "CleanRm": "Cleaned the room",
    "MadeBed": "Made the bed",
    "MadeOccupiedBed": "Made the bed with the resident in it",
    "Spot-clean": "Spot-cleaned laundry or room",
    "Deliveries": "Deliveries",
    "Ambulate": "Walking",
    "PhysicalRehab": "Physical rehabilitation",
    "SocialEvent": "Social event",
    "OffCampus": "Outing",
    "Visitor": "Visitors",
    "Admit": "Admission",
    "Discharge": "Discharge",
    "CarePlan": "Reviewed the care plan",
    "AssistWithPaperwork": "Help with paperwork",
    "SupervisorCk": "Supervisor checked on resident",
    "AdminCk": "Administrator checked on resident",
    "NursingMin": "Nursing time",
    "TrainingMin": "Training time",
    "TLCMin": "TLC time (not nursing)",
    "Comment": "Comment",
}

GROUPS = {
    "occasion": "Reason",
    "place": "Place",
    "mobility": "Mobility and lifting",
    "hygiene": "Washing and personal care",
    "toileting": "Toileting",
    "meals": "Meals and drinks",
    "supplies": "Supplies given",
    "room": "Room and bed",
    "activity": "Activities and visitors",
    "office": "Office",
    "time": "Time spent",
    "comment": "Comment",
}

WELCOME_HTML = "<p class=\"welcome\">" + TEXT["welcome"] + "</p>"

HELP_HTML = """
<h2>Recording a care transaction</h2>
<p>Where sign-in is on, first choose <b>Sign in</b> at the top of the page and give your name
and password: without it nothing is recorded.</p>
<ol>
<li>Choose <a href="{trans}">Record</a> in the menu.</li>
<li>Check the time: the form fills in the moment it was opened.</li>
<li>Tick the nurses who gave the service and the residents who received it.</li>
<li>Tick the services. Typing an amount (ounces, minutes, visitors or a comment) ticks its
service for you. Liquid and food can also be given in millilitres and grams: choose the unit
beside the amount. The report and the journal then show it in ounces and in that unit.</li>
<li>Press <b>Record</b>. The form checks every field first and says next to it what is
missing; nothing is sent until everything is right.</li>
</ol>
<p>The report page shows what the care log wrote and whether the journal recorded it.
<b>Record another transaction for the same nurse</b> opens a new form with the same nurses
ticked.</p>
<h2>The journal</h2>
<p>The <a href="{journal}">journal</a> lists every recorded transaction, newest first. Choose a
day, a resident or a nurse to narrow the list, or download it as a CSV file for a
spreadsheet. An entry is never changed or deleted: open it and choose <b>Correct this
entry</b>. The correction is a new entry; the original stays, struck through. Only the nurse
who signed an entry, or an administrator, may correct it.</p>
<p>A <a href="{day}">resident's day</a> shows what one resident received on one day: the
liquid in ounces and millilitres, the food in ounces and grams, the care time of each kind,
how often each service was given and every entry in the order of the care. A corrected entry
counts once, as corrected; a voided one not at all. Choose it with the form on the journal
page, or follow its link from a journal shown for one resident and one day.</p>
<h2>Codes and languages</h2>
<p>The <a href="{codes}">codes page</a> lists the codes of nurses, rooms and services. The
language links at the top of every page switch the care log's language; without a choice it
follows the language of the browser. Reports are always written in English, as the care
log keeps them.</p>
<h2>The status window</h2>
<p>The rest of this page is for the person who looks after the server. Its status window on
the workstation shows the address of the care log and:</p>
<ul>
<li><b>Listening on port:</b> the port browsers connect to. Type another port and press
Enter to change it (see <a href="{port}">the port help page</a>).</li>
<li><b>Activity Log</b>: what the server did. Choose <i>Log All Details</i> to see every
request, <i>Errors Only</i> for failures alone. Click into the log to pause it;
<i>Click here to resume logging.</i> brings the live view back.</li>
<li><b>Show Entire Log</b>: the whole kept log at once.</li>
<li><b>Exit</b> ends the server after closing its open connections.</li>
</ul>
<p>Installing and updating are described on the <a href="{updates}">updates page</a>;
accounts, the audit log and diagnostics are on the <a href="{admin}">administration
page</a>.</p>
<h2>Settings: Config.qvo</h2>
<p>The settings are lines <code>KEY=value</code> in the file <code>Config.qvo</code> of the
install folder: <code>~/.local/share/pelmora</code> for the Debian package
(<code>pelmora --folder</code> prints it), <code>site/</code> for <code>scripts/run.sh</code>.
The server reads them only when it starts, so start it again after a change. Every line ends
in CR LF, as on Windows; add a line with, for example,
<code>printf 'ALLOW=192.168.10.0/24 127.0.0.1\\r\\n' &gt;&gt; Config.qvo</code>.</p>
<table class="codes">
<thead><tr><th>Line</th><th>What it does</th></tr></thead>
<tbody>
<tr><th><code>SERVERPORT=8080</code></th><td>The port, 1 to 32767. The port box of the status
window changes it.</td></tr>
<tr><th><code>HTTPHEADERS=1</code></th><td>Real HTTP replies with a status line and headers.
Today's browsers need them on every port but 80. The shipped file has it; without the line,
or with <code>HTTPHEADERS=0</code>, replies are the page alone.</td></tr>
<tr><th><code>SIGNIN=1</code></th><td>Only signed-in accounts may record and read the
journal. Needs <code>HTTPHEADERS=1</code>; on in the shipped file.</td></tr>
<tr><th><code>SESSIONIDLE=15</code></th><td>Minutes without use after which a session ends
(1 to 1440, 15 without the line); 12 hours after sign-in at the latest.</td></tr>
<tr><th><code>JOURNAL=</code></th><td>Where the care journal is kept. Without the line
<code>CareLog.db</code> in the install folder; another file name; a shared
<code>postgresql://user@host/db</code> for several workstations (the password in
<code>~/.pgpass</code>, not here); <code>0</code> for no journal.</td></tr>
<tr><th><code>LISTEN=192.168.10.5</code></th><td>Listen on this one IPv4 address of the
machine only (without the line: every address).</td></tr>
<tr><th><code>ALLOW=192.168.10.0/24 127.0.0.1</code></th><td>Only these addresses and
networks may connect; others are closed at once and logged. Keep <code>127.0.0.1</code>:
the emergency link of <code>pelmora-admin</code> opens there.</td></tr>
<tr><th><code>REQUESTTIMEOUT=30</code></th><td>Seconds within which a browser must send its
whole request, and the longest it may take nothing of a reply; then the connection is closed
(30 without the line, <code>0</code> for no limit).</td></tr>
<tr><th><code>LOGDETAILS=1</code></th><td>The activity log starts at "Log All Details"
instead of "Errors Only": every connection and request, and, without a display and with
<code>HTTPHEADERS=1</code>, each reply's status and bytes sent, like an access log.</td></tr>
<tr><th><code>FACILITY=Linden House</code></th><td>The facility's name in the banner and
the title of every page, in the welcome and on every printout (Linden House without the
line). Written as text: signs such as &lt; and &amp; show as they are.</td></tr>
<tr><th><code>FACILITYADDRESS=2 Mill Lane, Harwick</code></th><td>The facility's address,
beside its name in the banner and on every printout (none without the line). The maker's
lines at the top of the file are not the facility's.</td></tr>
<tr><th><code>LANGUAGE1=en-US</code></th><td>The language of the status window and the
server's messages: <code>en-US</code>, <code>en-UK</code>, <code>de-DE</code>,
<code>fr-FR</code>, <code>fr-CA</code>, <code>it-IT</code> or <code>es-ES</code>.</td></tr>
</tbody>
</table>
<p>A <code>LISTEN=</code> or <code>ALLOW=</code> line the server cannot read stops it at
start-up with a message saying why. Leave the other lines as they are.</p>
<h2>Running as a service</h2>
<p>The package has the systemd user unit <code>pelmora.service</code>: it runs the server
without a window (<code>pelmora --service</code>) in the user's install folder and starts it
again when it fails.</p>
<ul>
<li><code>systemctl --user enable --now pelmora.service</code> starts it now and at every
login; <code>sudo loginctl enable-linger "$USER"</code> also while nobody is logged in.</li>
<li><code>systemctl --user restart pelmora.service</code> after a change of
<code>Config.qvo</code> or an update; <code>systemctl --user stop pelmora.service</code> stops
it as <b>Exit</b> does.</li>
</ul>
<p>While the service runs, the launcher opens the care log in the web browser instead.</p>
<h2>Sign-in and accounts</h2>
<p>Accounts are made on the workstation with <code>pelmora-admin</code>; with the package,
<code>pelmora admin</code> runs it in the install folder (with <code>scripts/run.sh</code>:
<code>bin/pelmora-admin</code> in <code>site/</code>). A password has at least 8 characters
and is asked for twice.</p>
<ul>
<li><code>pelmora admin account add NAME --role admin</code> makes the first administrator;
<code>pelmora admin account add NAME --role nurse --nurse CODE</code> a nurse, with the
nurse's code from the codes page. Administrators can also add accounts on the page
<a href="{accounts}">Accounts</a>.</li>
<li><code>pelmora admin account list</code>, <code>pelmora admin account disable NAME</code>,
<code>pelmora admin account enable NAME</code>, <code>pelmora admin account password
NAME</code> (a new password).</li>
<li><code>pelmora admin emergency NAME</code>, when no administrator can sign in: a sign-in
link that works once within 15 minutes and opens a session of one hour.</li>
</ul>
<p>Every sign-in, journal view, export, correction and account change is in the
<a href="{audit}">audit log</a>. A restart of the server signs everybody out. Over plain HTTP
passwords and care data cross the network readable: keep the workstations on a network of
their own and <code>ALLOW=</code> narrow.</p>
<h2>Where the logs are</h2>
<ul>
<li>The activity log of the status window. Without a display every entry of it also goes to
standard error, with the date and time: <code>journalctl --user -u pelmora.service</code>
shows it for the service, <code>site/server-output.log</code> when
<code>scripts/run.sh</code> started the server.</li>
<li><code>LoadLog.txt</code>: what the loader could not start, and second starts; beside the
programs, or in the install folder when the programs' folder takes no writes (the
package).</li>
<li><code>QVO-Log.txt</code> in the install folder is kept open by the server, but nothing is
written into it.</li>
</ul>
<h2>Backup and restore</h2>
<p>While the server runs, <code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>
writes a consistent copy of the journal (it never overwrites a file). To go back to a copy,
stop the server, then run <code>pelmora admin restore /media/usb/CareLog-2026-12-31.db</code>;
the journal it replaces is kept beside it as
<code>CareLog-before-restore-YYYYMMDD-HHMMSS.db</code>. Both are noted in the audit log. A
shared PostgreSQL journal is saved with PostgreSQL's own tools:
<code>pg_dump --format=custom --file=carelog.dump "postgresql://user@host/db"</code> and
<code>pg_restore --clean --if-exists --dbname="postgresql://user@host/db"
carelog.dump</code>.</p>
"""

PORT_HTML = """
<p>The status window's address reads <i>Undefined (invalid port number assigned).</i> when the
server listens on no port: the box <b>Listening on port:</b> is empty or holds no number from
1 to 32767, or the port could not be had. Type a port into the box and press Enter. Once the
server listens, the address shows and the port is saved as <code>SERVERPORT=</code> in
<code>Config.qvo</code>.</p>
<h2>Another internet server or proxy is already using port …</h2>
<p>Another program, or the server of another install folder, listens on this port. The port
box is emptied: type another port (for instance 8081) and press Enter, or stop the other
program. <code>ss -ltnp</code> lists the ports in use and, for your own programs, the
program.</p>
<h2>Winsock error 10013: Permission denied</h2>
<p>On Linux only root may listen on a port below 1024, port 80 among them. The package's
first start, like <code>scripts/run.sh</code>, chooses port 8080 for a user and 80 for
root. To serve
port 80 all the same, let the server program take low ports:
<code>sudo setcap cap_net_bind_service=+ep /usr/lib/pelmora/Qvo-3a.exe</code> (for
<code>scripts/run.sh</code>: <code>site/bin/Qvo-3a.exe</code>). A new package replaces the
program: run the command again after each update.</p>
<h2>Winsock error 10049: Cannot assign requested address</h2>
<p><code>LISTEN=</code> in <code>Config.qvo</code> names an address this machine does not
have.</p>
<h2>The browser shows an error on another port than 80</h2>
<p>Browsers accept the server's bare replies on port 80 only; elsewhere Chromium shows
<code>ERR_INVALID_HTTP_RESPONSE</code>. The line <code>HTTPHEADERS=1</code> in
<code>Config.qvo</code>, which the shipped file has, gives real HTTP replies on every
port.</p>
<h2>Without a window</h2>
<p>The service has no port box. Change the line in <code>Config.qvo</code>, for instance
<code>sed -i 's/^SERVERPORT=.*\\r$/SERVERPORT=8081\\r/' "$(pelmora --folder)/Config.qvo"</code>, then
<code>systemctl --user restart pelmora.service</code>; <code>journalctl --user -u
pelmora.service</code> shows why a port could not be had.</p>
<p><a href="{help}">Back to the help pages</a></p>
"""

UPDATES_HTML = """
<h2>Installing</h2>
<p>Pelmora comes as a Debian package. Install it with
<code>sudo apt install ./pelmora_1.0.0_amd64.deb</code>; apt brings the libraries it needs.
It installs:</p>
<ul>
<li>the command <code>pelmora</code> and the launcher <b>Pelmora</b> in the desktop's
menu;</li>
<li>the programs in <code>/usr/lib/pelmora/</code>: the loader <code>QVO.NET</code>, the
server <code>Qvo-3a.exe</code>, <code>pelmora-admin</code> and the built-in browser;</li>
<li>the care log's pages as a template in <code>/usr/share/pelmora/site/</code>;</li>
<li>the systemd user unit <code>pelmora.service</code> and the manual page
(<code>man pelmora</code>).</li>
</ul>
<p>The first start, from the launcher or with <code>pelmora</code>, makes the user's own install
folder <code>~/.local/share/pelmora</code> from the template, with a <code>Config.qvo</code> on
port 8080 (80 when root starts it), <code>HTTPHEADERS=1</code> and <code>SIGNIN=1</code>.
Then make the first administrator: <code>pelmora admin account add NAME --role admin</code>.
The server never writes into the system's folders.</p>
<h2>Updating</h2>
<p>An update is a new package: make a backup
(<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>), install the new file the
same way with <code>sudo apt install</code>, then start the server again (<b>Exit</b> and the
launcher, or <code>systemctl --user restart pelmora.service</code>); until then the running
server keeps its old program.</p>
<ul>
<li>apt replaces the programs and the template. The install folder stays as it is:
<code>Config.qvo</code>, the journal and the accounts.</li>
<li>A journal of an older version is brought up to date when the new server first opens it;
with a large journal that takes a minute or more, during which reports are not recorded.
Update when the ward is quiet.</li>
<li>With a journal shared through PostgreSQL, update every workstation together: the first
updated one brings the shared journal up to date, and older programs then refuse it as newer
than theirs.</li>
<li>The pages of the install folder were copied at the first start, and an update leaves
them alone. To take the new pages:
<code>cp -R /usr/share/pelmora/site/. "$(pelmora --folder)"</code> (pages changed by hand are
overwritten; <code>Config.qvo</code> and the journal are not in the template).</li>
<li>The loader <code>QVO.NET</code>, which the launcher starts, starts the newest server
program of its folder by name (<code>Qvo-3b.exe</code> is newer than
<code>Qvo-3a.exe</code>). The service starts <code>Qvo-3a.exe</code> itself.</li>
</ul>
<p>Started from the source with <code>bash scripts/run.sh</code>, the programs are built into
<code>site/bin/</code>: stop the server, bring the source up to date and run the script
again.</p>
<p>The line <code>UPDATES=</code> of <code>Config.qvo</code> and a taller <b>Updates</b> button
belong to the update packages of the Windows system (<code>U*.cab</code>). No such package
comes for Linux: leave the line as it is.</p>
<h2>Removing</h2>
<p><code>sudo apt remove pelmora</code> removes the programs; every user's install folder,
with its journal, stays.</p>
"""

# The journal page, and the words of the server's journal table that the page shows in its
# own language (the server writes them in English).
JOURNAL = {
    "title": "Journal",
    "intro": "Every recorded transaction, newest first. Choose a day, a resident or a nurse.",
    "day": "Day",
    "for": "Resident",
    "by": "Nurse",
    "all": "All",
    "show": "Show",
    "today": "Today",
    "everything": "The whole journal",
    "csv": "Download as CSV (for spreadsheets)",
    "Recorded": "Recorded",
    "Time": "Time of service",
    "By": "By",
    "For": "For",
    "Services": "Services",
    "Details": "Details",
    "From": "From",
    "First": "First",
    "Previous": "Previous",
    "Next": "Next",
    "Last": "Last",
    "page": "Page {n} of {m}",
    "one": "1 transaction",
    "many": "{n} transactions",
    "on_day": ", day {x}",
    "in_room": ", room {x}",
    "of_nurse": ", nurse {x}",
    "export": "The same as a spreadsheet file (carelog.csv)",
    "cut": "Not every transaction of this page fits on it; carelog.csv has them all.",
    "unreadable": "The care journal cannot be read just now. What is recorded is safe. Try again in a few minutes; tell the administrator if this goes on.",
    "waiting_one": "1 entry recorded on this workstation waits for the shared journal (since {since}); it is sent when that is back.",
    "waiting_many": "{n} entries recorded on this workstation wait for the shared journal (since {since}); they are sent when that is back.",
    "st_recorded": "Recorded in the care journal.",
    "st_already": "Already recorded in the care journal; not recorded again.",
    "st_not": "NOT recorded in the care journal. The reason stands below the report.",
    "st_signin_first": "NOT recorded in the care journal: sign in first.",
    "st_kept": "Recorded on this workstation; it reaches the shared journal when that is back.",
    "st_unavailable": "NOT recorded in the care journal: it cannot be used just now. Note the care on paper, try again in a few minutes, and tell the administrator if this goes on.",
    "st_unanswered": "The care journal did not answer in time, so this entry may not be recorded. Look for it in the journal before you record it again; tell the administrator if this goes on.",
    "Signed by": "Signed by",
    "Workstation": "Workstation",
    "Corrected": "Corrected",
    "Corrects": "Corrects",
    "Reason": "Reason",
    "Void": "Void",
    # The report's lines about corrections; {x} is the link to the other entry.
    "Correct this entry": "Correct this entry",
    "corrects": "This entry corrects {x}.",
    "voids": "This entry voids {x}.",
    "corrected_by": "This entry was corrected by {x}.",
    "from_label": "From",
    "to_label": "To",
    "more": "more than {n} transactions",
    "page_more": "Page {n} of more than {m}",
    "from_day": ", from {x}",
    "to_day": ", to {x}",
    "bad_day": "The journal cannot be shown: a day must be a day of the calendar.",
    "none": "No transactions",
    "unknown_room": "No room of the code tables has the code {x}.",
    "unknown_nurse": "No nurse of the code tables has the code {x}.",
    "resident_day": "This resident's day: totals of liquid, food and care time",
    "st_unknown_code": "NOT recorded in the care journal: a nurse, resident or service code of this transaction is in no code table. The report below marks it as undefined; correct the code and record the transaction again.",
}

# The administrator's pages of accounts and of the audit log, and the words of the server's
# tables on them.
ADMIN = {
    "accounts_title": "Accounts",
    "accounts_intro": "The people who may sign in to the care log. A disabled account can no "
                      "longer sign in; its entries stay in the journal.",
    "add_heading": "Add an account",
    "an_name": "Sign-in name",
    "an_display": "Display name",
    "an_role": "Role",
    "an_nurse": "Nurse code",
    "an_none": "None",
    "an_password": "Password (at least 8 characters)",
    "an_submit": "Add the account",
    "role_nurse": "Nurse",
    "role_admin": "Administrator",
    "th_name": "Name",
    "th_display": "Display name",
    "th_role": "Role",
    "th_nurse": "Nurse",
    "th_created": "Created",
    "th_disabled": "Disabled",
    "th_change": "Change",
    "disable": "Disable",
    "enable": "Enable",
    "done_added": "Account {x} added.",
    "done_disabled": "Account {x} disabled.",
    "done_enabled": "Account {x} enabled.",
    "not_done": "Not done:",

    "audit_title": "Audit log",
    "audit_intro": "What the care log noted about sign-ins and the use of the journal, "
                   "newest first.",
    "a_day": "Day",
    "a_account": "Account",
    "a_action": "Action",
    "a_all": "All",
    "a_show": "Show",
    "th_at": "At",
    "th_account": "Account",
    "th_address": "Address",
    "th_action": "Action",
    "th_detail": "Detail",
    "events_one": "1 event",
    "events_many": "{n} events",
    "act_signin": "Signed in",
    "act_signin-failed": "Sign-in failed",
    "act_signin-refused": "Sign-in refused",
    "act_signout": "Signed out",
    "act_journal-view": "Journal viewed",
    "act_csv-export": "Journal downloaded (CSV)",
    "act_entry-view": "Entry viewed",
    "act_record": "Entry recorded",
    "act_correct": "Entry corrected",
    "act_account-add": "Account added",
    "act_account-disable": "Account disabled",
    "act_account-enable": "Account enabled",
    "act_account-password": "Password changed",
    "act_emergency-link": "Emergency link made",
    "act_emergency-signin": "Emergency sign-in",
    "act_journal-backup": "Journal backup made",
    "act_journal-restore": "Journal restored",
    "act_codes-change": "Codes changed",
    "facility_title": "Nurses, residents and services",
    "facility_intro": "The facility's own entries, on top of the built-in code tables. A retired entry leaves the form; its code keeps its name in the entries recorded before.",
    "fc_heading": "Add or change an entry",
    "fc_kind": "Kind",
    "fc_code": "Code",
    "fc_label": "Name, or the service's sentence",
    "fc_room": "Room and bed (residents, as 214-1)",
    "fc_group": "Group of the form (new services)",
    "fc_none": "none",
    "fc_hint": "Fields left empty keep what the entry has. Every change is noted in the audit log.",
    "fc_save": "Save",
    "fc_retire": "Retire",
    "fc_restore": "Restore",
    "kind_nurse": "Nurse",
    "kind_resident": "Resident",
    "kind_service": "Service",
}

# A resident's day: its page and the server's words on it.
DAY = {
    "title": "A resident's day",
    "intro": "What one resident received on one day: liquid, food, care time and every service. A corrected entry counts once, as corrected; a voided one not at all.",
    "resident": "Resident",
    "day": "Day",
    "choose_resident": "Choose a resident",
    "show": "Open the day",
    "print": "Print",
    "journal": "The journal",
    "form_title": "A resident's day",
    "day_of": "{x}, {d}",
    "choose": "Choose a resident and a day.",
    "bad_day": "The day cannot be shown: it must be a day of the calendar.",
    "Care time": "All care time",
    "Times": "Times",
    "not_added": "{n} recorded values are no amount or time and are not added.",
    "left_out": "{n} corrected or voided entries are not counted; the journal shows them.",
    "day_more": "The day has more than {n} entries; these totals are of the first {n} recorded.",
    "in_journal": "The same day in the journal",
    "cut": "Not every entry fits on this page; the journal has them all.",
}
