"""French: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "{facility} · Journal de soins",
    "skip": "Aller au contenu",
    "nav": "Menu principal",
    "nav_home": "Accueil",
    "nav_trans": "Saisir",
    "nav_journal": "Journal",
    "nav_codes": "Codes",
    "nav_help": "Aide",
    "languages": "Langue",
    "foot_home": "Retour à l'accueil",
    "foot_admin": "Administration",
    "printed": "Imprimé le {date}",
    "noscript": "Ce formulaire a besoin de JavaScript. Activez-le dans le navigateur.",

    "welcome": "Bienvenue dans le journal de soins de {facility}. Notez chaque soin dès "
               "que vous l'avez donné.",
    "home_title": "Journal de soins",
    "home_heading": "Que souhaitez-vous faire ?",
    "menu_trans": "Saisir un soin",
    "menu_trans_hint": "Qui a donné quels soins à quels résidents",
    "menu_today": "Soins d'aujourd'hui",
    "menu_by_resident": "Journal par résident",
    "menu_by_nurse": "Journal par soignant",
    "menu_csv": "Télécharger le journal (CSV pour tableur)",
    "menu_codes": "Codes des soignants, des chambres et des soins",
    "menu_help": "Aide",

    "trans_title": "Saisir un soin",
    "trans_intro": "Cochez qui a donné le soin, à qui, et ce qui a été fait. Dès que vous "
                   "tapez une quantité, le soin correspondant est coché.",
    "when": "Quand",
    "when_label": "Heure du soin",
    "when_hint": "Le formulaire indique l'heure à laquelle il a été ouvert ; corrigez-la si "
                 "vous saisissez plus tard.",
    "nurses": "Donné par",
    "nurses_hint": "Cochez tous les soignants qui y ont pris part.",
    "residents": "Donné à",
    "residents_hint": "Cochez tous les résidents concernés par le soin.",
    "services": "Soins",
    "unit_oz": "oz",
    "unit_min": "min",
    "unit_ml": "ml",
    "unit_g": "g",
    "unit_choice": "unité",
    "oz_hint": "Onces : 1 oz vaut environ 30 ml",
    "submit": "Enregistrer",
    "reset": "Vider le formulaire",

    "err_summary": "Rien n'est encore enregistré. Corrigez les champs signalés.",
    "err_nurse": "Cochez au moins un soignant.",
    "err_resident": "Cochez au moins un résident.",
    "err_service": "Cochez au moins un soin.",
    "err_time": "Indiquez la date et l'heure du soin.",
    "err_future": "Cette heure est dans le futur.",
    "err_old": "Cette heure remonte à plus de 31 jours.",
    "err_oz": "Indiquez les onces par un nombre supérieur à 0 et d'au plus 100, par exemple "
              "8 ou 4,5.",
    "err_min": "Indiquez un nombre entier de minutes, de 1 à 480.",
    "err_ml": "Indiquez les millilitres par un nombre entier de {min} à {max}, par exemple 250.",
    "err_g": "Indiquez les grammes par un nombre entier de {min} à {max}, par exemple 150.",
    "err_missing": "Saisissez une valeur ici, ou décochez le soin.",
    "err_unticked": "Cochez le soin de cette valeur, ou videz le champ.",
    "err_long": "Ce texte est trop long : {max} caractères au plus.",

    "report_title": "Compte rendu du soin",
    "report_intro": "Le journal de soins a rédigé ce compte rendu :",
    "report_language": "Les comptes rendus sont toujours rédigés en anglais dans le journal.",
    "record_another": "Saisir un autre soin pour le même soignant",
    "report_today": "Soins d'aujourd'hui",

    "codes_title": "Codes du journal de soins",
    "codes_intro": "Les codes qu'utilise le journal de soins dans ses entrées et ses comptes "
                   "rendus.",
    "codes_nurses": "Soignants",
    "codes_residents": "Résidents",
    "codes_services": "Soins",
    "th_code": "Code",
    "th_name": "Nom",
    "th_room": "Chambre et lit",
    "th_service": "Soin",
    "th_report": "Libellé du compte rendu (en anglais)",
    "room": "Chambre",
    "rooms_note": "Le code d'une chambre est son numéro suivi du lit : 2052 désigne la "
                  "chambre 205, lit 2.",
    "amount_note": "Là où le libellé porte « … », le compte rendu insère la quantité, les visiteurs ou le commentaire saisis.",

    "admin_title": "Administration",
    "admin_intro": "Ces pages s'adressent à la personne qui s'occupe du serveur du journal "
                   "de soins. Les soignants n'en ont pas besoin.",
    "admin_echo": "Diagnostic du serveur",
    "admin_echo_hint": "Ce que le serveur a reçu de ce navigateur, sa connexion et son "
                       "environnement.",
    "admin_updates": "Mises à jour",
    "admin_updates_hint": "Installer et mettre à jour le paquet Debian.",
    "admin_port": "Le serveur n'écoute pas",
    "admin_port_hint": "Que faire quand la fenêtre d'état n'affiche aucun port valable.",

    "help_title": "Aide du journal de soins",
    "port_title": "Le serveur n'écoute pas",
    "updates_title": "Mises à jour",

    "session_signin": "Se connecter",
    "session_signout": "Se déconnecter",
    "session_as": "Session de",

    "signin_title": "Connexion",
    "signin_intro": "Connectez-vous avec votre nom et votre mot de passe pour saisir des "
                    "soins et consulter le journal.",
    "signin_name": "Nom",
    "signin_password": "Mot de passe",
    "signin_submit": "Se connecter",
    "signin_help": "Mot de passe oublié ? La personne qui s'occupe du journal de soins vous "
                   "en donne un nouveau.",
    "signin_failed": "Échec de la connexion : le nom ou le mot de passe n'est pas correct.",
    "signin_locked": "Trop de connexions manquées : la connexion est refusée pendant "
                     "15 minutes.",
    "signin_signedout": "Votre session est fermée.",
    "signin_required": "Connectez-vous pour voir cette page.",
    "signin_forged": "La connexion venait d'un autre site et a été refusée.",
    "signin_unavailable": "La connexion est impossible pour le moment : le journal est "
                          "injoignable.",

    "correction": "Correction d'une entrée",
    "correction_hint": "Le formulaire montre l'entrée telle qu'elle a été enregistrée. "
                       "Modifiez ce qui était faux et indiquez la raison ; l'original reste "
                       "barré dans le journal.",
    "reason_label": "Raison de la correction (obligatoire)",
    "void_label": "L'entrée était entièrement fausse : l'annuler",
    "err_reason": "Indiquez la raison de la correction.",
    "correct_title": "Corriger un soin",
    "correct_refused": "Cette entrée ne peut pas être corrigée :",

    "admin_accounts": "Comptes",
    "admin_accounts_hint": "Qui peut se connecter : créer, désactiver et réactiver des "
                           "comptes.",
    "admin_audit": "Registre d'audit",
    "admin_audit_hint": "Qui s'est connecté, qui a consulté ou modifié le journal, quand et "
                        "d'où.",
    "admin_codes": "Soignants, résidents et soins",
    "admin_codes_hint": "Ceux de l'établissement : admissions, nouveau personnel, entrées renommées ou retirées.",
}

SERVICES = {
    "Signl": "Le résident a sonné",
    "Check": "Passage auprès du résident",
    "Round": "Pendant la tournée",
    "Asist": "Aide à un autre soignant",
    "PRoom": "Dans la chambre du résident",
    "OtherPRm": "Dans la chambre d'un autre résident",
    "Hall": "Dans le couloir",
    "Patio": "Sur la terrasse",
    "NStation": "Au poste de soins",
    "DiningRm": "Dans la salle à manger",
    "Salon": "Au salon",
    "Wheelchair": "Fauteuil roulant",
    "Walker": "Déambulateur",
    "Cane": "Canne",
    "HoyerLifter": "Lève-personne",
    "NurseAssisted": "Aidé par un autre soignant",
    "Two-nurseAssist": "À deux soignants",
    "Group-lift": "Levé à plusieurs",
    "WashedHands/face": "Lavage des mains ou du visage",
    "BathedPatient": "Bain",
    "Bed-bath": "Toilette au lit",
    "AttendedPatientBathedSelf.": "Présent pendant que le résident se lavait seul",
    "PerinealCare": "Soins intimes",
    "OralCare": "Soins de bouche",
    "Shampoo": "Shampooing",
    "Pedicure": "Pédicure",
    "Bedpan": "Bassin",
    "Commode": "Chaise percée",
    "Chair-commode": "Fauteuil garde-robe",
    "AttendedPatientCommodedSelf.": "Présent pendant que le résident utilisait seul la "
                                    "chaise percée",
    "Breakfast": "Petit déjeuner",
    "Dinner": "Déjeuner",
    "Supper": "Dîner",
    "Snack": "Collation",
    "Drink": "Boisson",
    "Nutrition": "Complément nutritionnel",
    "OzLiquid": "Liquide",
    "OzFood": "Nourriture",
    "Hand/bodySoap": "Savon pour les mains ou le corps",
    "Hand/BodyLotion": "Lait pour les mains ou le corps",
    "Toothpaste/brush": "Dentifrice ou brosse à dents",
    "Mouthwash": "Bain de bouche",
    "DentureAdhesive": "Crème adhésive pour dentier",
    "Shaver": "Rasoir",
    "Deodorant": "Déodorant",
    "Chapstick": "Baume pour les lèvres",
    "CottonBalls": "Boules de coton",
    "BodyPowder": "Talc",
    "FootPowder": "Poudre pour les pieds",
    "Kleenex": "Mouchoirs",
    "Attends": "Changes complets (Attends)",
    "Briefs": "Slips",
    "Pad": "Protection hygiénique",
    "Catheter": "Sonde urinaire",
    "Bandaids": "Pansements",
    "Gauze": "Compresses",
    "CleanRm": "Chambre nettoyée",
    "MadeBed": "Lit fait",
    "MadeOccupiedBed": "Lit fait avec le résident couché",
    "Spot-clean": "Détachage du linge ou de la chambre",
    "Deliveries": "Livraisons",
    "Ambulate": "Marche",
    "PhysicalRehab": "Rééducation",
    "SocialEvent": "Animation",
    "OffCampus": "Sortie",
    "Visitor": "Visites",
    "Admit": "Admission",
    "Discharge": "Départ",
    "CarePlan": "Plan de soins revu",
    "AssistWithPaperwork": "Aide aux démarches administratives",
    "SupervisorCk": "Passage du cadre de santé",
    "AdminCk": "Passage de la direction",
    "NursingMin": "Temps de soins",
    "TrainingMin": "Temps de formation",
    "TLCMin": "Temps de présence (hors soins)",
    "Comment": "Commentaire",
}

GROUPS = {
    "occasion": "Motif",
    "place": "Lieu",
    "mobility": "Mobilité et transferts",
    "hygiene": "Toilette et hygiène",
    "toileting": "Élimination",
    "meals": "Repas et boissons",
    "supplies": "Fournitures données",
    "room": "Chambre et lit",
    "activity": "Activités et visites",
    "office": "Administratif",
    "time": "Temps passé",
    "comment": "Commentaire",
}

WELCOME_HTML = "<p class=\"welcome\">" + TEXT["welcome"] + "</p>"

HELP_HTML = """
<h2>Saisir un soin</h2>
<p>Si la connexion est activée, choisissez d'abord <b>Se connecter</b> en haut de la page et
donnez votre nom et votre mot de passe : sans connexion, rien n'est enregistré.</p>
<ol>
<li>Choisissez <a href="{trans}">Saisir</a> dans le menu.</li>
<li>Vérifiez l'heure : le formulaire inscrit le moment où il a été ouvert.</li>
<li>Cochez les soignants qui ont donné le soin et les résidents qui l'ont reçu.</li>
<li>Cochez les soins. Dès que vous tapez une quantité (millilitres, grammes, minutes,
visiteurs ou un commentaire), le soin correspondant est coché pour vous. Le liquide et la
nourriture se saisissent en millilitres et en grammes ou, en choisissant l'unité à côté de la
quantité, en onces. Le compte rendu et le journal donnent la quantité en onces et dans l'unité
choisie.</li>
<li>Appuyez sur <b>Enregistrer</b>. Le formulaire vérifie d'abord chaque champ et indique à
côté ce qui manque ; rien n'est envoyé tant que tout n'est pas correct.</li>
</ol>
<p>La page du compte rendu montre ce que le journal a écrit et si le soin a bien été
enregistré. <b>Saisir un autre soin pour le même soignant</b> ouvre un nouveau formulaire où
les mêmes soignants sont déjà cochés.</p>
<h2>Le journal</h2>
<p>Le <a href="{journal}">journal</a> liste tous les soins enregistrés, les plus récents en
premier. Choisissez un jour, un résident ou un soignant pour restreindre la liste, ou
téléchargez-la en fichier CSV pour un tableur. Une entrée n'est jamais modifiée ni
supprimée : ouvrez-la et choisissez <b>Corriger cette entrée</b>. La correction est une
nouvelle entrée ; l'originale reste, barrée. Seuls le soignant qui a signé l'entrée et les
administrateurs peuvent la corriger.</p>
<p>La <a href="{day}">journée d'un résident</a> montre ce qu'un résident a reçu en un
jour : le liquide en onces et en millilitres, la nourriture en onces et en grammes, le temps
de soins de chaque sorte, combien de fois chaque soin a été donné et chaque entrée dans
l'ordre des soins. Une entrée corrigée compte une fois, telle que corrigée ; une entrée
annulée ne compte pas. Choisissez-la avec le formulaire de la page du journal, ou suivez son
lien depuis un journal affiché pour un résident et un jour.</p>
<h2>Codes et langues</h2>
<p>La <a href="{codes}">page des codes</a> donne les codes des soignants, des chambres et des
soins. Les liens de langue en haut de chaque page changent la langue ; sans choix, le
journal suit la langue du navigateur. Les comptes rendus sont toujours rédigés en anglais,
tels que le journal les conserve.</p>
<h2>La fenêtre d'état</h2>
<p>La suite de cette page s'adresse à la personne qui s'occupe du serveur. Sa fenêtre d'état,
sur le poste de travail, indique l'adresse du journal de soins et :</p>
<ul>
<li><b>Écoute sur le port :</b> le port auquel se connectent les navigateurs. Tapez un
autre port et appuyez sur Entrée pour le changer (voir <a href="{port}">l'aide sur le
port</a>).</li>
<li><b>Fichier D'Activité</b> : ce qu'a fait le serveur. <i>Notez Tous les Détails</i>
montre chaque requête, <i>Erreurs Seulement</i> les seules erreurs. Un clic dans le fichier
le met en pause ; <i>Clic ici pour reprendre notation.</i> rétablit l'affichage en
direct.</li>
<li><b>Montrez La Notation Entière</b> : tout le fichier conservé d'un coup.</li>
<li><b>Sortie</b> arrête le serveur après avoir fermé ses connexions ouvertes.</li>
</ul>
<p>L'installation et les mises à jour sont décrites sur la page
<a href="{updates}">Mises à jour</a> ; les comptes, le registre d'audit et le diagnostic se
trouvent sur la <a href="{admin}">page d'administration</a>.</p>
<h2>Réglages : Config.qvo</h2>
<p>Les réglages sont des lignes <code>KEY=value</code> dans le fichier <code>Config.qvo</code>
du dossier d'installation : <code>~/.local/share/pelmora</code> avec le paquet Debian
(<code>pelmora --folder</code> l'affiche), <code>site/</code> avec
<code>scripts/run.sh</code>. Le serveur ne les lit qu'au démarrage : redémarrez-le après une
modification. Chaque ligne se termine par CR LF, comme sous Windows ; pour ajouter une ligne,
par exemple :
<code>printf 'ALLOW=192.168.10.0/24 127.0.0.1\\r\\n' &gt;&gt; Config.qvo</code>.</p>
<table class="codes">
<thead><tr><th>Ligne</th><th>Effet</th></tr></thead>
<tbody>
<tr><th><code>SERVERPORT=8080</code></th><td>Le port, de 1 à 32767. La case du port de la
fenêtre d'état le modifie.</td></tr>
<tr><th><code>HTTPHEADERS=1</code></th><td>De vraies réponses HTTP, avec ligne d'état et
en-têtes. Les navigateurs actuels en ont besoin sur tout port autre que 80. Le fichier livré
contient la ligne ; sans elle, ou avec <code>HTTPHEADERS=0</code>, une réponse n'est que la
page.</td></tr>
<tr><th><code>SIGNIN=1</code></th><td>Seuls les comptes connectés peuvent enregistrer des
soins et lire le journal. Exige <code>HTTPHEADERS=1</code> ; activé dans le fichier
livré.</td></tr>
<tr><th><code>SESSIONIDLE=15</code></th><td>Minutes sans activité au bout desquelles une
session se termine (de 1 à 1440, 15 sans la ligne) ; au plus tard 12 heures après la
connexion.</td></tr>
<tr><th><code>JOURNAL=</code></th><td>L'emplacement du journal de soins. Sans la ligne,
<code>CareLog.db</code> dans le dossier d'installation ; un autre nom de fichier ; une base
partagée <code>postgresql://user@host/db</code> pour plusieurs postes (le mot de passe dans
<code>~/.pgpass</code>, pas ici) ; <code>0</code> pour aucun journal.</td></tr>
<tr><th><code>LISTEN=192.168.10.5</code></th><td>N'écouter que sur cette adresse IPv4 de la
machine (sans la ligne : sur toutes ses adresses).</td></tr>
<tr><th><code>ALLOW=192.168.10.0/24 127.0.0.1</code></th><td>Seuls ces adresses et réseaux
peuvent se connecter ; les autres sont coupés aussitôt et notés dans le fichier d'activité.
Gardez <code>127.0.0.1</code> : c'est là que s'ouvre le lien de secours de
<code>pelmora-admin</code>.</td></tr>
<tr><th><code>REQUESTTIMEOUT=30</code></th><td>Secondes dont dispose un navigateur pour
envoyer toute sa requête, et durée maximale pendant laquelle il peut ne rien prendre d'une
réponse ; la connexion est ensuite fermée (30 sans la ligne, <code>0</code> pour aucune
limite).</td></tr>
<tr><th><code>LOGDETAILS=1</code></th><td>Le journal d'activité commence avec tous les
détails au lieu des seules erreurs : chaque connexion et chaque requête et, sans écran et avec
<code>HTTPHEADERS=1</code>, le statut et les octets envoyés de chaque réponse, comme un journal
d'accès.</td></tr>
<tr><th><code>FACILITY=Linden House</code></th><td>Le nom de l'établissement dans
l'en-tête et le titre de chaque page, dans l'accueil et sur chaque impression (Linden House
sans la ligne). Écrit comme texte : des signes comme &lt; et &amp; s'affichent tels
quels.</td></tr>
<tr><th><code>FACILITYADDRESS=2 Mill Lane, Harwick</code></th><td>L'adresse de
l'établissement, à côté de son nom dans l'en-tête et sur chaque impression (aucune sans la
ligne). Les lignes de l'éditeur en tête du fichier ne sont
pas celles de l'établissement.</td></tr>
<tr><th><code>LANGUAGE1=en-US</code></th><td>La langue de la fenêtre d'état et des messages
du serveur : <code>en-US</code>, <code>en-UK</code>, <code>de-DE</code>, <code>fr-FR</code>,
<code>fr-CA</code>, <code>it-IT</code> ou <code>es-ES</code>.</td></tr>
</tbody>
</table>
<p>Une ligne <code>LISTEN=</code> ou <code>ALLOW=</code> que le serveur ne peut pas lire
l'arrête au démarrage, avec un message qui en donne la raison. Laissez les autres lignes
telles quelles.</p>
<h2>Fonctionnement en service</h2>
<p>Le paquet fournit l'unité utilisateur systemd <code>pelmora.service</code> : elle lance le
serveur sans fenêtre (<code>pelmora --service</code>) dans le dossier d'installation de
l'utilisateur et le relance s'il tombe en panne.</p>
<ul>
<li><code>systemctl --user enable --now pelmora.service</code> le démarre tout de suite et à
chaque ouverture de session ; <code>sudo loginctl enable-linger "$USER"</code> aussi quand
personne n'est connecté.</li>
<li><code>systemctl --user restart pelmora.service</code> après une modification de
<code>Config.qvo</code> ou une mise à jour ; <code>systemctl --user stop
pelmora.service</code> l'arrête comme <b>Sortie</b>.</li>
</ul>
<p>Tant que le service tourne, le lanceur ouvre le journal de soins dans le navigateur
web.</p>
<h2>Connexion et comptes</h2>
<p>Les comptes se créent sur le poste de travail avec <code>pelmora-admin</code> ; avec le
paquet, <code>pelmora admin</code> l'exécute dans le dossier d'installation (avec
<code>scripts/run.sh</code> : <code>bin/pelmora-admin</code> dans <code>site/</code>). Un mot
de passe compte au moins 8 caractères et se tape deux fois.</p>
<ul>
<li><code>pelmora admin account add NAME --role admin</code> crée le premier administrateur ;
<code>pelmora admin account add NAME --role nurse --nurse CODE</code> un soignant, avec son
code de la page des codes. Les administrateurs peuvent aussi créer des comptes sur la page
<a href="{accounts}">Comptes</a>.</li>
<li><code>pelmora admin account list</code>, <code>pelmora admin account disable NAME</code>,
<code>pelmora admin account enable NAME</code>, <code>pelmora admin account password
NAME</code> (un nouveau mot de passe).</li>
<li><code>pelmora admin emergency NAME</code>, quand aucun administrateur ne peut se
connecter : un lien de connexion valable une seule fois dans les 15 minutes, qui ouvre une
session d'une heure.</li>
</ul>
<p>Chaque connexion, consultation du journal, export, correction et modification de compte
figure dans le <a href="{audit}">registre d'audit</a>. Un redémarrage du serveur déconnecte
tout le monde. En HTTP simple, les mots de passe et les données de soins circulent en clair
sur le réseau : mettez les postes sur un réseau à part et gardez <code>ALLOW=</code>
étroit.</p>
<h2>Où trouver les journaux d'activité</h2>
<ul>
<li>Le fichier d'activité de la fenêtre d'état. Sans écran, chacune de ses entrées part aussi,
avec la date et l'heure, sur la sortie d'erreur standard : <code>journalctl --user -u
pelmora.service</code> l'affiche pour le service, et <code>site/server-output.log</code> la
contient quand <code>scripts/run.sh</code> a lancé le serveur.</li>
<li><code>LoadLog.txt</code> : ce que le chargeur n'a pas pu lancer, et les seconds
démarrages ; à côté des programmes ou, si leur dossier n'accepte pas l'écriture (avec le
paquet), dans le dossier d'installation.</li>
<li><code>QVO-Log.txt</code>, dans le dossier d'installation, reste ouvert par le serveur,
mais rien n'y est écrit.</li>
</ul>
<h2>Sauvegarde et restauration</h2>
<p>Pendant que le serveur tourne,
<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code> écrit une copie cohérente
du journal (elle n'écrase jamais un fichier). Pour revenir à une copie, arrêtez le serveur,
puis lancez <code>pelmora admin restore /media/usb/CareLog-2026-12-31.db</code> ; le journal
remplacé est conservé à côté sous le nom
<code>CareLog-before-restore-YYYYMMDD-HHMMSS.db</code>. Les deux opérations sont notées dans
le registre d'audit. Un journal PostgreSQL partagé se sauvegarde avec les outils de
PostgreSQL :
<code>pg_dump --format=custom --file=carelog.dump "postgresql://user@host/db"</code> et
<code>pg_restore --clean --if-exists --dbname="postgresql://user@host/db"
carelog.dump</code>.</p>
"""

PORT_HTML = """
<p>L'adresse de la fenêtre d'état indique <i>Undefined (invalid port number assigned).</i>
quand le serveur n'écoute sur aucun port : la case <b>Écoute sur le port :</b> est vide ou ne
contient pas de nombre de 1 à 32767, ou le port n'a pas pu être obtenu. Tapez un port dans la
case et appuyez sur Entrée. Dès que le serveur écoute, l'adresse s'affiche et le port est
enregistré comme <code>SERVERPORT=</code> dans <code>Config.qvo</code>.</p>
<h2>Un serveur ou une procuration différent d'Internet emploie déjà le port …</h2>
<p>Un autre programme, ou le serveur d'un autre dossier d'installation, écoute sur ce port.
La case du port est vidée : tapez un autre port (par exemple 8081) et appuyez sur Entrée, ou
arrêtez l'autre programme. <code>ss -ltnp</code> liste les ports occupés et, pour vos propres
programmes, le programme.</p>
<h2>Winsock error 10013: Permission denied</h2>
<p>Sous Linux, seul root peut écouter sur un port inférieur à 1024, dont le port 80. Le
premier démarrage du paquet, comme <code>scripts/run.sh</code>, choisit le port 8080 pour un
utilisateur et le 80 pour root. Pour servir malgré tout le port 80, autorisez le programme
serveur à utiliser les ports bas :
<code>sudo setcap cap_net_bind_service=+ep /usr/lib/pelmora/Qvo-3a.exe</code> (avec
<code>scripts/run.sh</code> : <code>site/bin/Qvo-3a.exe</code>). Un nouveau paquet remplace le
programme : relancez la commande après chaque mise à jour.</p>
<h2>Winsock error 10049: Cannot assign requested address</h2>
<p><code>LISTEN=</code> dans <code>Config.qvo</code> désigne une adresse que cette machine
n'a pas.</p>
<h2>Le navigateur affiche une erreur sur un autre port que 80</h2>
<p>Les navigateurs n'acceptent les réponses nues du serveur que sur le port 80 ; ailleurs,
Chromium affiche <code>ERR_INVALID_HTTP_RESPONSE</code>. La ligne <code>HTTPHEADERS=1</code>
de <code>Config.qvo</code>, présente dans le fichier livré, donne de vraies réponses HTTP sur
tous les ports.</p>
<h2>Sans fenêtre</h2>
<p>Le service n'a pas de case du port. Modifiez la ligne dans <code>Config.qvo</code>, par
exemple avec <code>sed -i 's/^SERVERPORT=.*\\r$/SERVERPORT=8081\\r/' "$(pelmora --folder)/Config.qvo"</code>, puis
lancez <code>systemctl --user restart pelmora.service</code> ; <code>journalctl --user -u
pelmora.service</code> indique pourquoi un port n'a pas pu être obtenu.</p>
<p><a href="{help}">Retour à l'aide</a></p>
"""

UPDATES_HTML = """
<h2>Installation</h2>
<p>Pelmora est livré sous forme de paquet Debian. Installez-le avec
<code>sudo apt install ./pelmora_1.0.0_amd64.deb</code> ; apt apporte les bibliothèques
nécessaires. Le paquet installe :</p>
<ul>
<li>la commande <code>pelmora</code> et le lanceur <b>Pelmora</b> dans le menu du
bureau ;</li>
<li>les programmes dans <code>/usr/lib/pelmora/</code> : le chargeur <code>QVO.NET</code>, le
serveur <code>Qvo-3a.exe</code>, <code>pelmora-admin</code> et le navigateur intégré ;</li>
<li>les pages du journal de soins, comme modèle, dans
<code>/usr/share/pelmora/site/</code> ;</li>
<li>l'unité utilisateur systemd <code>pelmora.service</code> et la page de manuel
(<code>man pelmora</code>).</li>
</ul>
<p>Le premier démarrage, depuis le lanceur ou avec <code>pelmora</code>, crée à partir du
modèle le dossier d'installation propre à l'utilisateur, <code>~/.local/share/pelmora</code>,
avec un <code>Config.qvo</code> sur le port 8080 (80 si c'est root qui démarre),
<code>HTTPHEADERS=1</code> et <code>SIGNIN=1</code>. Créez ensuite le premier
administrateur : <code>pelmora admin account add NAME --role admin</code>. Le serveur n'écrit
jamais dans les dossiers du système.</p>
<h2>Mise à jour</h2>
<p>Une mise à jour est un nouveau paquet : faites une sauvegarde
(<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>), installez le nouveau
fichier de la même façon avec <code>sudo apt install</code>, puis redémarrez le serveur
(<b>Sortie</b> et le lanceur, ou <code>systemctl --user restart pelmora.service</code>) ;
jusque-là, le serveur en marche garde son ancien programme.</p>
<ul>
<li>apt remplace les programmes et le modèle. Le dossier d'installation reste tel quel :
<code>Config.qvo</code>, le journal et les comptes.</li>
<li>Un journal d'une version plus ancienne est mis à niveau quand le nouveau serveur l'ouvre
pour la première fois ; pour un gros journal, cela prend une minute ou plus, pendant
lesquelles les comptes rendus ne sont pas enregistrés. Faites la mise à jour aux heures
calmes.</li>
<li>Avec un journal partagé par PostgreSQL, mettez à jour tous les postes ensemble : le
premier poste mis à jour met le journal partagé à niveau, et les programmes plus anciens le
refusent ensuite comme plus récent qu'eux.</li>
<li>Les pages du dossier d'installation ont été copiées au premier démarrage, et une mise à
jour n'y touche pas. Pour prendre les nouvelles pages :
<code>cp -R /usr/share/pelmora/site/. "$(pelmora --folder)"</code> (les pages modifiées à la
main sont écrasées ; <code>Config.qvo</code> et le journal ne font pas partie du
modèle).</li>
<li>Le chargeur <code>QVO.NET</code>, que lance le lanceur, démarre le programme serveur le
plus récent de son dossier, d'après son nom (<code>Qvo-3b.exe</code> est plus récent que
<code>Qvo-3a.exe</code>). Le service démarre directement <code>Qvo-3a.exe</code>.</li>
</ul>
<p>Lancés depuis les sources avec <code>bash scripts/run.sh</code>, les programmes sont
construits dans <code>site/bin/</code> : arrêtez le serveur, mettez les sources à jour et
relancez le script.</p>
<p>La ligne <code>UPDATES=</code> de <code>Config.qvo</code> et un bouton <b>Mises à jour</b>
plus haut concernent les paquets de mise à jour du système Windows (<code>U*.cab</code>).
Aucun paquet de ce genre n'existe pour Linux : laissez la ligne telle quelle.</p>
<h2>Désinstallation</h2>
<p><code>sudo apt remove pelmora</code> supprime les programmes ; le dossier d'installation de
chaque utilisateur, avec son journal, reste en place.</p>
"""

JOURNAL = {
    "title": "Journal",
    "intro": "Tous les soins enregistrés, les plus récents en premier. Choisissez un jour, "
             "un résident ou un soignant.",
    "day": "Jour",
    "for": "Résident",
    "by": "Soignant",
    "all": "Tous",
    "show": "Afficher",
    "today": "Aujourd'hui",
    "everything": "Tout le journal",
    "csv": "Télécharger en CSV (pour tableur)",
    "Recorded": "Enregistré",
    "Time": "Heure du soin",
    "By": "Par",
    "For": "Pour",
    "Services": "Soins",
    "Details": "Précisions",
    "From": "Adresse",
    "First": "Première",
    "Previous": "Précédente",
    "Next": "Suivante",
    "Last": "Dernière",
    "page": "Page {n} sur {m}",
    "one": "1 soin",
    "many": "{n} soins",
    "on_day": ", jour {x}",
    "in_room": ", chambre {x}",
    "of_nurse": ", soignant {x}",
    "export": "La même chose en fichier de tableur (carelog.csv)",
    "cut": "Tous les soins de cette page n'y tiennent pas ; carelog.csv les contient tous.",
    "unreadable": "Le journal ne peut pas être lu pour le moment. Ce qui est enregistré est conservé. Réessayez dans quelques minutes et prévenez l'administrateur si cela continue.",
    "waiting_one": "1 entrée de ce poste attend le journal commun (depuis {since}) ; elle sera envoyée dès qu'il sera de nouveau joignable.",
    "waiting_many": "{n} entrées de ce poste attendent le journal commun (depuis {since}) ; elles seront envoyées dès qu'il sera de nouveau joignable.",
    "st_recorded": "Enregistré dans le journal de soins.",
    "st_already": "Déjà enregistré dans le journal ; pas enregistré une seconde fois.",
    "st_not": "PAS enregistré dans le journal. La raison figure sous le compte rendu.",
    "st_signin_first": "PAS enregistré dans le journal : connectez-vous d'abord.",
    "st_kept": "Enregistré sur ce poste ; l'entrée rejoindra le journal commun dès qu'il sera de nouveau joignable.",
    "st_unavailable": "PAS enregistré dans le journal : il est indisponible pour le moment. Notez le soin sur papier, réessayez dans quelques minutes et prévenez l'administrateur si cela continue.",
    "st_unanswered": "Le journal n'a pas répondu à temps ; cette entrée n'est peut-être pas enregistrée. Vérifiez dans le journal avant de l'enregistrer à nouveau et prévenez l'administrateur si cela continue.",
    "Signed by": "Signé par",
    "Workstation": "Poste",
    "Corrected": "Corrigé",
    "Corrects": "Corrige",
    "Reason": "Raison",
    "Void": "Annulation",
    "Correct this entry": "Corriger cette entrée",
    "corrects": "Cette entrée corrige {x}.",
    "voids": "Cette entrée annule {x}.",
    "corrected_by": "Cette entrée a été corrigée par {x}.",
    "from_label": "Du",
    "to_label": "Au",
    "more": "plus de {n} soins",
    "page_more": "Page {n} sur plus de {m}",
    "from_day": ", à partir du {x}",
    "to_day": ", jusqu'au {x}",
    "bad_day": "Le journal ne peut pas être affiché : un jour doit être un jour du calendrier.",
    "none": "Aucun soin",
    "unknown_room": "Aucune chambre des tables de codes n'a le code {x}.",
    "unknown_nurse": "Aucun soignant des tables de codes n'a le code {x}.",
    "resident_day": "La journée de ce résident : totaux de liquide, de nourriture et de temps de soins",
    "st_unknown_code": "NON enregistré dans le journal : un code de soignant, de résident ou de soin de cette saisie ne figure dans aucune table de codes. Le rapport ci-dessous l'indique comme non défini ; corrigez le code et enregistrez la saisie à nouveau.",
}

ADMIN = {
    "accounts_title": "Comptes",
    "accounts_intro": "Les personnes qui peuvent se connecter au journal de soins. Un compte "
                      "désactivé ne peut plus se connecter ; ses entrées restent dans le "
                      "journal.",
    "add_heading": "Créer un compte",
    "an_name": "Nom de connexion",
    "an_display": "Nom affiché",
    "an_role": "Rôle",
    "an_nurse": "Code soignant",
    "an_none": "Aucun",
    "an_password": "Mot de passe (8 caractères au moins)",
    "an_submit": "Créer le compte",
    "role_nurse": "Soignant",
    "role_admin": "Administrateur",
    "th_name": "Nom",
    "th_display": "Nom affiché",
    "th_role": "Rôle",
    "th_nurse": "Soignant",
    "th_created": "Créé le",
    "th_disabled": "Désactivé",
    "th_change": "Modifier",
    "disable": "Désactiver",
    "enable": "Réactiver",
    "done_added": "Compte {x} créé.",
    "done_disabled": "Compte {x} désactivé.",
    "done_enabled": "Compte {x} réactivé.",
    "not_done": "Non effectué :",

    "audit_title": "Registre d'audit",
    "audit_intro": "Ce que le journal de soins a noté des connexions et de l'usage du "
                   "journal, le plus récent en premier.",
    "a_day": "Jour",
    "a_account": "Compte",
    "a_action": "Action",
    "a_all": "Toutes",
    "a_show": "Afficher",
    "th_at": "Date",
    "th_account": "Compte",
    "th_address": "Adresse",
    "th_action": "Action",
    "th_detail": "Précisions",
    "events_one": "1 événement",
    "events_many": "{n} événements",
    "act_signin": "Connexion",
    "act_signin-failed": "Connexion manquée",
    "act_signin-refused": "Connexion refusée",
    "act_signout": "Déconnexion",
    "act_journal-view": "Journal consulté",
    "act_csv-export": "Journal téléchargé (CSV)",
    "act_entry-view": "Entrée consultée",
    "act_record": "Soin enregistré",
    "act_correct": "Entrée corrigée",
    "act_account-add": "Compte créé",
    "act_account-disable": "Compte désactivé",
    "act_account-enable": "Compte réactivé",
    "act_account-password": "Mot de passe changé",
    "act_emergency-link": "Lien d'urgence créé",
    "act_emergency-signin": "Connexion d'urgence",
    "act_journal-backup": "Sauvegarde du journal créée",
    "act_journal-restore": "Journal restauré",
    "act_codes-change": "Codes modifiés",
    "facility_title": "Soignants, résidents et soins",
    "facility_intro": "Les entrées propres à l'établissement, en plus des tables de codes intégrées. Une entrée retirée quitte le formulaire ; son code garde son nom dans les entrées déjà enregistrées.",
    "fc_heading": "Ajouter ou modifier une entrée",
    "fc_kind": "Type",
    "fc_code": "Code",
    "fc_label": "Nom, ou la phrase du soin",
    "fc_room": "Chambre et lit (résidents, comme 214-1)",
    "fc_group": "Groupe du formulaire (nouveaux soins)",
    "fc_none": "aucun",
    "fc_hint": "Les champs laissés vides gardent ce que l'entrée contient. Chaque modification est notée dans le journal d'audit.",
    "fc_save": "Enregistrer",
    "fc_retire": "Retirer",
    "fc_restore": "Rétablir",
    "kind_nurse": "Soignant",
    "kind_resident": "Résident",
    "kind_service": "Soin",
}

# A resident's day: its page and the server's words on it.
DAY = {
    "title": "La journée d'un résident",
    "intro": "Ce qu'un résident a reçu en un jour : liquide, nourriture, temps de soins et chaque soin. Une entrée corrigée compte une fois, telle que corrigée ; une entrée annulée ne compte pas.",
    "resident": "Résident",
    "day": "Jour",
    "choose_resident": "Choisir un résident",
    "show": "Ouvrir la journée",
    "print": "Imprimer",
    "journal": "Le journal",
    "form_title": "La journée d'un résident",
    "day_of": "{x}, {d}",
    "choose": "Choisissez un résident et un jour.",
    "bad_day": "La journée ne peut pas être affichée : le jour doit être un jour du calendrier.",
    "Care time": "Temps total",
    "Times": "Fois",
    "not_added": "{n} valeurs enregistrées ne sont ni une quantité ni une durée et ne sont pas additionnées.",
    "left_out": "{n} entrées corrigées ou annulées ne sont pas comptées ; le journal les montre.",
    "day_more": "La journée a plus de {n} entrées ; ces totaux sont ceux des {n} premières enregistrées.",
    "in_journal": "Le même jour dans le journal",
    "cut": "Toutes les entrées ne tiennent pas sur cette page ; le journal les a toutes.",
}
