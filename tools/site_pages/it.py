"""Italian: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "{facility} · Diario assistenziale",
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

    "welcome": "Benvenuti nel diario assistenziale di {facility}. Registrate ogni "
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
    "unit_ml": "ml",
    "unit_g": "g",
    "unit_choice": "unità",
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
    "err_ml": "Indicate i millilitri con un numero intero da {min} a {max}, per esempio 250.",
    "err_g": "Indicate i grammi con un numero intero da {min} a {max}, per esempio 150.",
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
    "admin_updates_hint": "Installare e aggiornare il pacchetto Debian.",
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
    "admin_codes": "Operatori, ospiti e prestazioni",
    "admin_codes_hint": "Quelli della struttura: ingressi, nuovo personale, voci rinominate o ritirate.",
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
<p>Se l'accesso è attivo, scegliete prima <b>Accedi</b> in cima alla pagina e inserite nome e
password: senza accesso non si registra nulla.</p>
<ol>
<li>Scegliete <a href="{trans}">Registra</a> nel menu.</li>
<li>Controllate l'ora: il modulo inserisce il momento in cui è stato aperto.</li>
<li>Spuntate gli operatori che hanno svolto la prestazione e gli ospiti che l'hanno
ricevuta.</li>
<li>Spuntate le prestazioni. Appena scrivete una quantità (millilitri, grammi, minuti,
visitatori o un commento), la prestazione corrispondente viene spuntata per voi. Liquidi e cibo
si indicano in millilitri e grammi oppure, scegliendo l'unità accanto alla quantità, in once.
Il resoconto e il diario riportano la quantità in once e nell'unità scelta.</li>
<li>Premete <b>Registra</b>. Il modulo controlla prima ogni campo e scrive accanto che cosa
manca; non si invia nulla finché tutto non è corretto.</li>
</ol>
<p>La pagina del resoconto mostra ciò che il diario ha scritto e se la prestazione è stata
registrata. <b>Registrare un'altra prestazione per lo stesso operatore</b> apre un nuovo
modulo con gli stessi operatori già spuntati.</p>
<h2>Il diario</h2>
<p>Il <a href="{journal}">diario</a> elenca tutte le prestazioni registrate, le più recenti
per prime. Scegliete un giorno, un ospite o un operatore per restringere l'elenco, oppure
scaricatelo come file CSV per un foglio di calcolo. Una voce non viene mai modificata né
cancellata: apritela e scegliete <b>Correggere questa voce</b>. La correzione è una voce
nuova; quella originale resta, barrata. Può correggerla solo l'operatore che l'ha firmata
oppure un amministratore.</p>
<p>La <a href="{day}">giornata di un ospite</a> mostra che cosa ha ricevuto un ospite in
un giorno: i liquidi in once e millilitri, il cibo in once e grammi, il tempo di assistenza di
ogni tipo, quante volte è stata data ogni prestazione e ogni voce nell'ordine
dell'assistenza. Una voce corretta conta una volta, come corretta; una annullata non conta.
Sceglietela con il modulo della pagina del diario, o seguite il suo link da un diario
mostrato per un ospite e un giorno.</p>
<h2>Codici e lingue</h2>
<p>La <a href="{codes}">pagina dei codici</a> elenca i codici di operatori, camere e
prestazioni. I collegamenti delle lingue in cima a ogni pagina cambiano la lingua; senza una
scelta il diario segue la lingua del browser. I resoconti sono sempre scritti in inglese,
così come il diario li conserva.</p>
<h2>La finestra di stato</h2>
<p>Il resto di questa pagina è per chi si occupa del server. La sua finestra di stato, sulla
postazione di lavoro, mostra l'indirizzo del diario assistenziale e inoltre:</p>
<ul>
<li><b>Ascoltando sull'orificio:</b> la porta a cui si collegano i browser. Scrivete
un'altra porta e premete Invio per cambiarla (vedete <a href="{port}">l'aiuto sulla
porta</a>).</li>
<li><b>Ceppo Di Attività</b>: che cosa ha fatto il server. <i>Annoti Tutti i
Particolari</i> mostra ogni richiesta, <i>Errori Soltanto</i> solo gli errori. Un clic nel
registro lo mette in pausa; <i>Riprendere annotare.</i> riporta la vista in tempo
reale.</li>
<li><b>Mostri L'Intero Ceppo</b>: tutto il registro conservato in una volta.</li>
<li><b>Uscita</b> chiude il server dopo averne chiuso le connessioni aperte.</li>
</ul>
<p>Installazione e aggiornamenti sono descritti nella pagina
<a href="{updates}">Aggiornamenti</a>; account, registro di controllo e diagnostica si trovano
nella <a href="{admin}">pagina di amministrazione</a>.</p>
<h2>Impostazioni: Config.qvo</h2>
<p>Le impostazioni sono righe <code>KEY=value</code> nel file <code>Config.qvo</code> della
cartella di installazione: <code>~/.local/share/pelmora</code> con il pacchetto Debian
(<code>pelmora --folder</code> la stampa), <code>site/</code> con
<code>scripts/run.sh</code>. Il server le legge solo all'avvio, quindi dopo una modifica
riavviatelo. Ogni riga termina con CR LF, come in Windows; per aggiungere una riga, per
esempio: <code>printf 'ALLOW=192.168.10.0/24 127.0.0.1\\r\\n' &gt;&gt; Config.qvo</code>.</p>
<table class="codes">
<thead><tr><th>Riga</th><th>Effetto</th></tr></thead>
<tbody>
<tr><th><code>SERVERPORT=8080</code></th><td>La porta, da 1 a 32767. La casella della porta
nella finestra di stato la cambia.</td></tr>
<tr><th><code>HTTPHEADERS=1</code></th><td>Vere risposte HTTP, con riga di stato e
intestazioni. I browser di oggi ne hanno bisogno su ogni porta tranne la 80. Il file fornito
contiene la riga; senza di essa, o con <code>HTTPHEADERS=0</code>, la risposta è solo la
pagina.</td></tr>
<tr><th><code>SIGNIN=1</code></th><td>Solo gli account che hanno eseguito l'accesso possono
registrare e leggere il diario. Richiede <code>HTTPHEADERS=1</code>; attivo nel file
fornito.</td></tr>
<tr><th><code>SESSIONIDLE=15</code></th><td>Minuti di inattività dopo i quali una sessione
termina (da 1 a 1440, 15 senza la riga); al più tardi 12 ore dopo l'accesso.</td></tr>
<tr><th><code>JOURNAL=</code></th><td>Dove si trova il diario assistenziale. Senza la riga,
<code>CareLog.db</code> nella cartella di installazione; un altro nome di file; un database
condiviso <code>postgresql://user@host/db</code> per più postazioni (la password in
<code>~/.pgpass</code>, non qui); <code>0</code> per nessun diario.</td></tr>
<tr><th><code>LISTEN=192.168.10.5</code></th><td>Ascoltare solo su questo indirizzo IPv4
della macchina (senza la riga: su tutti gli indirizzi).</td></tr>
<tr><th><code>ALLOW=192.168.10.0/24 127.0.0.1</code></th><td>Solo questi indirizzi e reti
possono collegarsi; gli altri vengono chiusi subito e annotati nel registro. Tenete
<code>127.0.0.1</code>: lì si apre il collegamento di emergenza di
<code>pelmora-admin</code>.</td></tr>
<tr><th><code>REQUESTTIMEOUT=30</code></th><td>Secondi entro cui un browser deve inviare
tutta la richiesta, e tempo massimo in cui può non prendere nulla di una risposta; poi la
connessione viene chiusa (30 senza la riga, <code>0</code> per nessun limite).</td></tr>
<tr><th><code>LOGDETAILS=1</code></th><td>Il registro delle attività parte con tutti i
dettagli invece dei soli errori: ogni connessione e ogni richiesta e, senza schermo e con
<code>HTTPHEADERS=1</code>, lo stato e i byte inviati di ogni risposta, come un registro degli
accessi.</td></tr>
<tr><th><code>FACILITY=Linden House</code></th><td>Il nome della struttura
nell'intestazione e nel titolo di ogni pagina, nel benvenuto e su ogni stampa (Linden House
senza la riga). Scritto come testo: segni come &lt; e &amp; appaiono come sono.</td></tr>
<tr><th><code>FACILITYADDRESS=2 Mill Lane, Harwick</code></th><td>L'indirizzo della
struttura, accanto al suo nome nell'intestazione e su ogni stampa (nessuno senza la riga).
Le righe del produttore all'inizio del file non sono quelle della struttura.</td></tr>
<tr><th><code>LANGUAGE1=en-US</code></th><td>La lingua della finestra di stato e dei
messaggi del server: <code>en-US</code>, <code>en-UK</code>, <code>de-DE</code>,
<code>fr-FR</code>, <code>fr-CA</code>, <code>it-IT</code> o <code>es-ES</code>.</td></tr>
</tbody>
</table>
<p>Una riga <code>LISTEN=</code> o <code>ALLOW=</code> che il server non riesce a leggere lo
ferma all'avvio con un messaggio che ne spiega il motivo. Lasciate le altre righe come
sono.</p>
<h2>Funzionamento come servizio</h2>
<p>Il pacchetto fornisce l'unità utente systemd <code>pelmora.service</code>: avvia il
server senza finestra (<code>pelmora --service</code>) nella cartella di installazione
dell'utente e lo riavvia se si ferma per un guasto.</p>
<ul>
<li><code>systemctl --user enable --now pelmora.service</code> lo avvia subito e a ogni
accesso; <code>sudo loginctl enable-linger "$USER"</code> anche quando nessuno ha eseguito
l'accesso.</li>
<li><code>systemctl --user restart pelmora.service</code> dopo una modifica di
<code>Config.qvo</code> o un aggiornamento; <code>systemctl --user stop
pelmora.service</code> lo ferma come <b>Uscita</b>.</li>
</ul>
<p>Mentre il servizio è attivo, l'icona di avvio apre il diario nel browser web.</p>
<h2>Accesso e account</h2>
<p>Gli account si creano sulla postazione di lavoro con <code>pelmora-admin</code>; con il
pacchetto, <code>pelmora admin</code> lo esegue nella cartella di installazione (con
<code>scripts/run.sh</code>: <code>bin/pelmora-admin</code> in <code>site/</code>). Una
password ha almeno 8 caratteri e viene chiesta due volte.</p>
<ul>
<li><code>pelmora admin account add NAME --role admin</code> crea il primo amministratore;
<code>pelmora admin account add NAME --role nurse --nurse CODE</code> un operatore, con il suo
codice della pagina dei codici. Gli amministratori possono creare account anche nella pagina
<a href="{accounts}">Account</a>.</li>
<li><code>pelmora admin account list</code>, <code>pelmora admin account disable NAME</code>,
<code>pelmora admin account enable NAME</code>, <code>pelmora admin account password
NAME</code> (una nuova password).</li>
<li><code>pelmora admin emergency NAME</code>, quando nessun amministratore riesce ad
accedere: un collegamento di accesso valido una sola volta entro 15 minuti, che apre una
sessione di un'ora.</li>
</ul>
<p>Ogni accesso, consultazione del diario, esportazione, correzione e modifica di account
compare nel <a href="{audit}">registro di controllo</a>. Un riavvio del server disconnette
tutti. Con il semplice HTTP, password e dati assistenziali passano in chiaro sulla rete:
tenete le postazioni su una rete separata e <code>ALLOW=</code> ristretto.</p>
<h2>Dove sono i registri</h2>
<ul>
<li>Il registro delle attività della finestra di stato. Senza schermo, ogni sua voce va anche,
con data e ora, sullo standard error: per il servizio lo mostra
<code>journalctl --user -u pelmora.service</code>, e se il server è stato avviato da
<code>scripts/run.sh</code> finisce in <code>site/server-output.log</code>.</li>
<li><code>LoadLog.txt</code>: ciò che il programma di avvio non è riuscito ad avviare, e i
secondi avvii; accanto ai programmi oppure, se la loro cartella non è scrivibile (con il
pacchetto), nella cartella di installazione.</li>
<li><code>QVO-Log.txt</code>, nella cartella di installazione, resta aperto dal server, ma
non vi viene scritto nulla.</li>
</ul>
<h2>Backup e ripristino</h2>
<p>Mentre il server è in funzione,
<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code> scrive una copia coerente
del diario (non sovrascrive mai un file). Per tornare a una copia, fermate il server, poi
eseguite <code>pelmora admin restore /media/usb/CareLog-2026-12-31.db</code>; il diario
sostituito viene conservato accanto come
<code>CareLog-before-restore-YYYYMMDD-HHMMSS.db</code>. Entrambe le operazioni sono annotate
nel registro di controllo. Un diario PostgreSQL condiviso si salva con gli strumenti di
PostgreSQL:
<code>pg_dump --format=custom --file=carelog.dump "postgresql://user@host/db"</code> e
<code>pg_restore --clean --if-exists --dbname="postgresql://user@host/db"
carelog.dump</code>.</p>
"""

