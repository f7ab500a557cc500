<!DOCTYPE html>
<html lang="fr">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Compte rendu du soin · <div method="qvo.Facility()"></div> · Journal de soins</title>
<link rel="stylesheet" href="/style.css">
<link rel="icon" href="/favicon.ico">
<script src="/care.js" defer></script>
</head>
<body data-page="report">
<a class="skip" href="#main">Aller au contenu</a>
<header class="banner">
<a class="brand" href="/fr-FR/index.htm"><img src="/img/logo.gif" alt="" width="48" height="48"> <div method="qvo.Facility()"></div> · Journal de soins<div method="qvo.FacilityAddress()"></div></a>
<p class="printed" data-printed="Imprimé le {date}"></p>
<nav class="menu" aria-label="Menu principal"><ul>
<li><a href="/fr-FR/index.htm">Accueil</a></li>
<li><a href="/fr-FR/trans.htm">Saisir</a></li>
<li><a href="/fr-FR/journal.htm">Journal</a></li>
<li><a href="/fr-FR/codes.htm">Codes</a></li>
<li><a href="/help/fr-FR/index.htm">Aide</a></li>
</ul></nav>
<nav class="languages" aria-label="Langue"><ul>
<li><a href="/en-US/report.asp" hreflang="en" lang="en">English</a></li>
<li><a href="/de-DE/report.asp" hreflang="de" lang="de">Deutsch</a></li>
<li><a href="/fr-FR/report.asp" hreflang="fr" lang="fr" aria-current="true">Français</a></li>
<li><a href="/it-IT/report.asp" hreflang="it" lang="it">Italiano</a></li>
<li><a href="/es-ES/report.asp" hreflang="es" lang="es">Español</a></li>
</ul></nav>
<section class="account" data-words='{"Sign in": "Se connecter", "Sign out": "Se déconnecter", "Signed in as": "Session de"}'><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>Compte rendu du soin</h1>
<p class="outcome Recorded" data-outcome="Recorded" hidden>Enregistré dans le journal de soins.</p>
<p class="outcome AlreadyRecorded" data-outcome="AlreadyRecorded" hidden>Déjà enregistré dans le journal ; pas enregistré une seconde fois.</p>
<p class="outcome RecordedLocally" data-outcome="RecordedLocally" hidden>Enregistré sur ce poste ; l&#x27;entrée rejoindra le journal commun dès qu&#x27;il sera de nouveau joignable.</p>
<p class="outcome NotRecorded" data-outcome="NotRecorded" hidden>PAS enregistré dans le journal. La raison figure sous le compte rendu.</p>
<p class="outcome Unavailable" data-outcome="Unavailable" hidden>PAS enregistré dans le journal : il est indisponible pour le moment. Notez le soin sur papier, réessayez dans quelques minutes et prévenez l&#x27;administrateur si cela continue.</p>
<p class="outcome Unanswered" data-outcome="Unanswered" hidden>Le journal n&#x27;a pas répondu à temps ; cette entrée n&#x27;est peut-être pas enregistrée. Vérifiez dans le journal avant de l&#x27;enregistrer à nouveau et prévenez l&#x27;administrateur si cela continue.</p>
<p class="outcome UnknownCode" data-outcome="UnknownCode" hidden>NON enregistré dans le journal : un code de soignant, de résident ou de soin de cette saisie ne figure dans aucune table de codes. Le rapport ci-dessous l&#x27;indique comme non défini ; corrigez le code et enregistrez la saisie à nouveau.</p>
<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>PAS enregistré dans le journal : connectez-vous d&#x27;abord. <a href="/signin?next=%2Ffr-FR%2Ftrans.htm">Se connecter</a></p>
<p>Le journal de soins a rédigé ce compte rendu :</p>
<p class="hint">Les comptes rendus sont toujours rédigés en anglais dans le journal.</p>
<section class="report" lang="en" aria-label="Compte rendu du soin" data-words='{"Correct this entry": "Corriger cette entrée", "Reason": "Raison", "corrected_by": "Cette entrée a été corrigée par {x}.", "corrects": "Cette entrée corrige {x}.", "voids": "Cette entrée annule {x}."}'>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="/fr-FR/trans.htm" id="another">Saisir un autre soin pour le même soignant</a></li>
<li><a href="/fr-FR/journal.htm" data-journal="today">Soins d&#x27;aujourd&#x27;hui</a></li>
</ul>
</main>
<footer class="foot">
<a href="/fr-FR/index.htm">Retour à l&#x27;accueil</a> · <a href="/fr-FR/admin.htm">Administration</a>
</footer>
</body>
</html>
