"""Italian: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "Linden House · Diario assistenziale",
    "skip": "Vai al contenuto",
    "nav": "Menu principale",
    "nav_home": "Inizio",
    "nav_trans": "Registra",
    "nav_journal": "Diario",
    "nav_codes": "Codici",
    "nav_help": "Aiuto",
    "languages": "Lingua",
    "foot_home": "Torna alla pagina iniziale",
    "foot_admin": "Amministrazione",
    "printed": "Stampato il {date}",
    "noscript": "Questo modulo richiede JavaScript. Attivatelo nel browser.",

    "welcome": "Benvenuti nel diario assistenziale di Linden House. Registrate ogni "
               "prestazione appena l'avete svolta.",
    "home_title": "Diario assistenziale",
    "home_heading": "Che cosa volete fare?",
    "menu_trans": "Registrare una prestazione",
    "menu_trans_hint": "Chi ha svolto quali prestazioni per quali ospiti",
    "menu_today": "Prestazioni di oggi",
    "menu_by_resident": "Diario per ospite",
    "menu_by_nurse": "Diario per operatore",
    "menu_csv": "Scaricare il diario (CSV per fogli di calcolo)",
    "menu_codes": "Codici di operatori, camere e prestazioni",
    "menu_help": "Aiuto",

    "trans_title": "Registrare una prestazione",
    "trans_intro": "Spuntate chi ha svolto la prestazione, per chi e che cosa è stato fatto. "
                   "Appena scrivete una quantità, la prestazione viene spuntata.",
    "when": "Quando",
    "when_label": "Ora della prestazione",
    "when_hint": "Il modulo propone l'ora in cui è stato aperto; cambiatela se registrate "
                 "più tardi.",
    "nurses": "Svolta da",
    "nurses_hint": "Spuntate tutti gli operatori che vi hanno partecipato.",
    "residents": "Svolta per",
    "residents_hint": "Spuntate tutti gli ospiti a cui era destinata la prestazione.",
    "services": "Prestazioni",
    "unit_oz": "oz",
    "unit_min": "min",
    "oz_hint": "Once: 1 oz corrisponde a circa 30 ml",
    "submit": "Registra",
    "reset": "Svuota il modulo",

    "err_summary": "Non è ancora registrato nulla. Correggete i campi segnalati.",
    "err_nurse": "Spuntate almeno un operatore.",
    "err_resident": "Spuntate almeno un ospite.",
    "err_service": "Spuntate almeno una prestazione.",
    "err_time": "Indicate data e ora della prestazione.",
    "err_future": "Quest'ora è nel futuro.",
    "err_old": "Quest'ora risale a più di 31 giorni fa.",
    "err_oz": "Indicate le once con un numero maggiore di 0 e al massimo 100, per esempio 8 "
              "o 4,5.",
    "err_min": "Indicate minuti interi da 1 a 480.",
    "err_missing": "Inserite qui un valore, oppure togliete la spunta alla prestazione.",
    "err_unticked": "Spuntate la prestazione di questo valore, oppure svuotate il campo.",
    "err_long": "Questo testo è troppo lungo: al massimo {max} caratteri.",

    "report_title": "Resoconto della prestazione",
    "report_intro": "Il diario assistenziale ha scritto questo resoconto:",
    "report_language": "I resoconti sono sempre scritti in inglese nel diario.",
    "record_another": "Registrare un'altra prestazione per lo stesso operatore",
    "report_today": "Prestazioni di oggi",

    "codes_title": "Codici del diario assistenziale",
    "codes_intro": "I codici che il diario assistenziale usa nelle sue voci e nei resoconti.",
    "codes_nurses": "Operatori",
    "codes_residents": "Ospiti",
    "codes_services": "Prestazioni",
    "th_code": "Codice",
    "th_name": "Nome",
    "th_room": "Camera e letto",
    "th_service": "Prestazione",
    "th_report": "Dicitura nel resoconto (in inglese)",
    "room": "Camera",
    "rooms_note": "Il codice di una camera è il suo numero seguito dal letto: 2052 è la "
                  "camera 205, letto 2.",
    "amount_note": "Dove la dicitura riporta «…», il resoconto inserisce la quantità, i visitatori o il commento inseriti nel modulo.",

    "admin_title": "Amministrazione",
    "admin_intro": "Queste pagine sono per chi si occupa del server del diario "
                   "assistenziale. Agli operatori non servono.",
    "admin_echo": "Diagnostica del server",
    "admin_echo_hint": "Che cosa il server ha ricevuto da questo browser, la sua connessione "
                       "e il suo ambiente.",
    "admin_updates": "Aggiornamenti",
    "admin_updates_hint": "Come si installano i pacchetti di aggiornamento.",
    "admin_port": "Il server non è in ascolto",
    "admin_port_hint": "Che cosa fare quando la finestra di stato non mostra una porta valida.",

    "help_title": "Aiuto del diario assistenziale",
    "port_title": "Il server non è in ascolto",
    "updates_title": "Aggiornamenti",

    "session_signin": "Accedi",
    "session_signout": "Esci",
    "session_as": "Accesso eseguito come",

    "signin_title": "Accesso",
    "signin_intro": "Accedete con il vostro nome e la vostra password per registrare le "
                    "prestazioni e consultare il diario.",
    "signin_name": "Nome",
    "signin_password": "Password",
    "signin_submit": "Accedi",
    "signin_help": "Password dimenticata? Chi si occupa del diario assistenziale ve ne "
                   "assegna una nuova.",
    "signin_failed": "Accesso non riuscito: il nome o la password non sono corretti.",
    "signin_locked": "Troppi accessi non riusciti: l'accesso è bloccato per 15 minuti.",
    "signin_signedout": "La sessione è chiusa.",
    "signin_required": "Accedete per vedere questa pagina.",
    "signin_forged": "L'accesso proveniva da un altro sito ed è stato rifiutato.",
    "signin_unavailable": "Ora non è possibile accedere: il diario non è raggiungibile.",

    "correction": "Correzione di una voce",
    "correction_hint": "Il modulo mostra la voce come è stata registrata. Cambiate ciò che "
                       "era sbagliato e indicate il motivo; l'originale resta barrato nel "
                       "diario.",
    "reason_label": "Motivo della correzione (obbligatorio)",
    "void_label": "La voce era del tutto sbagliata: annullarla",
    "err_reason": "Indicate il motivo della correzione.",
    "correct_title": "Correggere una prestazione",
    "correct_refused": "Questa voce non può essere corretta:",

    "admin_accounts": "Account",
    "admin_accounts_hint": "Chi può accedere: creare, disattivare e riattivare gli account.",
    "admin_audit": "Registro di controllo",
    "admin_audit_hint": "Chi ha eseguito l'accesso, chi ha consultato o modificato il diario, "
                        "quando e da dove.",
}

SERVICES = {
    "Signl": "L'ospite ha chiamato",
    "Check": "Controllato l'ospite",
    "Round": "Durante il giro",
    "Asist": "Aiutato un altro operatore",
    "PRoom": "Nella camera dell'ospite",
    "OtherPRm": "Nella camera di un altro ospite",
    "Hall": "Nel corridoio",
    "Patio": "In terrazza",
    "NStation": "In infermeria",
    "DiningRm": "In sala da pranzo",
    "Salon": "Nel salone",
    "Wheelchair": "Sedia a rotelle",
    "Walker": "Deambulatore",
    "Cane": "Bastone",
    "HoyerLifter": "Sollevatore",
    "NurseAssisted": "Con l'aiuto di un altro operatore",
    "Two-nurseAssist": "In due operatori",
    "Group-lift": "Sollevato in più persone",
    "WashedHands/face": "Lavate mani o viso",
    "BathedPatient": "Bagno",
    "Bed-bath": "Igiene a letto",
    "AttendedPatientBathedSelf.": "Presente mentre l'ospite si lavava da solo",
    "PerinealCare": "Igiene intima",
    "OralCare": "Igiene orale",
    "Shampoo": "Shampoo",
    "Pedicure": "Pedicure",
    "Bedpan": "Padella",
    "Commode": "Comoda",
    "Chair-commode": "Sedia comoda",
    "AttendedPatientCommodedSelf.": "Presente mentre l'ospite usava da solo la comoda",
    "Breakfast": "Colazione",
    "Dinner": "Pranzo",
    "Supper": "Cena",
    "Snack": "Spuntino",
    "Drink": "Bevanda",
    "Nutrition": "Integratore alimentare",
    "OzLiquid": "Liquidi",
    "OzFood": "Cibo",
    "Hand/bodySoap": "Sapone per mani o corpo",
    "Hand/BodyLotion": "Crema per mani o corpo",
    "Toothpaste/brush": "Dentifricio o spazzolino",
    "Mouthwash": "Collutorio",
    "DentureAdhesive": "Adesivo per dentiera",
    "Shaver": "Rasoio",
    "Deodorant": "Deodorante",
    "Chapstick": "Burrocacao",
    "CottonBalls": "Batuffoli di cotone",
    "BodyPowder": "Talco",
    "FootPowder": "Polvere per i piedi",
    "Kleenex": "Fazzoletti",
    "Attends": "Mutandine per incontinenza (Attends)",
    "Briefs": "Slip",
    "Pad": "Assorbente",
    "Catheter": "Catetere",
    "Bandaids": "Cerotti",
    "Gauze": "Garze",
    "CleanRm": "Pulita la camera",
    "MadeBed": "Rifatto il letto",
    "MadeOccupiedBed": "Rifatto il letto con l'ospite a letto",
    "Spot-clean": "Smacchiati biancheria o camera",
    "Deliveries": "Consegne",
    "Ambulate": "Deambulazione",
    "PhysicalRehab": "Riabilitazione",
    "SocialEvent": "Attività di gruppo",
    "OffCampus": "Uscita",
    "Visitor": "Visite",
    "Admit": "Ammissione",
    "Discharge": "Dimissione",
    "CarePlan": "Rivisto il piano assistenziale",
    "AssistWithPaperwork": "Aiuto con le pratiche",
    "SupervisorCk": "Visita del coordinatore",
    "AdminCk": "Visita della direzione",
    "NursingMin": "Tempo di assistenza",
    "TrainingMin": "Tempo di formazione",
    "TLCMin": "Tempo di compagnia (non assistenza)",
    "Comment": "Commento",
}

GROUPS = {
    "occasion": "Motivo",
    "place": "Luogo",
    "mobility": "Mobilità e sollevamento",
    "hygiene": "Igiene e cura della persona",
    "toileting": "Eliminazione",
    "meals": "Pasti e bevande",
    "supplies": "Materiale consegnato",
    "room": "Camera e letto",
    "activity": "Attività e visite",
    "office": "Pratiche",
    "time": "Tempo impiegato",
    "comment": "Commento",
}

WELCOME_HTML = "<p class=\"welcome\">" + TEXT["welcome"] + "</p>"

HELP_HTML = """
<h2>Registrare una prestazione</h2>
<ol>
<li>Scegliete <a href="{trans}">Registra</a> nel menu.</li>
<li>Controllate l'ora: il modulo inserisce il momento in cui è stato aperto.</li>
<li>Spuntate gli operatori che hanno svolto la prestazione e gli ospiti che l'hanno
ricevuta.</li>
<li>Spuntate le prestazioni. Appena scrivete una quantità (once, minuti, visitatori o un
commento), la prestazione corrispondente viene spuntata per voi.</li>
<li>Premete <b>Registra</b>. Il modulo controlla prima ogni campo e scrive accanto che cosa
manca; non si invia nulla finché tutto non è corretto.</li>
</ol>
<p>La pagina del resoconto mostra ciò che il diario ha scritto. <b>Registrare un'altra
prestazione per lo stesso operatore</b> apre un nuovo modulo con gli stessi operatori già
spuntati.</p>
<h2>Il diario</h2>
<p>Il <a href="{journal}">diario</a> elenca tutte le prestazioni registrate, le più recenti
per prime. Scegliete un giorno, un ospite o un operatore per restringere l'elenco, oppure
scaricatelo come file CSV per un foglio di calcolo.</p>
<h2>Codici e lingue</h2>
<p>La <a href="{codes}">pagina dei codici</a> elenca i codici di operatori, camere e
prestazioni. I collegamenti delle lingue in cima a ogni pagina cambiano la lingua; senza una
scelta il diario segue la lingua del browser. I resoconti sono sempre scritti in inglese,
così come il diario li conserva.</p>
<h2>La finestra di stato</h2>
<p>La finestra di stato del server, sulla postazione di lavoro, mostra l'indirizzo del diario
assistenziale e inoltre:</p>
<ul>
<li><b>Ascoltando sull'orificio:</b> la porta a cui si collegano i browser. Scrivete
un'altra porta e premete Invio per cambiarla.</li>
<li><b>Ceppo Di Attività</b>: che cosa ha fatto il server. <i>Annoti Tutti i
Particolari</i> mostra ogni richiesta, <i>Errori Soltanto</i> solo gli errori. Un clic nel
registro lo mette in pausa; <i>Riprendere annotare.</i> riporta la vista in tempo
reale.</li>
<li><b>Mostri L'Intero Ceppo</b>: tutto il registro conservato in una volta.</li>
</ul>
<p>Se l'indirizzo dice <i>Undefined (invalid port number assigned).</i>, leggete
<a href="{port}">l'aiuto sulla porta</a>. Diagnostica e aggiornamenti si trovano nella
<a href="{admin}">pagina di amministrazione</a>.</p>
"""

PORT_HTML = """
<p>Il diario assistenziale non è raggiungibile perché il server non ha una porta valida.
Scrivete una porta da 1 a 32767 nella casella <b>Ascoltando sull'orificio:</b> della finestra
di stato e premete Invio.</p>
<p>Se un messaggio dice che un altro server Internet o un proxy usa già la porta, sceglietene
un'altra (per esempio 8080) oppure chiudete l'altro programma.</p>
<p><a href="{help}">Torna all'aiuto</a></p>
"""

UPDATES_HTML = """
<p>I pacchetti di aggiornamento sono file il cui nome è formato da <code>U</code>, una lettera
di tipo, una versione e <code>.cab</code> (per esempio <code>Up12.cab</code>), posti nella
cartella di installazione del server. Quando un pacchetto è più recente del livello
installato registrato in <code>Config.qvo</code> (la riga <code>UPDATES=</code>), il
pulsante <b>Aggiornamenti</b> della finestra di stato viene disegnato più alto.</p>
<p>Chiedete al vostro amministratore di installare il pacchetto; il server si limita a
confrontare le versioni.</p>
"""

JOURNAL = {
    "title": "Diario",
    "intro": "Tutte le prestazioni registrate, le più recenti per prime. Scegliete un giorno, "
             "un ospite o un operatore.",
    "day": "Giorno",
    "for": "Ospite",
    "by": "Operatore",
    "all": "Tutti",
    "show": "Mostra",
    "today": "Oggi",
    "everything": "Tutto il diario",
    "csv": "Scarica in CSV (per fogli di calcolo)",
    "Recorded": "Registrata",
    "Time": "Ora della prestazione",
    "By": "Da",
    "For": "Per",
    "Services": "Prestazioni",
    "Details": "Dettagli",
    "From": "Indirizzo",
    "First": "Prima",
    "Previous": "Precedente",
    "Next": "Successiva",
    "Last": "Ultima",
    "page": "Pagina {n} di {m}",
    "one": "1 prestazione",
    "many": "{n} prestazioni",
    "on_day": ", giorno {x}",
    "in_room": ", camera {x}",
    "of_nurse": ", operatore {x}",
    "export": "Lo stesso come file per fogli di calcolo (carelog.csv)",
    "cut": "Non tutte le prestazioni di questa pagina ci stanno; carelog.csv le contiene "
           "tutte.",
    "unreadable": "Al momento il diario non può essere letto. Ciò che è registrato è al sicuro. Riprovate fra qualche minuto e avvisate l'amministratore se il problema continua.",
    "waiting_one": "1 voce di questa postazione attende il diario condiviso (dalle {since}); sarà inviata appena sarà di nuovo raggiungibile.",
    "waiting_many": "{n} voci di questa postazione attendono il diario condiviso (dalle {since}); saranno inviate appena sarà di nuovo raggiungibile.",
    "st_recorded": "Registrata nel diario assistenziale.",
    "st_already": "Già registrata nel diario; non registrata una seconda volta.",
    "st_not": "NON registrata nel diario. Il motivo si trova sotto il resoconto.",
    "st_signin_first": "NON registrata nel diario: prima accedete.",
    "st_kept": "Registrata su questa postazione; la voce raggiungerà il diario condiviso appena sarà di nuovo raggiungibile.",
    "st_unavailable": "NON registrata nel diario: al momento non è disponibile. Annotate l'assistenza su carta, riprovate fra qualche minuto e avvisate l'amministratore se il problema continua.",
    "st_unanswered": "Il diario non ha risposto in tempo: questa voce potrebbe non essere registrata. Controllate nel diario prima di registrarla di nuovo e avvisate l'amministratore se il problema continua.",
    "Signed by": "Firmata da",
    "Workstation": "Postazione",
    "Corrected": "Corretta",
    "Corrects": "Corregge",
    "Reason": "Motivo",
    "Void": "Annullamento",
    "Correct this entry": "Correggere questa voce",
    "corrects": "Questa voce corregge {x}.",
    "voids": "Questa voce annulla {x}.",
    "corrected_by": "Questa voce è stata corretta da {x}.",
    "from_label": "Dal",
    "to_label": "Al",
    "more": "più di {n} prestazioni",
    "page_more": "Pagina {n} di più di {m}",
    "from_day": ", dal {x}",
    "to_day": ", al {x}",
    "bad_day": "Il diario non può essere mostrato: un giorno deve essere un giorno del calendario.",
    "st_unknown_code": "NON registrato nel diario: un codice di operatore, ospite o prestazione di questa voce non è in nessuna tabella dei codici. Il rapporto qui sotto lo indica come non definito; correggete il codice e registrate di nuovo la voce.",
}

ADMIN = {
    "accounts_title": "Account",
    "accounts_intro": "Le persone che possono accedere al diario assistenziale. Un account "
                      "disattivato non può più accedere; le sue voci restano nel diario.",
    "add_heading": "Creare un account",
    "an_name": "Nome di accesso",
    "an_display": "Nome visualizzato",
    "an_role": "Ruolo",
    "an_nurse": "Codice operatore",
    "an_none": "Nessuno",
    "an_password": "Password (almeno 8 caratteri)",
    "an_submit": "Crea l'account",
    "role_nurse": "Operatore",
    "role_admin": "Amministratore",
    "th_name": "Nome",
    "th_display": "Nome visualizzato",
    "th_role": "Ruolo",
    "th_nurse": "Operatore",
    "th_created": "Creato",
    "th_disabled": "Disattivato",
    "th_change": "Modifica",
    "disable": "Disattiva",
    "enable": "Riattiva",
    "done_added": "Account {x} creato.",
    "done_disabled": "Account {x} disattivato.",
    "done_enabled": "Account {x} riattivato.",
    "not_done": "Non eseguito:",

    "audit_title": "Registro di controllo",
    "audit_intro": "Ciò che il diario assistenziale ha annotato sugli accessi e sull'uso del "
                   "diario, dal più recente.",
    "a_day": "Giorno",
    "a_account": "Account",
    "a_action": "Azione",
    "a_all": "Tutte",
    "a_show": "Mostra",
    "th_at": "Quando",
    "th_account": "Account",
    "th_address": "Indirizzo",
    "th_action": "Azione",
    "th_detail": "Dettagli",
    "events_one": "1 evento",
    "events_many": "{n} eventi",
    "act_signin": "Accesso",
    "act_signin-failed": "Accesso non riuscito",
    "act_signin-refused": "Accesso rifiutato",
    "act_signout": "Uscita",
    "act_journal-view": "Diario consultato",
    "act_csv-export": "Diario scaricato (CSV)",
    "act_entry-view": "Voce consultata",
    "act_record": "Prestazione registrata",
    "act_correct": "Voce corretta",
    "act_account-add": "Account creato",
    "act_account-disable": "Account disattivato",
    "act_account-enable": "Account riattivato",
    "act_account-password": "Password cambiata",
    "act_emergency-link": "Link di emergenza creato",
    "act_emergency-signin": "Accesso di emergenza",
    "act_journal-backup": "Backup del diario creato",
    "act_journal-restore": "Diario ripristinato",
}