PORT_HTML = """
<p>L'indirizzo della finestra di stato dice <i>Undefined (invalid port number assigned).</i>
quando il server non è in ascolto su nessuna porta: la casella <b>Ascoltando
sull'orificio:</b> è vuota o non contiene un numero da 1 a 32767, oppure non è stato possibile
ottenere la porta. Scrivete una porta nella casella e premete Invio. Appena il server è in
ascolto, compare l'indirizzo e la porta viene salvata come <code>SERVERPORT=</code> in
<code>Config.qvo</code>.</p>
<h2>Un altro assistente o procura del Internet già sta usando l'orificio …</h2>
<p>Un altro programma, o il server di un'altra cartella di installazione, è in ascolto su
questa porta. La casella della porta viene svuotata: scrivete un'altra porta (per esempio
8081) e premete Invio, oppure chiudete l'altro programma. <code>ss -ltnp</code> elenca le
porte occupate e, per i vostri programmi, il programma.</p>
<h2>Winsock error 10013: Permission denied</h2>
<p>In Linux solo root può mettersi in ascolto su una porta sotto la 1024, compresa la 80. Il
primo avvio del pacchetto, come <code>scripts/run.sh</code>, sceglie la porta 8080 per un
utente e la 80 per root. Per servire comunque la porta 80, consentite al programma server di
usare le porte basse:
<code>sudo setcap cap_net_bind_service=+ep /usr/lib/pelmora/Qvo-3a.exe</code> (con
<code>scripts/run.sh</code>: <code>site/bin/Qvo-3a.exe</code>). Un nuovo pacchetto sostituisce
il programma: ripetete il comando dopo ogni aggiornamento.</p>
<h2>Winsock error 10049: Cannot assign requested address</h2>
<p><code>LISTEN=</code> in <code>Config.qvo</code> indica un indirizzo che questa macchina
non ha.</p>
<h2>Il browser mostra un errore su una porta diversa dalla 80</h2>
<p>I browser accettano le risposte nude del server solo sulla porta 80; altrove Chromium
mostra <code>ERR_INVALID_HTTP_RESPONSE</code>. La riga <code>HTTPHEADERS=1</code> in
<code>Config.qvo</code>, presente nel file fornito, dà vere risposte HTTP su ogni porta.</p>
<h2>Senza finestra</h2>
<p>Il servizio non ha la casella della porta. Cambiate la riga in <code>Config.qvo</code>, per
esempio con <code>sed -i 's/^SERVERPORT=.*\\r$/SERVERPORT=8081\\r/' "$(pelmora --folder)/Config.qvo"</code>, poi
<code>systemctl --user restart pelmora.service</code>; <code>journalctl --user -u
pelmora.service</code> mostra perché non è stato possibile ottenere una porta.</p>
<p><a href="{help}">Torna all'aiuto</a></p>
"""

