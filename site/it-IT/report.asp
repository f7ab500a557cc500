<!DOCTYPE html>
<html lang="it">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Resoconto della prestazione · <div method="qvo.Facility()"></div> · Diario assistenziale</title>
<link rel="stylesheet" href="/style.css">
<link rel="icon" href="/favicon.ico">
<script src="/care.js" defer></script>
</head>
<body data-page="report">
<a class="skip" href="#main">Vai al contenuto</a>
<header class="banner">
<a class="brand" href="/it-IT/index.htm"><img src="/img/logo.gif" alt="" width="48" height="48"> <div method="qvo.Facility()"></div> · Diario assistenziale<div method="qvo.FacilityAddress()"></div></a>
<p class="printed" data-printed="Stampato il {date}"></p>
<nav class="menu" aria-label="Menu principale"><ul>
<li><a href="/it-IT/index.htm">Inizio</a></li>
<li><a href="/it-IT/trans.htm">Registra</a></li>
<li><a href="/it-IT/journal.htm">Diario</a></li>
<li><a href="/it-IT/codes.htm">Codici</a></li>
<li><a href="/help/it-IT/index.htm">Aiuto</a></li>
</ul></nav>
<nav class="languages" aria-label="Lingua"><ul>
<li><a href="/en-US/report.asp" hreflang="en" lang="en">English</a></li>
<li><a href="/de-DE/report.asp" hreflang="de" lang="de">Deutsch</a></li>
<li><a href="/fr-FR/report.asp" hreflang="fr" lang="fr">Français</a></li>
<li><a href="/it-IT/report.asp" hreflang="it" lang="it" aria-current="true">Italiano</a></li>
<li><a href="/es-ES/report.asp" hreflang="es" lang="es">Español</a></li>
</ul></nav>
<section class="account" data-words='{"Sign in": "Accedi", "Sign out": "Esci", "Signed in as": "Accesso eseguito come"}'><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>Resoconto della prestazione</h1>
<p class="outcome Recorded" data-outcome="Recorded" hidden>Registrata nel diario assistenziale.</p>
<p class="outcome AlreadyRecorded" data-outcome="AlreadyRecorded" hidden>Già registrata nel diario; non registrata una seconda volta.</p>
<p class="outcome RecordedLocally" data-outcome="RecordedLocally" hidden>Registrata su questa postazione; la voce raggiungerà il diario condiviso appena sarà di nuovo raggiungibile.</p>
<p class="outcome NotRecorded" data-outcome="NotRecorded" hidden>NON registrata nel diario. Il motivo si trova sotto il resoconto.</p>
<p class="outcome Unavailable" data-outcome="Unavailable" hidden>NON registrata nel diario: al momento non è disponibile. Annotate l&#x27;assistenza su carta, riprovate fra qualche minuto e avvisate l&#x27;amministratore se il problema continua.</p>
<p class="outcome Unanswered" data-outcome="Unanswered" hidden>Il diario non ha risposto in tempo: questa voce potrebbe non essere registrata. Controllate nel diario prima di registrarla di nuovo e avvisate l&#x27;amministratore se il problema continua.</p>
<p class="outcome UnknownCode" data-outcome="UnknownCode" hidden>NON registrato nel diario: un codice di operatore, ospite o prestazione di questa voce non è in nessuna tabella dei codici. Il rapporto qui sotto lo indica come non definito; correggete il codice e registrate di nuovo la voce.</p>
<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>NON registrata nel diario: prima accedete. <a href="/signin?next=%2Fit-IT%2Ftrans.htm">Accedi</a></p>
<p>Il diario assistenziale ha scritto questo resoconto:</p>
<p class="hint">I resoconti sono sempre scritti in inglese nel diario.</p>
<section class="report" lang="en" aria-label="Resoconto della prestazione" data-words='{"Correct this entry": "Correggere questa voce", "Reason": "Motivo", "corrected_by": "Questa voce è stata corretta da {x}.", "corrects": "Questa voce corregge {x}.", "voids": "Questa voce annulla {x}."}'>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="/it-IT/trans.htm" id="another">Registrare un&#x27;altra prestazione per lo stesso operatore</a></li>
<li><a href="/it-IT/journal.htm" data-journal="today">Prestazioni di oggi</a></li>
</ul>
</main>
<footer class="foot">
<a href="/it-IT/index.htm">Torna alla pagina iniziale</a> · <a href="/it-IT/admin.htm">Amministrazione</a>
</footer>
</body>
</html>
