<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Report of the care transaction · <div method="qvo.Facility()"></div> · Care Log</title>
<link rel="stylesheet" href="/style.css">
<link rel="icon" href="/favicon.ico">
<script src="/care.js" defer></script>
</head>
<body data-page="report">
<a class="skip" href="#main">Skip to the content</a>
<header class="banner">
<a class="brand" href="/en-US/index.htm"><img src="/img/logo.gif" alt="" width="48" height="48"> <div method="qvo.Facility()"></div> · Care Log<div method="qvo.FacilityAddress()"></div></a>
<p class="printed" data-printed="Printed {date}"></p>
<nav class="menu" aria-label="Main menu"><ul>
<li><a href="/en-US/index.htm">Home</a></li>
<li><a href="/en-US/trans.htm">Record</a></li>
<li><a href="/en-US/journal.htm">Journal</a></li>
<li><a href="/en-US/codes.htm">Codes</a></li>
<li><a href="/help/en-US/index.htm">Help</a></li>
</ul></nav>
<nav class="languages" aria-label="Language"><ul>
<li><a href="/en-US/report.asp" hreflang="en" lang="en" aria-current="true">English</a></li>
<li><a href="/de-DE/report.asp" hreflang="de" lang="de">Deutsch</a></li>
<li><a href="/fr-FR/report.asp" hreflang="fr" lang="fr">Français</a></li>
<li><a href="/it-IT/report.asp" hreflang="it" lang="it">Italiano</a></li>
<li><a href="/es-ES/report.asp" hreflang="es" lang="es">Español</a></li>
</ul></nav>
<section class="account" data-words='{"Sign in": "Sign in", "Sign out": "Sign out", "Signed in as": "Signed in as"}'><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>Report of the care transaction</h1>
<p class="outcome Recorded" data-outcome="Recorded" hidden>Recorded in the care journal.</p>
<p class="outcome AlreadyRecorded" data-outcome="AlreadyRecorded" hidden>Already recorded in the care journal; not recorded again.</p>
<p class="outcome RecordedLocally" data-outcome="RecordedLocally" hidden>Recorded on this workstation; it reaches the shared journal when that is back.</p>
<p class="outcome NotRecorded" data-outcome="NotRecorded" hidden>NOT recorded in the care journal. The reason stands below the report.</p>
<p class="outcome Unavailable" data-outcome="Unavailable" hidden>NOT recorded in the care journal: it cannot be used just now. Note the care on paper, try again in a few minutes, and tell the administrator if this goes on.</p>
<p class="outcome Unanswered" data-outcome="Unanswered" hidden>The care journal did not answer in time, so this entry may not be recorded. Look for it in the journal before you record it again; tell the administrator if this goes on.</p>
<p class="outcome UnknownCode" data-outcome="UnknownCode" hidden>NOT recorded in the care journal: a nurse, resident or service code of this transaction is in no code table. The report below marks it as undefined; correct the code and record the transaction again.</p>
<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>NOT recorded in the care journal: sign in first. <a href="/signin?next=%2Fen-US%2Ftrans.htm">Sign in</a></p>
<p>The care log wrote this report of the transaction:</p>
<section class="report" lang="en" aria-label="Report of the care transaction" data-words='{"Correct this entry": "Correct this entry", "Reason": "Reason", "corrected_by": "This entry was corrected by {x}.", "corrects": "This entry corrects {x}.", "voids": "This entry voids {x}."}'>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="/en-US/trans.htm" id="another">Record another transaction for the same nurse</a></li>
<li><a href="/en-US/journal.htm" data-journal="today">Today&#x27;s transactions</a></li>
</ul>
</main>
<footer class="foot">
<a href="/en-US/index.htm">Back to the home page</a> · <a href="/en-US/admin.htm">Administration</a>
</footer>
</body>
</html>
