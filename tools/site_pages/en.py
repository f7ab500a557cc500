"""US English: the texts of the care-log pages. Keys ending in _html are markup; every
other text is escaped when it is written. Links in the markup name pages as {home},
{trans}, {journal}, {codes}, {help}, {port}, {admin} and {updates}."""

TEXT = {
    "site": "Linden House · Care Log",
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

    "welcome": "Welcome to the care log of Linden House. Record each service as you give it.",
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
    "admin_updates_hint": "How update packages are installed.",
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
<ol>
<li>Choose <a href="{trans}">Record</a> in the menu.</li>
<li>Check the time: the form fills in the moment it was opened.</li>
<li>Tick the nurses who gave the service and the residents who received it.</li>
<li>Tick the services. Typing an amount (ounces, minutes, visitors or a comment) ticks its
service for you.</li>
<li>Press <b>Record</b>. The form checks every field first and says next to it what is
missing; nothing is sent until everything is right.</li>
</ol>
<p>The report page shows what the care log wrote. <b>Record another transaction for the same
nurse</b> opens a new form with the same nurses ticked.</p>
<h2>The journal</h2>
<p>The <a href="{journal}">journal</a> lists every recorded transaction, newest first. Choose a
day, a resident or a nurse to narrow the list, or download it as a CSV file for a
spreadsheet.</p>
<h2>Codes and languages</h2>
<p>The <a href="{codes}">codes page</a> lists the codes of nurses, rooms and services. The
language links at the top of every page switch the care log's language; without a choice it
follows the language of the browser. Reports are always written in English, as the care
log keeps them.</p>
<h2>The status window</h2>
<p>The server's status window on the workstation shows the address of the care log and:</p>
<ul>
<li><b>Listening on port:</b> the port browsers connect to. Type another port and press
Enter to change it.</li>
<li><b>Activity Log</b>: what the server did. Choose <i>Log All Details</i> to see every
request, <i>Errors Only</i> for failures alone. Click into the log to pause it;
<i>Click here to resume logging.</i> brings the live view back.</li>
<li><b>Show Entire Log</b>: the whole kept log at once.</li>
</ul>
<p>If the address reads <i>Undefined (invalid port number assigned).</i>, see
<a href="{port}">the port help page</a>. Diagnostics and updates are on the
<a href="{admin}">administration page</a>.</p>
"""

PORT_HTML = """
<p>The care log cannot be reached because the server has no valid port. Enter a port from
1 to 32767 in the box <b>Listening on port:</b> of the status window and press Enter.</p>
<p>If a message says that another internet server or proxy is already using the port, choose
another port (for instance 8080) or stop the other program.</p>
<p><a href="{help}">Back to the help pages</a></p>
"""

UPDATES_HTML = """
<p>Update packages are files named <code>U</code>, a kind letter, a version and
<code>.cab</code> (for instance <code>Up12.cab</code>), placed in the server's install
folder. When a package is newer than the installed level recorded in <code>Config.qvo</code>
(the line <code>UPDATES=</code>), the Updates button of the status window is drawn
taller.</p>
<p>Ask your administrator to install the package; the server itself only compares
versions.</p>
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
}
