"""Castilian Spanish: the texts of the care-log pages (keys and markup as in en.py)."""

TEXT = {
    "site": "Linden House · Registro de cuidados",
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

    "welcome": "Bienvenido al registro de cuidados de Linden House. Anote cada cuidado en "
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
    "admin_updates_hint": "Cómo se instalan los paquetes de actualización.",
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
<ol>
<li>Elija <a href="{trans}">Registrar</a> en el menú.</li>
<li>Compruebe la hora: el formulario anota el momento en que se abrió.</li>
<li>Marque a los cuidadores que prestaron el cuidado y a los residentes que lo
recibieron.</li>
<li>Marque los cuidados. En cuanto escriba una cantidad (onzas, minutos, visitas o un
comentario), su cuidado queda marcado.</li>
<li>Pulse <b>Registrar</b>. El formulario comprueba antes cada campo y dice a su lado lo que
falta; no se envía nada hasta que todo esté bien.</li>
</ol>
<p>La página del informe muestra lo que ha escrito el registro. <b>Registrar otro cuidado
para el mismo cuidador</b> abre un formulario nuevo con los mismos cuidadores ya
marcados.</p>
<h2>El diario</h2>
<p>El <a href="{journal}">diario</a> muestra todos los cuidados registrados, los más recientes
primero. Elija un día, un residente o un cuidador para acotar la lista, o descárguela como
archivo CSV para una hoja de cálculo.</p>
<h2>Códigos e idiomas</h2>
<p>La <a href="{codes}">página de códigos</a> recoge los códigos de cuidadores, habitaciones y
cuidados. Los enlaces de idioma en la parte superior de cada página cambian el idioma; si no
elige ninguno, el registro sigue el idioma del navegador. Los informes se redactan siempre
en inglés, tal como el registro los guarda.</p>
<h2>La ventana de estado</h2>
<p>La ventana de estado del servidor, en el puesto de trabajo, muestra la dirección del
registro de cuidados y además:</p>
<ul>
<li><b>El escuchar en puerto:</b> el puerto al que se conectan los navegadores. Escriba otro
puerto y pulse Intro para cambiarlo.</li>
<li><b>Registro De Actividad</b>: lo que ha hecho el servidor. <i>Registre Todos los
Detalles</i> muestra cada petición, <i>Errores Solamente</i> solo los errores. Un clic en el
registro lo detiene; <i>Reasumir el registrar</i> vuelve a la vista en directo.</li>
<li><b>Demuestre El Registro Entero</b>: todo el registro guardado de una vez.</li>
</ul>
<p>Si la dirección dice <i>Undefined (invalid port number assigned).</i>, consulte
<a href="{port}">la ayuda sobre el puerto</a>. El diagnóstico y las actualizaciones están en
la <a href="{admin}">página de administración</a>.</p>
"""

PORT_HTML = """
<p>No se puede acceder al registro de cuidados porque el servidor no tiene un puerto válido.
Escriba un puerto de 1 a 32767 en la casilla <b>El escuchar en puerto:</b> de la ventana de
estado y pulse Intro.</p>
<p>Si un mensaje dice que otro servidor de Internet o un proxy ya usa el puerto, elija otro
(por ejemplo 8080) o cierre el otro programa.</p>
<p><a href="{help}">Volver a la ayuda</a></p>
"""

UPDATES_HTML = """
<p>Los paquetes de actualización son archivos cuyo nombre consta de <code>U</code>, una letra
de tipo, una versión y <code>.cab</code> (por ejemplo <code>Up12.cab</code>), colocados en la
carpeta de instalación del servidor. Cuando un paquete es más reciente que el nivel
instalado que figura en <code>Config.qvo</code> (la línea <code>UPDATES=</code>), el botón
<b>Actualizaciones</b> de la ventana de estado se dibuja más alto.</p>
<p>Pida a su administrador que instale el paquete; el servidor solo compara las
versiones.</p>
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
}