UPDATES_HTML = """
<h2>Installazione</h2>
<p>Pelmora è fornito come pacchetto Debian. Installatelo con
<code>sudo apt install ./pelmora_1.0.0_amd64.deb</code>; apt porta con sé le librerie
necessarie. Il pacchetto installa:</p>
<ul>
<li>il comando <code>pelmora</code> e l'icona di avvio <b>Pelmora</b> nel menu del
desktop;</li>
<li>i programmi in <code>/usr/lib/pelmora/</code>: il programma di avvio <code>QVO.NET</code>,
il server <code>Qvo-3a.exe</code>, <code>pelmora-admin</code> e il browser integrato;</li>
<li>le pagine del diario assistenziale, come modello, in
<code>/usr/share/pelmora/site/</code>;</li>
<li>l'unità utente systemd <code>pelmora.service</code> e la pagina di manuale
(<code>man pelmora</code>).</li>
</ul>
<p>Il primo avvio, dall'icona o con <code>pelmora</code>, crea dal modello la cartella di
installazione propria dell'utente, <code>~/.local/share/pelmora</code>, con un
<code>Config.qvo</code> sulla porta 8080 (80 se avvia root), <code>HTTPHEADERS=1</code> e
<code>SIGNIN=1</code>. Create poi il primo amministratore:
<code>pelmora admin account add NAME --role admin</code>. Il server non scrive mai nelle
cartelle di sistema.</p>
<h2>Aggiornamento</h2>
<p>Un aggiornamento è un nuovo pacchetto: fate un backup
(<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>), installate il nuovo file
allo stesso modo con <code>sudo apt install</code>, poi riavviate il server (<b>Uscita</b> e
l'icona di avvio, oppure <code>systemctl --user restart pelmora.service</code>); fino ad
allora il server in funzione tiene il vecchio programma.</p>
<ul>
<li>apt sostituisce i programmi e il modello. La cartella di installazione resta com'è:
<code>Config.qvo</code>, il diario e gli account.</li>
<li>Un diario di una versione precedente viene aggiornato quando il nuovo server lo apre per
la prima volta; con un diario grande ci vuole un minuto o più, durante il quale i resoconti
non vengono registrati. Aggiornate quando in reparto c'è calma.</li>
<li>Con un diario condiviso tramite PostgreSQL, aggiornate tutte le postazioni insieme: la
prima aggiornata porta il diario condiviso alla nuova versione, e i programmi più vecchi poi
lo rifiutano perché più recente.</li>
<li>Le pagine della cartella di installazione sono state copiate al primo avvio, e un
aggiornamento non le tocca. Per prendere le pagine nuove:
<code>cp -R /usr/share/pelmora/site/. "$(pelmora --folder)"</code> (le pagine modificate a mano
vengono sovrascritte; <code>Config.qvo</code> e il diario non fanno parte del modello).</li>
<li>Il programma di avvio <code>QVO.NET</code>, che l'icona lancia, avvia il programma server
più recente della sua cartella, in base al nome (<code>Qvo-3b.exe</code> è più recente di
<code>Qvo-3a.exe</code>). Il servizio avvia direttamente <code>Qvo-3a.exe</code>.</li>
</ul>
<p>Avviati dai sorgenti con <code>bash scripts/run.sh</code>, i programmi vengono compilati in
<code>site/bin/</code>: fermate il server, aggiornate i sorgenti ed eseguite di nuovo lo
script.</p>
<p>La riga <code>UPDATES=</code> di <code>Config.qvo</code> e un pulsante
<b>Aggiornamenti</b> più alto riguardano i pacchetti di aggiornamento del sistema Windows
(<code>U*.cab</code>). Per Linux non esistono pacchetti simili: lasciate la riga com'è.</p>
<h2>Rimozione</h2>
<p><code>sudo apt remove pelmora</code> rimuove i programmi; la cartella di installazione di
ogni utente, con il suo diario, resta.</p>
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
    "none": "Nessuna prestazione",
    "unknown_room": "Nessuna camera delle tabelle dei codici ha il codice {x}.",
    "unknown_nurse": "Nessun operatore delle tabelle dei codici ha il codice {x}.",
    "resident_day": "La giornata di questo ospite: totali di liquidi, cibo e tempo di assistenza",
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
    "act_codes-change": "Codici modificati",
    "facility_title": "Operatori, ospiti e prestazioni",
    "facility_intro": "Le voci proprie della struttura, oltre alle tabelle dei codici integrate. Una voce ritirata esce dal modulo; il suo codice conserva il nome nelle registrazioni precedenti.",
    "fc_heading": "Aggiungere o modificare una voce",
    "fc_kind": "Tipo",
    "fc_code": "Codice",
    "fc_label": "Nome, o la frase della prestazione",
    "fc_room": "Stanza e letto (ospiti, come 214-1)",
    "fc_group": "Gruppo del modulo (nuove prestazioni)",
    "fc_none": "nessuno",
    "fc_hint": "I campi lasciati vuoti mantengono il contenuto della voce. Ogni modifica è annotata nel registro di controllo.",
    "fc_save": "Salvare",
    "fc_retire": "Ritirare",
    "fc_restore": "Ripristinare",
    "kind_nurse": "Operatore",
    "kind_resident": "Ospite",
    "kind_service": "Prestazione",
}

# A resident's day: its page and the server's words on it.
DAY = {
    "title": "La giornata di un ospite",
    "intro": "Che cosa ha ricevuto un ospite in un giorno: liquidi, cibo, tempo di assistenza e ogni prestazione. Una voce corretta conta una volta, come corretta; una annullata non conta.",
    "resident": "Ospite",
    "day": "Giorno",
    "choose_resident": "Scegliete un ospite",
    "show": "Apri la giornata",
    "print": "Stampa",
    "journal": "Il diario",
    "form_title": "La giornata di un ospite",
    "day_of": "{x}, {d}",
    "choose": "Scegliete un ospite e un giorno.",
    "bad_day": "La giornata non può essere mostrata: il giorno deve essere un giorno del calendario.",
    "Care time": "Tempo totale",
    "Times": "Volte",
    "not_added": "{n} valori registrati non sono una quantità o un tempo e non vengono sommati.",
    "left_out": "{n} voci corrette o annullate non vengono contate; il diario le mostra.",
    "day_more": "La giornata ha più di {n} voci; questi totali sono delle prime {n} registrate.",
    "in_journal": "Lo stesso giorno nel diario",
    "cut": "Non tutte le voci entrano in questa pagina; il diario le ha tutte.",
}
