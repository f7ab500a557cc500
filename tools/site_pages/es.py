"""Castilian Spanish: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "{facility} · Registro de cuidados",
    "skip": "Ir al contenido",
    "nav": "Menú principal",
    "nav_home": "Inicio",
    "nav_trans": "Registrar",
    "nav_journal": "Diario",
    "nav_codes": "Códigos",
    "nav_help": "Ayuda",
    "languages": "Idioma",
    "foot_home": "Volver a la página de inicio",
    "foot_admin": "Administración",
    "printed": "Impreso el {date}",
    "noscript": "Este formulario necesita JavaScript. Actívelo en el navegador.",

    "welcome": "Bienvenido al registro de cuidados de {facility}. Anote cada cuidado en "
               "cuanto lo haya prestado.",
    "home_title": "Registro de cuidados",
    "home_heading": "¿Qué desea hacer?",
    "menu_trans": "Registrar un cuidado",
    "menu_trans_hint": "Quién prestó qué cuidados a qué residentes",
    "menu_today": "Cuidados de hoy",
    "menu_by_resident": "Diario por residente",
    "menu_by_nurse": "Diario por cuidador",
    "menu_csv": "Descargar el diario (CSV para hojas de cálculo)",
    "menu_codes": "Códigos de cuidadores, habitaciones y cuidados",
    "menu_help": "Ayuda",

    "trans_title": "Registrar un cuidado",
    "trans_intro": "Marque quién prestó el cuidado, a quién y qué se hizo. En cuanto escriba "
                   "una cantidad, se marca su cuidado.",
    "when": "Cuándo",
    "when_label": "Hora del cuidado",
    "when_hint": "El formulario propone la hora en que se abrió; cámbiela si registra más "
                 "tarde.",
    "nurses": "Prestado por",
    "nurses_hint": "Marque a todos los cuidadores que participaron.",
    "residents": "Prestado a",
    "residents_hint": "Marque a todos los residentes que recibieron el cuidado.",
    "services": "Cuidados",
    "unit_oz": "oz",
    "unit_min": "min",
    "unit_ml": "ml",
    "unit_g": "g",
    "unit_choice": "unidad",
    "oz_hint": "Onzas: 1 oz equivale a unos 30 ml",
    "submit": "Registrar",
    "reset": "Vaciar el formulario",

    "err_summary": "Todavía no se ha registrado nada. Corrija los campos señalados.",
    "err_nurse": "Marque al menos un cuidador.",
    "err_resident": "Marque al menos un residente.",
    "err_service": "Marque al menos un cuidado.",
    "err_time": "Indique la fecha y la hora del cuidado.",
    "err_future": "Esta hora está en el futuro.",
    "err_old": "Esta hora es de hace más de 31 días.",
    "err_oz": "Indique las onzas con un número mayor que 0 y como mucho 100, por ejemplo 8 o "
              "4,5.",
    "err_min": "Indique minutos enteros de 1 a 480.",
    "err_ml": "Indique los mililitros con un número entero de {min} a {max}, por ejemplo 250.",
    "err_g": "Indique los gramos con un número entero de {min} a {max}, por ejemplo 150.",
    "err_missing": "Escriba aquí un valor o desmarque el cuidado.",
    "err_unticked": "Marque el cuidado de este valor o vacíe el campo.",
    "err_long": "Este texto es demasiado largo: como mucho {max} caracteres.",

    "report_title": "Informe del cuidado",
    "report_intro": "El registro de cuidados ha redactado este informe:",
    "report_language": "Los informes se guardan siempre en inglés en el registro.",
    "record_another": "Registrar otro cuidado para el mismo cuidador",
    "report_today": "Cuidados de hoy",

    "codes_title": "Códigos del registro de cuidados",
    "codes_intro": "Los códigos que usa el registro de cuidados en sus entradas y sus "
                   "informes.",
    "codes_nurses": "Cuidadores",
    "codes_residents": "Residentes",
    "codes_services": "Cuidados",
    "th_code": "Código",
    "th_name": "Nombre",
    "th_room": "Habitación y cama",
    "th_service": "Cuidado",
    "th_report": "Texto del informe (en inglés)",
    "room": "Habitación",
    "rooms_note": "El código de una habitación es su número seguido de la cama: 2052 es la "
                  "habitación 205, cama 2.",
    "amount_note": "Donde el texto muestra «…», el informe pone la cantidad, las visitas o el comentario escritos en el formulario.",

    "admin_title": "Administración",
    "admin_intro": "Estas páginas son para la persona que se ocupa del servidor del registro "
                   "de cuidados. Los cuidadores no las necesitan.",
    "admin_echo": "Diagnóstico del servidor",
    "admin_echo_hint": "Lo que el servidor ha recibido de este navegador, su conexión y su "
                       "entorno.",
    "admin_updates": "Actualizaciones",
    "admin_updates_hint": "Instalar y actualizar el paquete Debian.",
    "admin_port": "El servidor no está escuchando",
    "admin_port_hint": "Qué hacer cuando la ventana de estado no muestra un puerto válido.",

    "help_title": "Ayuda del registro de cuidados",
    "port_title": "El servidor no está escuchando",
    "updates_title": "Actualizaciones",

    "session_signin": "Iniciar sesión",
    "session_signout": "Cerrar sesión",
    "session_as": "Sesión de",

    "signin_title": "Iniciar sesión",
    "signin_intro": "Inicie sesión con su nombre y su contraseña para registrar cuidados y "
                    "consultar el diario.",
    "signin_name": "Nombre",
    "signin_password": "Contraseña",
    "signin_submit": "Iniciar sesión",
    "signin_help": "¿Ha olvidado la contraseña? La persona que se ocupa del registro de "
                   "cuidados le asigna una nueva.",
    "signin_failed": "No se ha podido iniciar sesión: el nombre o la contraseña no son "
                     "correctos.",
    "signin_locked": "Demasiados intentos fallidos: no se puede iniciar sesión durante "
                     "15 minutos.",
    "signin_signedout": "Ha cerrado la sesión.",
    "signin_required": "Inicie sesión para ver esta página.",
    "signin_forged": "El inicio de sesión venía de otro sitio y se ha rechazado.",
    "signin_unavailable": "Ahora no se puede iniciar sesión: no se puede acceder al diario.",

    "correction": "Corrección de una entrada",
    "correction_hint": "El formulario muestra la entrada tal como se registró. Cambie lo que "
                       "estaba mal e indique el motivo; el original queda tachado en el "
                       "diario.",
    "reason_label": "Motivo de la corrección (obligatorio)",
    "void_label": "La entrada era errónea por completo: anularla",
    "err_reason": "Indique el motivo de la corrección.",
    "correct_title": "Corregir un cuidado",
    "correct_refused": "Esta entrada no se puede corregir:",

    "admin_accounts": "Cuentas",
    "admin_accounts_hint": "Quién puede iniciar sesión: crear, desactivar y reactivar "
                           "cuentas.",
    "admin_audit": "Registro de auditoría",
    "admin_audit_hint": "Quién inició sesión, quién consultó o modificó el diario, cuándo y "
                        "desde dónde.",
    "admin_codes": "Cuidadores, residentes y cuidados",
    "admin_codes_hint": "Los del centro: ingresos, personal nuevo, entradas renombradas o retiradas.",
}

SERVICES = {
    "Signl": "El residente llamó",
    "Check": "Visita de control al residente",
    "Round": "Durante la ronda",
    "Asist": "Ayuda a otro cuidador",
    "PRoom": "En la habitación del residente",
    "OtherPRm": "En la habitación de otro residente",
    "Hall": "En el pasillo",
    "Patio": "En el patio",
    "NStation": "En el control de enfermería",
    "DiningRm": "En el comedor",
    "Salon": "En el salón",
    "Wheelchair": "Silla de ruedas",
    "Walker": "Andador",
    "Cane": "Bastón",
    "HoyerLifter": "Grúa de traslado",
    "NurseAssisted": "Con ayuda de otro cuidador",
    "Two-nurseAssist": "Entre dos cuidadores",
    "Group-lift": "Levantado entre varios",
    "WashedHands/face": "Lavado de manos o cara",
    "BathedPatient": "Baño",
    "Bed-bath": "Aseo en la cama",
    "AttendedPatientBathedSelf.": "Presente mientras el residente se bañaba solo",
    "PerinealCare": "Higiene íntima",
    "OralCare": "Higiene bucal",
    "Shampoo": "Lavado de pelo",
    "Pedicure": "Pedicura",
    "Bedpan": "Cuña",
    "Commode": "Silla inodoro",
    "Chair-commode": "Silla de ruedas con inodoro",
    "AttendedPatientCommodedSelf.": "Presente mientras el residente usaba solo la silla "
                                    "inodoro",
    "Breakfast": "Desayuno",
    "Dinner": "Comida",
    "Supper": "Cena",
    "Snack": "Merienda",
    "Drink": "Bebida",
    "Nutrition": "Suplemento nutricional",
    "OzLiquid": "Líquido",
    "OzFood": "Comida sólida",
    "Hand/bodySoap": "Jabón de manos o corporal",
    "Hand/BodyLotion": "Crema de manos o corporal",
    "Toothpaste/brush": "Pasta o cepillo de dientes",
    "Mouthwash": "Enjuague bucal",
    "DentureAdhesive": "Adhesivo para dentadura",
    "Shaver": "Maquinilla de afeitar",
    "Deodorant": "Desodorante",
    "Chapstick": "Protector labial",
    "CottonBalls": "Bolitas de algodón",
    "BodyPowder": "Polvos de talco",
    "FootPowder": "Polvos para los pies",
    "Kleenex": "Pañuelos de papel",
    "Attends": "Pañales de incontinencia (Attends)",
    "Briefs": "Calzoncillos",
    "Pad": "Compresa",
    "Catheter": "Sonda",
    "Bandaids": "Tiritas",
    "Gauze": "Gasas",
    "CleanRm": "Habitación limpiada",
    "MadeBed": "Cama hecha",
    "MadeOccupiedBed": "Cama hecha con el residente acostado",
    "Spot-clean": "Manchas limpiadas en ropa o habitación",
    "Deliveries": "Repartos",
    "Ambulate": "Paseo",
    "PhysicalRehab": "Rehabilitación",
    "SocialEvent": "Actividad social",
    "OffCampus": "Salida",
    "Visitor": "Visitas",
    "Admit": "Ingreso",
    "Discharge": "Alta",
    "CarePlan": "Plan de cuidados revisado",
    "AssistWithPaperwork": "Ayuda con trámites",
    "SupervisorCk": "Visita del supervisor",
    "AdminCk": "Visita de la dirección",
    "NursingMin": "Tiempo de cuidados",
    "TrainingMin": "Tiempo de formación",
    "TLCMin": "Tiempo de compañía (no asistencial)",
    "Comment": "Comentario",
}

GROUPS = {
    "occasion": "Motivo",
    "place": "Lugar",
    "mobility": "Movilidad y traslados",
    "hygiene": "Aseo y cuidado personal",
    "toileting": "Eliminación",
    "meals": "Comidas y bebidas",
    "supplies": "Material entregado",
    "room": "Habitación y cama",
    "activity": "Actividades y visitas",
    "office": "Trámites",
    "time": "Tiempo dedicado",
    "comment": "Comentario",
}

WELCOME_HTML = "<p class=\"welcome\">" + TEXT["welcome"] + "</p>"

HELP_HTML = """
<h2>Registrar un cuidado</h2>
<p>Si el inicio de sesión está activado, elija primero <b>Iniciar sesión</b> en la parte
superior de la página y escriba su nombre y su contraseña: sin sesión no se registra
nada.</p>
<ol>
<li>Elija <a href="{trans}">Registrar</a> en el menú.</li>
<li>Compruebe la hora: el formulario anota el momento en que se abrió.</li>
<li>Marque a los cuidadores que prestaron el cuidado y a los residentes que lo
recibieron.</li>
<li>Marque los cuidados. En cuanto escriba una cantidad (mililitros, gramos, minutos,
visitas o un comentario), su cuidado queda marcado. El líquido y la comida se indican en
mililitros y gramos o, eligiendo la unidad junto a la cantidad, en onzas. El informe y el
diario dan la cantidad en onzas y en la unidad elegida.</li>
<li>Pulse <b>Registrar</b>. El formulario comprueba antes cada campo y dice a su lado lo que
falta; no se envía nada hasta que todo esté bien.</li>
</ol>
<p>La página del informe muestra lo que ha escrito el registro y si el diario lo ha
guardado. <b>Registrar otro cuidado para el mismo cuidador</b> abre un formulario nuevo con
los mismos cuidadores ya marcados.</p>
<h2>El diario</h2>
<p>El <a href="{journal}">diario</a> muestra todos los cuidados registrados, los más recientes
primero. Elija un día, un residente o un cuidador para acotar la lista, o descárguela como
archivo CSV para una hoja de cálculo. Una entrada nunca se modifica ni se borra: ábrala y
elija <b>Corregir esta entrada</b>. La corrección es una entrada nueva; la original sigue ahí,
tachada. Solo puede corregirla el cuidador que la firmó o un administrador.</p>
<p>El <a href="{day}">día de un residente</a> muestra lo que un residente recibió en un
día: el líquido en onzas y mililitros, la comida en onzas y gramos, el tiempo de cuidados de
cada tipo, cuántas veces se dio cada servicio y cada entrada en el orden de los cuidados. Una
entrada corregida cuenta una vez, tal como se corrigió; una anulada no cuenta. Elíjalo con el
formulario de la página del diario, o siga su enlace desde un diario mostrado para un
residente y un día.</p>
<h2>Códigos e idiomas</h2>
<p>La <a href="{codes}">página de códigos</a> recoge los códigos de cuidadores, habitaciones y
cuidados. Los enlaces de idioma en la parte superior de cada página cambian el idioma; si no
elige ninguno, el registro sigue el idioma del navegador. Los informes se redactan siempre
en inglés, tal como el registro los guarda.</p>
<h2>La ventana de estado</h2>
<p>El resto de esta página es para quien se encarga del servidor. Su ventana de estado, en el
puesto de trabajo, muestra la dirección del registro de cuidados y además:</p>
<ul>
<li><b>El escuchar en puerto:</b> el puerto al que se conectan los navegadores. Escriba otro
puerto y pulse Intro para cambiarlo (vea <a href="{port}">la ayuda sobre el
puerto</a>).</li>
<li><b>Registro De Actividad</b>: lo que ha hecho el servidor. <i>Registre Todos los
Detalles</i> muestra cada petición, <i>Errores Solamente</i> solo los errores. Un clic en el
registro lo detiene; <i>Reasumir el registrar</i> vuelve a la vista en directo.</li>
<li><b>Demuestre El Registro Entero</b>: todo el registro guardado de una vez.</li>
<li><b>Salida</b> detiene el servidor después de cerrar sus conexiones abiertas.</li>
</ul>
<p>La instalación y las actualizaciones se describen en la página
<a href="{updates}">Actualizaciones</a>; las cuentas, el registro de auditoría y el
diagnóstico están en la <a href="{admin}">página de administración</a>.</p>
<h2>Ajustes: Config.qvo</h2>
<p>Los ajustes son líneas <code>KEY=value</code> del archivo <code>Config.qvo</code> de la
carpeta de instalación: <code>~/.local/share/pelmora</code> con el paquete Debian
(<code>pelmora --folder</code> la muestra), <code>site/</code> con
<code>scripts/run.sh</code>. El servidor solo los lee al arrancar, así que reinícielo después
de un cambio. Cada línea termina en CR LF, como en Windows; para añadir una línea, por
ejemplo: <code>printf 'ALLOW=192.168.10.0/24 127.0.0.1\\r\\n' &gt;&gt; Config.qvo</code>.</p>
<table class="codes">
<thead><tr><th>Línea</th><th>Qué hace</th></tr></thead>
<tbody>
<tr><th><code>SERVERPORT=8080</code></th><td>El puerto, de 1 a 32767. La casilla del puerto de
la ventana de estado lo cambia.</td></tr>
<tr><th><code>HTTPHEADERS=1</code></th><td>Respuestas HTTP de verdad, con línea de estado y
cabeceras. Los navegadores actuales las necesitan en cualquier puerto salvo el 80. El archivo
que se entrega trae la línea; sin ella, o con <code>HTTPHEADERS=0</code>, la respuesta es solo
la página.</td></tr>
<tr><th><code>SIGNIN=1</code></th><td>Solo las cuentas con la sesión iniciada pueden
registrar y leer el diario. Necesita <code>HTTPHEADERS=1</code>; activado en el archivo que
se entrega.</td></tr>
<tr><th><code>SESSIONIDLE=15</code></th><td>Minutos sin uso tras los que una sesión termina
(de 1 a 1440, 15 sin la línea); como muy tarde 12 horas después de iniciarla.</td></tr>
<tr><th><code>JOURNAL=</code></th><td>Dónde se guarda el diario de cuidados. Sin la línea,
<code>CareLog.db</code> en la carpeta de instalación; otro nombre de archivo; una base de
datos compartida <code>postgresql://user@host/db</code> para varios puestos (la contraseña en
<code>~/.pgpass</code>, no aquí); <code>0</code> para ningún diario.</td></tr>
<tr><th><code>LISTEN=192.168.10.5</code></th><td>Escuchar solo en esta dirección IPv4 de la
máquina (sin la línea: en todas sus direcciones).</td></tr>
<tr><th><code>ALLOW=192.168.10.0/24 127.0.0.1</code></th><td>Solo estas direcciones y redes
pueden conectarse; las demás se cierran en el acto y quedan anotadas. Conserve
<code>127.0.0.1</code>: ahí se abre el enlace de emergencia de
<code>pelmora-admin</code>.</td></tr>
<tr><th><code>REQUESTTIMEOUT=30</code></th><td>Segundos de que dispone un navegador para
enviar toda su petición, y tiempo máximo que puede pasar sin recoger nada de una respuesta;
después se cierra la conexión (30 sin la línea, <code>0</code> sin límite).</td></tr>
<tr><th><code>LOGDETAILS=1</code></th><td>El registro de actividad empieza con todos los
detalles en lugar de solo los errores: cada conexión y cada petición y, sin pantalla y con
<code>HTTPHEADERS=1</code>, el estado y los bytes enviados de cada respuesta, como un registro
de accesos.</td></tr>
<tr><th><code>FACILITY=Linden House</code></th><td>El nombre del centro en la
cabecera y el título de cada página, en la bienvenida y en cada impresión (Linden House sin
la línea). Escrito como texto: signos como &lt; y &amp; se muestran tal cual.</td></tr>
<tr><th><code>FACILITYADDRESS=2 Mill Lane, Harwick</code></th><td>La dirección del centro,
junto a su nombre en la cabecera y en cada impresión (ninguna sin la línea). Las líneas
del fabricante al principio del archivo no son las del centro.</td></tr>
<tr><th><code>LANGUAGE1=en-US</code></th><td>El idioma de la ventana de estado y de los
mensajes del servidor: <code>en-US</code>, <code>en-UK</code>, <code>de-DE</code>,
<code>fr-FR</code>, <code>fr-CA</code>, <code>it-IT</code> o <code>es-ES</code>.</td></tr>
</tbody>
</table>
<p>Una línea <code>LISTEN=</code> o <code>ALLOW=</code> que el servidor no puede leer lo
detiene al arrancar, con un mensaje que explica por qué. Deje las demás líneas como
están.</p>
<h2>Funcionamiento como servicio</h2>
<p>El paquete trae la unidad de usuario de systemd <code>pelmora.service</code>: arranca el
servidor sin ventana (<code>pelmora --service</code>) en la carpeta de instalación del
usuario y lo vuelve a arrancar si falla.</p>
<ul>
<li><code>systemctl --user enable --now pelmora.service</code> lo arranca ahora y en cada
inicio de sesión; <code>sudo loginctl enable-linger "$USER"</code> también cuando no hay nadie
conectado.</li>
<li><code>systemctl --user restart pelmora.service</code> después de cambiar
<code>Config.qvo</code> o de una actualización; <code>systemctl --user stop
pelmora.service</code> lo detiene igual que <b>Salida</b>.</li>
</ul>
<p>Mientras el servicio funciona, el lanzador abre el registro de cuidados en el navegador
web.</p>
<h2>Inicio de sesión y cuentas</h2>
<p>Las cuentas se crean en el puesto de trabajo con <code>pelmora-admin</code>; con el
paquete, <code>pelmora admin</code> lo ejecuta en la carpeta de instalación (con
<code>scripts/run.sh</code>: <code>bin/pelmora-admin</code> en <code>site/</code>). Una
contraseña tiene al menos 8 caracteres y se pide dos veces.</p>
<ul>
<li><code>pelmora admin account add NAME --role admin</code> crea el primer administrador;
<code>pelmora admin account add NAME --role nurse --nurse CODE</code> un cuidador, con su
código de la página de códigos. Los administradores también pueden crear cuentas en la
página <a href="{accounts}">Cuentas</a>.</li>
<li><code>pelmora admin account list</code>, <code>pelmora admin account disable NAME</code>,
<code>pelmora admin account enable NAME</code>, <code>pelmora admin account password
NAME</code> (una contraseña nueva).</li>
<li><code>pelmora admin emergency NAME</code>, cuando ningún administrador puede iniciar
sesión: un enlace de inicio de sesión que vale una sola vez en 15 minutos y abre una sesión de
una hora.</li>
</ul>
<p>Cada inicio de sesión, consulta del diario, exportación, corrección y cambio de cuentas
queda en el <a href="{audit}">registro de auditoría</a>. Al reiniciar el servidor se cierran
todas las sesiones. Con HTTP simple, las contraseñas y los datos de cuidados viajan legibles
por la red: ponga los puestos en una red propia y mantenga <code>ALLOW=</code>
restringido.</p>
<h2>Dónde están los registros</h2>
<ul>
<li>El registro de actividad de la ventana de estado. Sin pantalla, cada una de sus entradas
va también, con fecha y hora, a la salida de error estándar: con el servicio la muestra
<code>journalctl --user -u pelmora.service</code>, y si <code>scripts/run.sh</code> arrancó
el servidor, está en <code>site/server-output.log</code>.</li>
<li><code>LoadLog.txt</code>: lo que el cargador no pudo arrancar, y los segundos arranques;
junto a los programas o, si su carpeta no admite escritura (con el paquete), en la carpeta de
instalación.</li>
<li><code>QVO-Log.txt</code>, en la carpeta de instalación, lo mantiene abierto el servidor,
pero no escribe nada en él.</li>
</ul>
<h2>Copia de seguridad y restauración</h2>
<p>Con el servidor en marcha,
<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code> escribe una copia coherente
del diario (nunca sobrescribe un archivo). Para volver a una copia, detenga el servidor y
ejecute <code>pelmora admin restore /media/usb/CareLog-2026-12-31.db</code>; el diario
sustituido se conserva al lado como
<code>CareLog-before-restore-YYYYMMDD-HHMMSS.db</code>. Ambas operaciones quedan anotadas en el
registro de auditoría. Un diario PostgreSQL compartido se guarda con las herramientas de
PostgreSQL:
<code>pg_dump --format=custom --file=carelog.dump "postgresql://user@host/db"</code> y
<code>pg_restore --clean --if-exists --dbname="postgresql://user@host/db"
carelog.dump</code>.</p>
"""

PORT_HTML = """
<p>La dirección de la ventana de estado dice <i>Undefined (invalid port number assigned).</i>
cuando el servidor no escucha en ningún puerto: la casilla <b>El escuchar en puerto:</b> está
vacía o no contiene un número de 1 a 32767, o no se pudo obtener el puerto. Escriba un puerto
en la casilla y pulse Intro. En cuanto el servidor escucha, aparece la dirección y el puerto
se guarda como <code>SERVERPORT=</code> en <code>Config.qvo</code>.</p>
<h2>Otro servidor o poder del Internet está utilizando ya el puerto …</h2>
<p>Otro programa, o el servidor de otra carpeta de instalación, escucha en este puerto. La
casilla del puerto se vacía: escriba otro puerto (por ejemplo 8081) y pulse Intro, o detenga
el otro programa. <code>ss -ltnp</code> muestra los puertos ocupados y, para sus propios
programas, el programa.</p>
<h2>Winsock error 10013: Permission denied</h2>
<p>En Linux solo root puede escuchar en un puerto inferior a 1024, incluido el 80. El primer
arranque del paquete, igual que <code>scripts/run.sh</code>, elige el puerto 8080 para un
usuario y el 80 para root. Para servir aun así el puerto 80, permita al programa servidor
usar los puertos bajos:
<code>sudo setcap cap_net_bind_service=+ep /usr/lib/pelmora/Qvo-3a.exe</code> (con
<code>scripts/run.sh</code>: <code>site/bin/Qvo-3a.exe</code>). Un paquete nuevo sustituye el
programa: repita la orden después de cada actualización.</p>
<h2>Winsock error 10049: Cannot assign requested address</h2>
<p><code>LISTEN=</code> en <code>Config.qvo</code> indica una dirección que esta máquina no
tiene.</p>
<h2>El navegador muestra un error en un puerto distinto del 80</h2>
<p>Los navegadores solo aceptan las respuestas desnudas del servidor en el puerto 80; en los
demás, Chromium muestra <code>ERR_INVALID_HTTP_RESPONSE</code>. La línea
<code>HTTPHEADERS=1</code> de <code>Config.qvo</code>, que trae el archivo entregado, da
respuestas HTTP de verdad en todos los puertos.</p>
<h2>Sin ventana</h2>
<p>El servicio no tiene casilla del puerto. Cambie la línea en <code>Config.qvo</code>, por
ejemplo con <code>sed -i 's/^SERVERPORT=.*\\r$/SERVERPORT=8081\\r/' "$(pelmora --folder)/Config.qvo"</code>, y luego
<code>systemctl --user restart pelmora.service</code>; <code>journalctl --user -u
pelmora.service</code> muestra por qué no se pudo obtener un puerto.</p>
<p><a href="{help}">Volver a la ayuda</a></p>
"""

UPDATES_HTML = """
<h2>Instalación</h2>
<p>Pelmora se entrega como paquete Debian. Instálelo con
<code>sudo apt install ./pelmora_1.0.0_amd64.deb</code>; apt trae las bibliotecas que
necesita. El paquete instala:</p>
<ul>
<li>la orden <code>pelmora</code> y el lanzador <b>Pelmora</b> en el menú del
escritorio;</li>
<li>los programas en <code>/usr/lib/pelmora/</code>: el cargador <code>QVO.NET</code>, el
servidor <code>Qvo-3a.exe</code>, <code>pelmora-admin</code> y el navegador integrado;</li>
<li>las páginas del registro de cuidados, como plantilla, en
<code>/usr/share/pelmora/site/</code>;</li>
<li>la unidad de usuario de systemd <code>pelmora.service</code> y la página de manual
(<code>man pelmora</code>).</li>
</ul>
<p>El primer arranque, desde el lanzador o con <code>pelmora</code>, crea a partir de la
plantilla la carpeta de instalación propia del usuario, <code>~/.local/share/pelmora</code>,
con un <code>Config.qvo</code> en el puerto 8080 (80 si arranca root),
<code>HTTPHEADERS=1</code> y <code>SIGNIN=1</code>. Después cree el primer administrador:
<code>pelmora admin account add NAME --role admin</code>. El servidor nunca escribe en las
carpetas del sistema.</p>
<h2>Actualización</h2>
<p>Una actualización es un paquete nuevo: haga una copia de seguridad
(<code>pelmora admin backup /media/usb/CareLog-2026-12-31.db</code>), instale el archivo nuevo
de la misma manera con <code>sudo apt install</code> y vuelva a arrancar el servidor
(<b>Salida</b> y el lanzador, o <code>systemctl --user restart pelmora.service</code>); hasta
entonces, el servidor en marcha sigue con su programa antiguo.</p>
<ul>
<li>apt sustituye los programas y la plantilla. La carpeta de instalación queda como está:
<code>Config.qvo</code>, el diario y las cuentas.</li>
<li>Un diario de una versión anterior se pone al día cuando el servidor nuevo lo abre por
primera vez; con un diario grande tarda un minuto o más, durante el cual los informes no se
registran. Actualice cuando haya calma en la planta.</li>
<li>Con un diario compartido a través de PostgreSQL, actualice todos los puestos a la vez:
el primero actualizado pone al día el diario compartido, y los programas más antiguos lo
rechazan después por ser más reciente.</li>
<li>Las páginas de la carpeta de instalación se copiaron en el primer arranque, y una
actualización no las toca. Para tomar las páginas nuevas:
<code>cp -R /usr/share/pelmora/site/. "$(pelmora --folder)"</code> (las páginas cambiadas a
mano se sobrescriben; <code>Config.qvo</code> y el diario no forman parte de la
plantilla).</li>
<li>El cargador <code>QVO.NET</code>, que abre el lanzador, arranca el programa servidor más
reciente de su carpeta según el nombre (<code>Qvo-3b.exe</code> es más reciente que
<code>Qvo-3a.exe</code>). El servicio arranca directamente <code>Qvo-3a.exe</code>.</li>
</ul>
<p>Si se arranca desde el código fuente con <code>bash scripts/run.sh</code>, los programas se
compilan en <code>site/bin/</code>: detenga el servidor, ponga al día el código fuente y
vuelva a ejecutar el script.</p>
<p>La línea <code>UPDATES=</code> de <code>Config.qvo</code> y un botón
<b>Actualizaciones</b> más alto corresponden a los paquetes de actualización del sistema
Windows (<code>U*.cab</code>). Para Linux no hay paquetes de ese tipo: deje la línea como
está.</p>
<h2>Desinstalación</h2>
<p><code>sudo apt remove pelmora</code> quita los programas; la carpeta de instalación de cada
usuario, con su diario, se conserva.</p>
"""

JOURNAL = {
    "title": "Diario",
    "intro": "Todos los cuidados registrados, los más recientes primero. Elija un día, un "
             "residente o un cuidador.",
    "day": "Día",
    "for": "Residente",
    "by": "Cuidador",
    "all": "Todos",
    "show": "Mostrar",
    "today": "Hoy",
    "everything": "Todo el diario",
    "csv": "Descargar en CSV (para hojas de cálculo)",
    "Recorded": "Registrado",
    "Time": "Hora del cuidado",
    "By": "Por",
    "For": "Para",
    "Services": "Cuidados",
    "Details": "Detalles",
    "From": "Dirección",
    "First": "Primera",
    "Previous": "Anterior",
    "Next": "Siguiente",
    "Last": "Última",
    "page": "Página {n} de {m}",
    "one": "1 cuidado",
    "many": "{n} cuidados",
    "on_day": ", día {x}",
    "in_room": ", habitación {x}",
    "of_nurse": ", cuidador {x}",
    "export": "Lo mismo como archivo de hoja de cálculo (carelog.csv)",
    "cut": "No caben todos los cuidados de esta página; carelog.csv los contiene todos.",
    "unreadable": "Ahora no se puede leer el diario. Lo registrado está a salvo. Inténtelo de nuevo en unos minutos y avise al administrador si continúa.",
    "waiting_one": "1 entrada de este puesto espera al diario compartido (desde {since}); se enviará cuando vuelva a estar disponible.",
    "waiting_many": "{n} entradas de este puesto esperan al diario compartido (desde {since}); se enviarán cuando vuelva a estar disponible.",
    "st_recorded": "Registrado en el diario de cuidados.",
    "st_already": "Ya estaba registrado en el diario; no se ha registrado otra vez.",
    "st_not": "NO registrado en el diario. El motivo figura debajo del informe.",
    "st_signin_first": "NO registrado en el diario: inicie sesión primero.",
    "st_kept": "Registrado en este puesto; la entrada llegará al diario compartido cuando vuelva a estar disponible.",
    "st_unavailable": "NO registrado en el diario: ahora no se puede usar. Anote el cuidado en papel, inténtelo de nuevo en unos minutos y avise al administrador si continúa.",
    "st_unanswered": "El diario no respondió a tiempo; puede que esta entrada no esté registrada. Compruébelo en el diario antes de registrarla de nuevo y avise al administrador si continúa.",
    "Signed by": "Firmado por",
    "Workstation": "Puesto",
    "Corrected": "Corregido",
    "Corrects": "Corrige",
    "Reason": "Motivo",
    "Void": "Anulación",
    "Correct this entry": "Corregir esta entrada",
    "corrects": "Esta entrada corrige {x}.",
    "voids": "Esta entrada anula {x}.",
    "corrected_by": "Esta entrada se corrigió con {x}.",
    "from_label": "Desde",
    "to_label": "Hasta",
    "more": "más de {n} cuidados",
    "page_more": "Página {n} de más de {m}",
    "from_day": ", desde {x}",
    "to_day": ", hasta {x}",
    "bad_day": "No se puede mostrar el diario: un día debe ser un día del calendario.",
    "none": "Ningún cuidado",
    "unknown_room": "Ninguna habitación de las tablas de códigos tiene el código {x}.",
    "unknown_nurse": "Ningún cuidador de las tablas de códigos tiene el código {x}.",
    "resident_day": "El día de este residente: totales de líquido, comida y tiempo de cuidados",
    "st_unknown_code": "NO registrado en el diario: un código de cuidador, residente o servicio de esta entrada no está en ninguna tabla de códigos. El informe de abajo lo marca como no definido; corrija el código y registre la entrada de nuevo.",
}

ADMIN = {
    "accounts_title": "Cuentas",
    "accounts_intro": "Las personas que pueden iniciar sesión en el registro de cuidados. "
                      "Una cuenta desactivada ya no puede iniciar sesión; sus entradas "
                      "siguen en el diario.",
    "add_heading": "Crear una cuenta",
    "an_name": "Nombre de usuario",
    "an_display": "Nombre visible",
    "an_role": "Función",
    "an_nurse": "Código de cuidador",
    "an_none": "Ninguno",
    "an_password": "Contraseña (8 caracteres como mínimo)",
    "an_submit": "Crear la cuenta",
    "role_nurse": "Cuidador",
    "role_admin": "Administrador",
    "th_name": "Nombre",
    "th_display": "Nombre visible",
    "th_role": "Función",
    "th_nurse": "Cuidador",
    "th_created": "Creada",
    "th_disabled": "Desactivada",
    "th_change": "Cambiar",
    "disable": "Desactivar",
    "enable": "Reactivar",
    "done_added": "Cuenta {x} creada.",
    "done_disabled": "Cuenta {x} desactivada.",
    "done_enabled": "Cuenta {x} reactivada.",
    "not_done": "No se ha hecho:",

    "audit_title": "Registro de auditoría",
    "audit_intro": "Lo que el registro de cuidados ha anotado sobre los inicios de sesión y "
                   "el uso del diario, lo más reciente primero.",
    "a_day": "Día",
    "a_account": "Cuenta",
    "a_action": "Acción",
    "a_all": "Todas",
    "a_show": "Mostrar",
    "th_at": "Fecha",
    "th_account": "Cuenta",
    "th_address": "Dirección",
    "th_action": "Acción",
    "th_detail": "Detalles",
    "events_one": "1 evento",
    "events_many": "{n} eventos",
    "act_signin": "Inicio de sesión",
    "act_signin-failed": "Inicio de sesión fallido",
    "act_signin-refused": "Inicio de sesión rechazado",
    "act_signout": "Cierre de sesión",
    "act_journal-view": "Diario consultado",
    "act_csv-export": "Diario descargado (CSV)",
    "act_entry-view": "Entrada consultada",
    "act_record": "Cuidado registrado",
    "act_correct": "Entrada corregida",
    "act_account-add": "Cuenta creada",
    "act_account-disable": "Cuenta desactivada",
    "act_account-enable": "Cuenta reactivada",
    "act_account-password": "Contraseña cambiada",
    "act_emergency-link": "Enlace de emergencia creado",
    "act_emergency-signin": "Inicio de sesión de emergencia",
    "act_journal-backup": "Copia de seguridad del diario creada",
    "act_journal-restore": "Diario restaurado",
    "act_codes-change": "Códigos cambiados",
    "facility_title": "Cuidadores, residentes y cuidados",
    "facility_intro": "Las entradas propias del centro, además de las tablas de códigos integradas. Una entrada retirada sale del formulario; su código conserva el nombre en las entradas ya registradas.",
    "fc_heading": "Añadir o cambiar una entrada",
    "fc_kind": "Tipo",
    "fc_code": "Código",
    "fc_label": "Nombre, o la frase del cuidado",
    "fc_room": "Habitación y cama (residentes, como 214-1)",
    "fc_group": "Grupo del formulario (cuidados nuevos)",
    "fc_none": "ninguno",
    "fc_hint": "Los campos vacíos conservan lo que tiene la entrada. Cada cambio queda en el registro de auditoría.",
    "fc_save": "Guardar",
    "fc_retire": "Retirar",
    "fc_restore": "Restablecer",
    "kind_nurse": "Cuidador",
    "kind_resident": "Residente",
    "kind_service": "Cuidado",
}

# A resident's day: its page and the server's words on it.
DAY = {
    "title": "El día de un residente",
    "intro": "Lo que un residente recibió en un día: líquido, comida, tiempo de cuidados y cada servicio. Una entrada corregida cuenta una vez, tal como se corrigió; una anulada no cuenta.",
    "resident": "Residente",
    "day": "Día",
    "choose_resident": "Elija un residente",
    "show": "Abrir el día",
    "print": "Imprimir",
    "journal": "El diario",
    "form_title": "El día de un residente",
    "day_of": "{x}, {d}",
    "choose": "Elija un residente y un día.",
    "bad_day": "El día no se puede mostrar: debe ser un día del calendario.",
    "Care time": "Tiempo total",
    "Times": "Veces",
    "not_added": "{n} valores registrados no son una cantidad ni un tiempo y no se suman.",
    "left_out": "{n} entradas corregidas o anuladas no se cuentan; el diario las muestra.",
    "day_more": "El día tiene más de {n} entradas; estos totales son de las primeras {n} registradas.",
    "in_journal": "El mismo día en el diario",
    "cut": "No todas las entradas caben en esta página; el diario las tiene todas.",
}
