"""French: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "Linden House · Journal de soins",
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

    "welcome": "Bienvenue dans le journal de soins de Linden House. Notez chaque soin dès "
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
    "admin_updates_hint": "Comment installer les paquets de mise à jour.",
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
<ol>
<li>Choisissez <a href="{trans}">Saisir</a> dans le menu.</li>
<li>Vérifiez l'heure : le formulaire inscrit le moment où il a été ouvert.</li>
<li>Cochez les soignants qui ont donné le soin et les résidents qui l'ont reçu.</li>
<li>Cochez les soins. Dès que vous tapez une quantité (onces, minutes, visiteurs ou un
commentaire), le soin correspondant est coché pour vous.</li>
<li>Appuyez sur <b>Enregistrer</b>. Le formulaire vérifie d'abord chaque champ et indique à
côté ce qui manque ; rien n'est envoyé tant que tout n'est pas correct.</li>
</ol>
<p>La page du compte rendu montre ce que le journal a écrit. <b>Saisir un autre soin pour le
même soignant</b> ouvre un nouveau formulaire où les mêmes soignants sont déjà cochés.</p>
<h2>Le journal</h2>
<p>Le <a href="{journal}">journal</a> liste tous les soins enregistrés, les plus récents en
premier. Choisissez un jour, un résident ou un soignant pour restreindre la liste, ou
téléchargez-la en fichier CSV pour un tableur.</p>
<h2>Codes et langues</h2>
<p>La <a href="{codes}">page des codes</a> donne les codes des soignants, des chambres et des
soins. Les liens de langue en haut de chaque page changent la langue ; sans choix, le
journal suit la langue du navigateur. Les comptes rendus sont toujours rédigés en anglais,
tels que le journal les conserve.</p>
<h2>La fenêtre d'état</h2>
<p>La fenêtre d'état du serveur, sur le poste de travail, indique l'adresse du journal de
soins et :</p>
<ul>
<li><b>Écoute sur le port :</b> le port auquel se connectent les navigateurs. Tapez un
autre port et appuyez sur Entrée pour le changer.</li>
<li><b>Fichier D'Activité</b> : ce qu'a fait le serveur. <i>Notez Tous les Détails</i>
montre chaque requête, <i>Erreurs Seulement</i> les seules erreurs. Un clic dans le fichier
le met en pause ; <i>Clic ici pour reprendre notation.</i> rétablit l'affichage en
direct.</li>
<li><b>Montrez La Notation Entière</b> : tout le fichier conservé d'un coup.</li>
</ul>
<p>Si l'adresse indique <i>Undefined (invalid port number assigned).</i>, consultez
<a href="{port}">l'aide sur le port</a>. Le diagnostic et les mises à jour se trouvent sur
la <a href="{admin}">page d'administration</a>.</p>
"""

PORT_HTML = """
<p>Le journal de soins est injoignable parce que le serveur n'a pas de port valable. Tapez un
port de 1 à 32767 dans la case <b>Écoute sur le port :</b> de la fenêtre d'état et appuyez
sur Entrée.</p>
<p>Si un message indique qu'un autre serveur Internet ou un proxy utilise déjà ce port,
choisissez-en un autre (par exemple 8080) ou arrêtez l'autre programme.</p>
<p><a href="{help}">Retour à l'aide</a></p>
"""

UPDATES_HTML = """
<p>Les paquets de mise à jour sont des fichiers dont le nom se compose de <code>U</code>,
d'une lettre de type, d'une version et de <code>.cab</code> (par exemple
<code>Up12.cab</code>), placés dans le dossier d'installation du serveur. Quand un paquet est
plus récent que le niveau installé noté dans <code>Config.qvo</code> (la ligne
<code>UPDATES=</code>), le bouton <b>Mises à jour</b> de la fenêtre d'état est dessiné plus
haut.</p>
<p>Demandez à votre administrateur d'installer le paquet ; le serveur se contente de comparer
les versions.</p>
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
}
