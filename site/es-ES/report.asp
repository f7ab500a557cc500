<!DOCTYPE html>
<html lang="es">
<head>
<meta charset="windows-1252">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Informe del cuidado · <div method="qvo.Facility()"></div> · Registro de cuidados</title>
<link rel="stylesheet" href="/style.css">
<link rel="icon" href="/favicon.ico">
<script src="/care.js" defer></script>
</head>
<body data-page="report">
<a class="skip" href="#main">Ir al contenido</a>
<header class="banner">
<a class="brand" href="/es-ES/index.htm"><img src="/img/logo.gif" alt="" width="48" height="48"> <div method="qvo.Facility()"></div> · Registro de cuidados<div method="qvo.FacilityAddress()"></div></a>
<p class="printed" data-printed="Impreso el {date}"></p>
<nav class="menu" aria-label="Menú principal"><ul>
<li><a href="/es-ES/index.htm">Inicio</a></li>
<li><a href="/es-ES/trans.htm">Registrar</a></li>
<li><a href="/es-ES/journal.htm">Diario</a></li>
<li><a href="/es-ES/codes.htm">Códigos</a></li>
<li><a href="/help/es-ES/index.htm">Ayuda</a></li>
</ul></nav>
<nav class="languages" aria-label="Idioma"><ul>
<li><a href="/en-US/report.asp" hreflang="en" lang="en">English</a></li>
<li><a href="/de-DE/report.asp" hreflang="de" lang="de">Deutsch</a></li>
<li><a href="/fr-FR/report.asp" hreflang="fr" lang="fr">Français</a></li>
<li><a href="/it-IT/report.asp" hreflang="it" lang="it">Italiano</a></li>
<li><a href="/es-ES/report.asp" hreflang="es" lang="es" aria-current="true">Español</a></li>
</ul></nav>
<section class="account" data-words='{"Sign in": "Iniciar sesión", "Sign out": "Cerrar sesión", "Signed in as": "Sesión de"}'><div method="qvo.Session()"></div></section>
</header>
<main id="main">
<h1>Informe del cuidado</h1>
<p class="outcome Recorded" data-outcome="Recorded" hidden>Registrado en el diario de cuidados.</p>
<p class="outcome AlreadyRecorded" data-outcome="AlreadyRecorded" hidden>Ya estaba registrado en el diario; no se ha registrado otra vez.</p>
<p class="outcome RecordedLocally" data-outcome="RecordedLocally" hidden>Registrado en este puesto; la entrada llegará al diario compartido cuando vuelva a estar disponible.</p>
<p class="outcome NotRecorded" data-outcome="NotRecorded" hidden>NO registrado en el diario. El motivo figura debajo del informe.</p>
<p class="outcome Unavailable" data-outcome="Unavailable" hidden>NO registrado en el diario: ahora no se puede usar. Anote el cuidado en papel, inténtelo de nuevo en unos minutos y avise al administrador si continúa.</p>
<p class="outcome Unanswered" data-outcome="Unanswered" hidden>El diario no respondió a tiempo; puede que esta entrada no esté registrada. Compruébelo en el diario antes de registrarla de nuevo y avise al administrador si continúa.</p>
<p class="outcome UnknownCode" data-outcome="UnknownCode" hidden>NO registrado en el diario: un código de cuidador, residente o servicio de esta entrada no está en ninguna tabla de códigos. El informe de abajo lo marca como no definido; corrija el código y registre la entrada de nuevo.</p>
<p class="outcome NotRecorded" data-outcome="SignInFirst" hidden>NO registrado en el diario: inicie sesión primero. <a href="/signin?next=%2Fes-ES%2Ftrans.htm">Iniciar sesión</a></p>
<p>El registro de cuidados ha redactado este informe:</p>
<p class="hint">Los informes se guardan siempre en inglés en el registro.</p>
<section class="report" lang="en" aria-label="Informe del cuidado" data-words='{"Correct this entry": "Corregir esta entrada", "Reason": "Motivo", "corrected_by": "Esta entrada se corrigió con {x}.", "corrects": "Esta entrada corrige {x}.", "voids": "Esta entrada anula {x}."}'>
<div method="qvo.PostTrans()"></div>
</section>
<ul class="tasks">
<li><a href="/es-ES/trans.htm" id="another">Registrar otro cuidado para el mismo cuidador</a></li>
<li><a href="/es-ES/journal.htm" data-journal="today">Cuidados de hoy</a></li>
</ul>
</main>
<footer class="foot">
<a href="/es-ES/index.htm">Volver a la página de inicio</a> · <a href="/es-ES/admin.htm">Administración</a>
</footer>
</body>
</html>
