<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Bericht über die Pflegeleistung · <div method="qvo.Facility()"></div> · Pflegeprotokoll</title>
<link rel="stylesheet" href="/style.css">
<link rel="icon" href="/favicon.ico">
<script src="/care.js" defer></script>
</head>
<body data-page="report">
<a class="skip" href="#main">Zum Inhalt springen</a>
<header class="banner">
<a class="brand" href="/de-DE/index.htm"><img src="/img/logo.gif" alt="" width="48" height="48"> <div method="qvo.Facility()"></div> · Pflegeprotokoll<div method="qvo.FacilityAddress()"></div></a>
<p class="printed" data-printed="Gedruckt am {date}"></p>
<nav class="menu" aria-label="Hauptmenü"><ul>
<li><a href="/de-DE/index.htm">Start</a></li>
<li><a href="/de-DE/trans.htm">Erfassen</a></li>
<li><a href="/de-DE/journal.htm">Journal</a></li>
<li><a href="/de-DE/codes.htm">Codes</a></li>
<li><a href="/help/de-DE/index.htm">Hilfe</a></li>
</ul></nav>
<nav class="languages" aria-label="Sprache"><ul>
<li><a href="/en-US/report.asp" hreflang="en" lang="en">English</a></li>
<li><a href="/de-DE/report.asp" hreflang="de" lang="de" aria-current="true">Deutsch</a></li>
<li><a href="/fr-FR/report.asp" hreflang="fr" lang="fr">Français</a></li>
<li><a href="/it-IT/report.asp" hreflang="it" lang="it">Italiano</a></li>
<li><a href="/es-ES/report.asp" hreflang="es" lang="es">Español</a></li>
</ul></nav>
<section class="account" data-words='{"Sign in": "Anmelden", "Sign out": "Abmelden", "Signed in as": "Angemeldet als"}'><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>Bericht über die Pflegeleistung</h1>
<p class="outcome Recorded" data-outcome="Recorded" hidden>Im Journal eingetragen.</p>
<p class="outcome AlreadyRecorded" data-outcome="AlreadyRecorded" hidden>Schon im Journal eingetragen; nicht noch einmal eingetragen.</p>
<p class="outcome RecordedLocally" data-outcome="RecordedLocally" hidden>Auf diesem Arbeitsplatz eingetragen; der Eintrag gelangt ins gemeinsame Journal, sobald es wieder erreichbar ist.</p>
<p class="outcome NotRecorded" data-outcome="NotRecorded" hidden>NICHT im Journal eingetragen. Den Grund finden Sie unter dem Bericht.</p>
<p class="outcome Unavailable" data-outcome="Unavailable" hidden>NICHT im Journal eingetragen: Das Journal ist gerade nicht verfügbar. Notieren Sie die Pflege auf Papier, versuchen Sie es in einigen Minuten erneut und sagen Sie der Verwaltung Bescheid, wenn das anhält.</p>
<p class="outcome Unanswered" data-outcome="Unanswered" hidden>Das Journal hat nicht rechtzeitig geantwortet; dieser Eintrag ist vielleicht nicht eingetragen. Sehen Sie im Journal nach, bevor Sie ihn noch einmal eintragen, und sagen Sie der Verwaltung Bescheid, wenn das anhält.</p>
<p class="outcome UnknownCode" data-outcome="UnknownCode" hidden>NICHT im Journal eingetragen: Ein Code einer Pflegekraft, eines Bewohners oder einer Leistung steht in keiner Codetabelle. Der Bericht unten zeigt ihn als undefiniert; berichtigen Sie den Code und tragen Sie die Leistung noch einmal ein.</p>
<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>NICHT im Journal eingetragen: Bitte melden Sie sich zuerst an. <a href="/signin?next=%2Fde-DE%2Ftrans.htm">Anmelden</a></p>
<p>Das Pflegeprotokoll hat diesen Bericht geschrieben:</p>
<p class="hint">Berichte stehen immer auf Englisch im Protokoll.</p>
<section class="report" lang="en" aria-label="Bericht über die Pflegeleistung" data-words='{"Correct this entry": "Diesen Eintrag korrigieren", "Reason": "Grund", "corrected_by": "Dieser Eintrag wurde durch {x} korrigiert.", "corrects": "Dieser Eintrag korrigiert {x}.", "voids": "Dieser Eintrag erklärt {x} für ungültig."}'>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="/de-DE/trans.htm" id="another">Weitere Leistung für dieselbe Pflegekraft erfassen</a></li>
<li><a href="/de-DE/journal.htm" data-journal="today">Heutige Einträge</a></li>
</ul>
</main>
<footer class="foot">
<a href="/de-DE/index.htm">Zurück zur Startseite</a> · <a href="/de-DE/admin.htm">Verwaltung</a>
</footer>
</body>
</html>
